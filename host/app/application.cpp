/*
 * Brings the host up and runs its window. run_host gets the folders and settings from start_up,
 * and run_application builds the window, the objects the bridge acts through and the dispatcher,
 * then connects the page to them. The result is what the window's run returns, or
 * kExitStartupFailure when start-up or window creation fails.
 */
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

void report(const ShellBackend& backend, const std::string& error) {
  const std::string message = "an error occurred while running the application: " + error;
  if (backend.report_failure) {
    backend.report_failure(message);
  } else {
    std::fprintf(stderr, "tessaly: %s\n", message.c_str());
  }
}

}  // namespace

int run_application(const StartupContext& context, const ShellBackend& backend) {
  const auto settings = main_window_settings(context);
  std::string error;
  auto window = backend.create_window(settings, error);
  if (!window) {
    report(backend, error);
    return kExitStartupFailure;
  }
  // The dispatcher is given plain pointers to this object, the opener and the dialogs, so all
  // three are declared before it and outlive it.
  shell::ShellWindowOperations window_operations(*window);
  const auto opener = backend.make_url_opener();
  // Stays null when the backend offers no file dialogs, and the dispatcher is then handed null.
  const auto dialogs = backend.make_file_dialogs ? backend.make_file_dialogs(*window) : nullptr;
  // Declared after the window: destroyed first, answering what is still queued while the
  // window (where answers go) still exists.
  bridge::Dispatcher dispatcher(bridge::DispatcherOptions{
      context.folders.config, &window_operations, opener.get(), dialogs.get()});

  shell::Transport transport;
  transport.kind = backend.transport;
  // Scripts and message handling are set up before load_start_page, so the first page already has
  // them.
  window->add_document_start_script(shell::script_api_source(
      settings.label, context.settings.json_text(), transport, backend.printing));
  if (!backend.extra_script.empty()) window->add_document_start_script(backend.extra_script);
  shell::serve_page_messages(*window, dispatcher, settings.label);
  window->load_start_page();
  return window->run();
}

int run_host(const ShellBackend& backend) {
  auto context =
      start_up(platform_folder_lookup(), backend.report_failure, backend.report_folder_in_use);
  // start_up was given the reporting callbacks, so no message is added here.
  if (!context) return kExitStartupFailure;
  return run_application(*context, backend);
}

}  // namespace tessaly::app
