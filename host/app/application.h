// The running application: the main window, its web view and the bridge behind it.
#pragma once

#include "app/startup.h"
#include "shell/gtk/gtk_window_shell.h"

namespace tessaly::app {

// Creates the main window from the start-up context, connects the page's script API to the
// bridge and runs the event loop on the calling (main) thread until the window closes.
// Answers the exit status: 0 when the window closed; kExitStartupFailure, with a message on
// standard error, when the window or the web view cannot be created.
int run_application(const StartupContext& context, const shell::gtk::TestOptions& test = {});

// The whole life of the host process: start-up context, then the application.
int run_host(const shell::gtk::TestOptions& test = {});

}  // namespace tessaly::app
