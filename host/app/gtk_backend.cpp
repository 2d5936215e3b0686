#include "app/gtk_backend.h"

namespace tessaly::app {

ShellBackend gtk_backend(const shell::gtk::TestOptions& test) {
  ShellBackend backend;
  backend.create_window = [test](const shell::WindowSettings& settings, std::string& error) {
    return shell::gtk::create_window_shell(settings, test, error);
  };
  backend.make_url_opener = shell::gtk::make_system_url_opener;
  backend.make_file_dialogs = shell::gtk::make_file_dialogs;
  backend.report_folder_in_use = shell::gtk::show_startup_refusal;
  backend.transport = shell::Transport::Kind::kScriptMessage;
  backend.extra_script = test.extra_script;
  return backend;
}

}  // namespace tessaly::app
