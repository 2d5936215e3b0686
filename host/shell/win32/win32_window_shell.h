// The Win32 + WebView2 window shell. This header includes no Windows header.
#pragma once

#include <memory>
#include <string>

#include "bridge/company_files/file_dialogs.h"
#include "bridge/dispatcher.h"
#include "shell/window_shell.h"

namespace tessaly::shell::win32 {

// The window class of the main window.
inline constexpr wchar_t kMainWindowClass[] = L"TessalyMainWindow";

// Creates the window (not shown until load_start_page()) and starts the web view's runtime,
// whose controller arrives while run() pumps messages. Answers nullptr with a message in error
// when the window or the runtime cannot be started; a runtime that fails later ends run() with
// the exit status 101 after a message box naming the problem. Call on the thread that will run
// the message loop.
std::unique_ptr<WindowShell> create_window_shell(const WindowSettings& settings,
                                                 std::string& error);

// Shows a failure to start in a message box (the program has no console).
void show_startup_failure(const std::string& message);

// The system's file dialogs over the main window (shown on the window thread). Any thread.
std::unique_ptr<bridge::FileDialogs> make_file_dialogs(WindowShell& shell);

// Opens mailto:, tel:, http: and https: addresses with their default handler. Any thread.
std::unique_ptr<bridge::UrlOpener> make_system_url_opener();

}  // namespace tessaly::shell::win32
