// The window shell: one top-level window holding one web view, seen from the portable code.
// A backend (host/shell/gtk for Linux) implements it; nothing else includes a toolkit header.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "bridge/dispatcher.h"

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

// A message from the page with its way back. reply may be called once, from any thread.
using MessageHandler = std::function<void(std::string message, bridge::ReplyFn reply)>;

// Owns the window and the web view. Unless noted, every member must be called on the window
// thread (the thread that created the shell and runs run()).
class WindowShell {
 public:
  virtual ~WindowShell() = default;

  // Adds a script run at document start in the top frame of every page, before the page's own
  // scripts. Call before load_start_page().
  virtual void add_document_start_script(const std::string& source) = 0;
  // Receives every bridge call the page sends. Call before load_start_page().
  virtual void set_message_handler(MessageHandler handler) = 0;
  // Shows the window and loads the start page.
  virtual void load_start_page() = 0;
  // Runs the event loop until the window is closed; answers the exit status (0).
  virtual int run() = 0;
  // Runs task on the window thread, after every task dispatched before it. Any thread.
  virtual void dispatch(std::function<void()> task) = 0;

  virtual void maximize() = 0;
  virtual void minimize() = 0;
  virtual bool is_maximized() const = 0;
  // Leaves the maximized state, then gives the window this inner size in logical pixels.
  virtual void set_size(int width, int height) = 0;
  // Centres the window on the monitor it is on.
  virtual void center() = 0;
  // Closes the window, which ends run().
  virtual void close() = 0;
};

}  // namespace tessaly::shell
