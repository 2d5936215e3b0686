// The running application: the main window, its web view and the bridge behind it, over
// whichever window backend the platform's entry point hands it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/startup.h"
#include "bridge/dispatcher.h"
#include "shell/script_api.h"
#include "shell/window_shell.h"

namespace tessaly::app {

// What a window backend gives the application.
struct ShellBackend {
  // Creates the main window (not shown yet); nullptr with a message in error when it cannot.
  std::function<std::unique_ptr<shell::WindowShell>(const shell::WindowSettings&, std::string&)>
      create_window;
  // Opens addresses with the system's default handler.
  std::function<std::unique_ptr<bridge::UrlOpener>()> make_url_opener;
  // The system's file chooser over the window; empty where the backend has none.
  std::function<std::unique_ptr<bridge::FileDialogs>(shell::WindowShell&)> make_file_dialogs;
  // Shows why the application could not start, before or after its window exists (the message
  // without "tessaly: " in front); empty writes "tessaly: <message>" on standard error.
  std::function<void(const std::string&)> report_failure;
  // Shows that another process already runs with the data folder (the message without
  // "tessaly: " in front), to whoever started this one from the desktop as well; empty: as
  // report_failure.
  std::function<void(const std::string&)> report_folder_in_use;
  // How the page's calls reach the host over this backend's web view.
  shell::Transport::Kind transport = shell::Transport::Kind::kScriptMessage;
  // Who prints the page: the page itself, or the host through print_page.
  shell::PagePrinting printing = shell::PagePrinting::kPage;
  // Added to every page after the script API (test builds only).
  std::string extra_script;
};

// Creates the main window from the start-up context, connects the page's script API to the
// bridge and runs the event loop on the calling (main) thread until the window closes.
// Answers the exit status: what the event loop answers (0 when the window closed);
// kExitStartupFailure, with the message reported, when the window cannot be created.
int run_application(const StartupContext& context, const ShellBackend& backend);

// The whole life of the host process: start-up context, then the application.
int run_host(const ShellBackend& backend);

}  // namespace tessaly::app
