// The window shell: one top-level window holding one web view, seen from the portable code.
// A backend (host/shell/gtk for Linux, host/shell/win32 for Windows) implements it; nothing else
// includes a toolkit header.
//
// The seam, for whoever writes a backend:
// - A backend implements WindowShell below and nothing of the bridge: no operation names, no
//   argument reading, no JSON of calls or answers, no page script of its own.
// - The page protocol is one library, host/shell (page_protocol.h, script_api.h, js/): the
//   application (host/app/application.cpp) adds script_api_source(label, settings, transport)
//   with add_document_start_script and connects the page's messages to the bridge with
//   serve_page_messages(shell, dispatcher, label), which reads each message once and hands the
//   backend the answer text to carry back. A backend only carries texts: the page's message
//   text in (MessageHandler), the answer text out (AnswerFn), over its web view's channel:
//     WebKitGTK: Transport::Kind::kScriptMessage (a script message with a reply);
//     WebView2:  Transport::Kind::kWebMessage (window.chrome.webview.postMessage; the answer
//                goes back with PostWebMessageAsString; calls carry an id, so answers may come
//                back in any order);
//     harness:   Transport::Kind::kHttp.
// - Window operations: the one table is bridge::kWindowOperations (bridge/window_operations.h);
//   ShellWindowOperations carries each call to the window thread (dispatch) in the order the
//   calls arrived and calls the method below that apply_window_call names for it. Each method
//   reports what happened: WindowStatus::done(), or WindowStatus::failed(message), whose message
//   becomes the rejection of the page's promise. Adding an operation: a row in that table, a case
//   in apply_window_call, a method here, implemented by each backend, and its default in
//   stub_window_shell.h, from which the test shells derive. A backend whose window has gone
//   answers every operation with window_gone().
// - Of the bridge, a backend's window needs only two headers, neither with JSON nor a library to
//   link: bridge/result.h (what print_page and is_maximized answer) and bridge/window_sizes.h
//   (the paper and the largest window side).
// - Printing: the page asks for the paper through the bridge (plugin:print|set_paper_size, a
//   window operation like the others) and awaits the answer before it prints, so
//   set_print_paper has run on the window thread first. Then, as the script API tells the page
//   (PagePrinting, script_api.h): where the page prints itself (WebKitGTK), it calls print() and
//   the backend prints the web view's request with that paper, zero margins, at scale 1; where
//   the host prints (WebView2, whose own print preview keeps no paper of ours), it calls
//   plugin:print|print_page and print_page shows the system's print dialog and prints so.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "bridge/result.h"
#include "bridge/window_sizes.h"

namespace tessaly::shell {

// What the main window is created with.
struct WindowSettings {
  std::string label = "main";
  std::string title = "tessaly";
  int width = 1024;  // inner size, logical pixels
  int height = 600;
  bool decorated = false;
  bool resizable = true;
  std::string start_page = "index.html";  // served at the origin's root, so the page sees "/"
  std::filesystem::path profile_folder;   // persistent web view data (local storage, IndexedDB)
};

// Carries one answer text back to the page that sent the message. Called exactly once, from any
// thread; the backend moves it to its window thread.
using AnswerFn = std::function<void(std::string answer)>;
// A message text from the page, with its way back.
using MessageHandler = std::function<void(std::string message, AnswerFn answer)>;

// What print_page did: true printed, false cancelled, or the message of a failure.
using PrintDoneFn = std::function<void(bridge::Result<bool> printed)>;

// What a window operation did: done, or the message the page's promise is rejected with.
class [[nodiscard]] WindowStatus {
 public:
  static WindowStatus done() { return WindowStatus(); }
  static WindowStatus failed(std::string message) {
    WindowStatus status;
    status.failure_ = std::move(message);
    return status;
  }
  explicit operator bool() const { return !failure_.has_value(); }
  const std::string& message() const { return *failure_; }  // when failed

 private:
  std::optional<std::string> failure_;
};

// What every backend answers to an operation that finds its window already gone (closed, or
// destroyed by the system).
inline WindowStatus window_gone() { return WindowStatus::failed("the window has been closed"); }

// Owns the window and the web view. Unless noted, every member must be called on the window
// thread (the thread that created the shell and runs run()).
class WindowShell {
 public:
  virtual ~WindowShell() = default;

  // Adds a script run at document start in the top frame of every page, before the page's own
  // scripts. Call before load_start_page().
  virtual void add_document_start_script(const std::string& source) = 0;
  // Receives every message the page sends. Call before load_start_page().
  virtual void set_message_handler(MessageHandler handler) = 0;
  // Shows the window and loads the start page.
  virtual void load_start_page() = 0;
  // Runs the event loop until the window is closed; answers the exit status (0).
  virtual int run() = 0;
  // Runs task on the window thread, after every task dispatched before it. Any thread.
  virtual void dispatch(std::function<void()> task) = 0;

  // The window operations (bridge::kWindowOperations), each on the window thread.
  virtual WindowStatus maximize() = 0;
  virtual WindowStatus minimize() = 0;
  // Whether the window is maximized, or the message of a failure.
  virtual bridge::Result<bool> is_maximized() const = 0;
  // Leaves the maximized state, then gives the window this inner size in logical pixels
  // (each side from 1 to bridge::kMaxWindowSide).
  virtual WindowStatus set_size(int width, int height) = 0;
  // Centres the window on the monitor it is on.
  virtual WindowStatus center() = 0;
  // Starts closing the window, which then ends run(). The window and its web view must still
  // exist when this returns (they go once the task that called it has ended), so that the
  // page's call is answered.
  virtual WindowStatus close() = 0;
  // The paper of the web view's next print requests: the page box prints on it at scale 1 from
  // the paper's corner, with zero margins.
  virtual WindowStatus set_print_paper(const bridge::PaperSize& paper) = 0;
  // Prints the page on the paper of set_print_paper at scale 1 with zero margins, after the
  // system's print dialog for printer and copies. Calls done once, on the window thread: true
  // when printed, false when the operator cancelled the dialog, or the message of a failure.
  // A backend whose page prints itself answers with a failure.
  virtual void print_page(PrintDoneFn done) = 0;
  // Prints the page to the PDF file `file` without any dialog: on `paper` at scale 1 with zero
  // margins, one sheet per printed page, text kept as text. Calls done once, on the window
  // thread: true once the file is complete, or the message of a failure (whatever was written
  // of the file is then left for the caller to remove).
  virtual void save_pdf(const std::filesystem::path& file, const bridge::PaperSize& paper,
                        PrintDoneFn done) = 0;
};

}  // namespace tessaly::shell
