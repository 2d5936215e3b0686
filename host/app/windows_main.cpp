// tessaly.exe: the product on Windows. Reads no command line and no environment of its own;
// exits 0 when the main window closes, 101 when it cannot start (with a message box saying why).
#include <windows.h>

#include "app/application.h"
#include "shell/win32/win32_window_shell.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  tessaly::app::ShellBackend backend;
  backend.create_window = tessaly::shell::win32::create_window_shell;
  backend.make_url_opener = tessaly::shell::win32::make_system_url_opener;
  backend.make_file_dialogs = tessaly::shell::win32::make_file_dialogs;
  backend.report_failure = tessaly::shell::win32::show_startup_failure;
  backend.transport = tessaly::shell::Transport::Kind::kWebMessage;
  backend.printing = tessaly::shell::PagePrinting::kHost;
  return tessaly::app::run_host(backend);
}
