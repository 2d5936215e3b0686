// The GTK 3 + WebKitGTK 4.1 window shell. This header includes no toolkit header.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "bridge/dispatcher.h"
#include "shell/window_shell.h"

namespace tessaly::shell::gtk {

// What only the test build of the host turns on; the product leaves both off.
struct TestOptions {
  // Lets WebKitGTK's WebDriver drive the window ("automation" in WebKit's terms).
  bool allow_automation = false;
  // When set, window.print() writes this PDF file at once instead of opening the print dialog.
  std::filesystem::path print_to_pdf;
  // When set, added to every page after the script API (WebKit ignores window.print() in a
  // page under automation, so printing is tested by a page script instead).
  std::string extra_script;
  // Writes the page's console messages to standard output.
  bool console_to_stdout = false;
  // When set, every save dialog answers this file at once, without showing the file chooser.
  std::filesystem::path save_as;
};

// Opens the display and creates the window with its web view (not shown until
// load_start_page()). Answers nullptr with a message in error when that fails. Call on the
// thread that will run the event loop.
std::unique_ptr<WindowShell> create_window_shell(const WindowSettings& settings,
                                                 const TestOptions& test, std::string& error);

// Tells the person who started the program why it will not start although nothing is wrong with
// it (another one already runs with the data folder): the line "tessaly: <message>" on standard
// error and, where the display opens, a message dialog with the same text until it is closed.
void show_startup_refusal(const std::string& message);

// Opens addresses with the desktop's default handler (GIO). Any thread.
std::unique_ptr<bridge::UrlOpener> make_system_url_opener();

// The desktop's file chooser over the shell's window, shown on the window thread. The shell
// must outlive it.
std::unique_ptr<bridge::FileDialogs> make_file_dialogs(WindowShell& shell);

}  // namespace tessaly::shell::gtk
