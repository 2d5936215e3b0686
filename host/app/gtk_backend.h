// The GTK + WebKitGTK window backend, as the application takes it.
#pragma once

#include "app/application.h"
#include "shell/gtk/gtk_window_shell.h"

namespace tessaly::app {

ShellBackend gtk_backend(const shell::gtk::TestOptions& test = {});

}  // namespace tessaly::app
