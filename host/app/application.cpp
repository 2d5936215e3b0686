#include "app/application.h"

#include <cstdio>

#include "bridge/dispatcher.h"
#include "shell/page_protocol.h"
#include "shell/script_api.h"
#include "shell/shell_window_operations.h"

namespace tessaly::app {
namespace {

shell::WindowSettings main_window_settings(const StartupContext& context) {
  shell::WindowSettings settings;  // label "main", title "tessaly", 1024 x 600, undecorated
  settings.title = std::string(context.config.product_name);
  settings.profile_folder = context.folders.webview_profile;
  return settings;
}

}  // namespace

int run_application(const StartupContext& context, const shell::gtk::TestOptions& test) {
  const auto settings = main_window_settings(context);
  std::string error;
  auto window = shell::gtk::create_window_shell(settings, test, error);
  if (!window) {
    std::fprintf(stderr, "tessaly: an error occurred while running the application: %s\n",
                 error.c_str());
    return kExitStartupFailure;
  }
  shell::ShellWindowOperations window_operations(*window);
  const auto opener = shell::gtk::make_system_url_opener();
  const auto dialogs = shell::gtk::make_file_dialogs(*window);
  // Declared after the window: destroyed first, answering what is still queued while the
  // window (where answers go) still exists.
  bridge::Dispatcher dispatcher(bridge::DispatcherOptions{
      context.folders.config, &window_operations, opener.get(), dialogs.get()});

  window->add_document_start_script(
      shell::script_api_source(settings.label, context.settings.json_text(), shell::Transport{}));
  if (!test.extra_script.empty()) window->add_document_start_script(test.extra_script);
  shell::serve_page_messages(*window, dispatcher, settings.label);
  window->load_start_page();
  return window->run();
}

int run_host(const shell::gtk::TestOptions& test) {
  auto context = start_up(platform_folder_lookup());
  if (!context) return kExitStartupFailure;
  return run_application(*context, test);
}

}  // namespace tessaly::app
