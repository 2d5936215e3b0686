/*
 * Fills in the callables through which the application makes its GTK window, address opener and
 * file dialogs, with the test options captured by value where a callable needs them. No window or
 * dialog is made here; each comes when the application calls its entry. A named save file puts a
 * wrapper around the desktop's chooser that answers saves itself and passes other requests on.
 */
#include "app/gtk_backend.h"

#include <utility>

namespace tessaly::app {
namespace {

// The test build's file dialogs: a save answers the file the test named; an open shows the
// desktop's file chooser.
class AnsweredSaveDialogs final : public bridge::FileDialogs {
 public:
  AnsweredSaveDialogs(std::unique_ptr<bridge::FileDialogs> chooser, std::filesystem::path file)
      : chooser_(std::move(chooser)), file_(std::move(file)) {}
  void choose(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) override {
    // The callback runs before choose() returns, so the caller must be ready for an answer at
    // once.
    if (request.kind == bridge::FileDialogRequest::Kind::kSave) return chosen(file_);
    chooser_->choose(request, std::move(chosen));
  }

 private:
  std::unique_ptr<bridge::FileDialogs> chooser_;
  std::filesystem::path file_;
};

}  // namespace

ShellBackend gtk_backend(const shell::gtk::TestOptions& test) {
  ShellBackend backend;
  backend.create_window = [test](const shell::WindowSettings& settings, std::string& error) {
    return shell::gtk::create_window_shell(settings, test, error);
  };
  backend.make_url_opener = shell::gtk::make_system_url_opener;
  backend.make_file_dialogs = shell::gtk::make_file_dialogs;
  if (!test.save_as.empty()) {
    backend.make_file_dialogs = [file = test.save_as](shell::WindowShell& window) {
      return std::unique_ptr<bridge::FileDialogs>(
          std::make_unique<AnsweredSaveDialogs>(shell::gtk::make_file_dialogs(window), file));
    };
  }
  // report_failure stays empty, so other start-up failures go to standard error.
  backend.report_folder_in_use = shell::gtk::show_startup_refusal;
  backend.transport = shell::Transport::Kind::kScriptMessage;
  backend.extra_script = test.extra_script;
  return backend;
}

}  // namespace tessaly::app
