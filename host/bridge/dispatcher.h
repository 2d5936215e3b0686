// The host bridge: every call the page makes arrives here as an operation name, the label of
// the calling window and a JSON object of named arguments, and is answered exactly once.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "company_files/file_dialogs.h"
#include "operation_registry.h"
#include "reply.h"
#include "window_operations.h"

namespace tessaly::bridge {

// Opens an address with the system's default handler. Only mailto, tel, http and https
// reach it: the bridge refuses every other scheme before calling.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Returns an empty text on success, otherwise a message.
  virtual std::string open(const std::string& url) = 0;
};

struct DispatcherOptions {
  std::filesystem::path database_folder;  // where "sqlite:NAME" files live; created when missing
  WindowOperations* window = nullptr;     // not owned; must outlive the dispatcher
  UrlOpener* opener = nullptr;            // not owned; must outlive the dispatcher
  FileDialogs* dialogs = nullptr;         // not owned; must outlive the dispatcher
  // How long one SQL call (execute, select or batch) may run before it is stopped.
  std::chrono::milliseconds statement_time_limit{30000};
};

// Registry of named operations behind the allowed-operation list. Thread-safe: call() may be
// used from any thread, concurrently. Never throws; never blocks on a database statement (SQL
// work runs on worker and connection threads). Destruction stops and joins every thread after
// answering what is still queued, so it must not happen inside a reply function; it stops long
// statements first (see stop_statements), so it never waits on one.
class Dispatcher {
 public:
  explicit Dispatcher(const DispatcherOptions& options);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Answers through reply: the JSON answer, or a message such as
  // "Command NAME not allowed by ACL" / "Command NAME not found" / the SQL bridge's messages.
  // reply is called exactly once, possibly before call() returns: on the calling thread for
  // refusals, argument errors, open_url, greet and loads of a name already open; wherever
  // WindowOperations answers for window operations; on a worker or connection thread for other
  // SQL work. call() must not be used while the dispatcher is being destroyed.
  //
  // args: the arguments object, or null for none. A page's message is read once, by
  // shell::parse_invoke_message (read_page_json: nested too deeply, it is refused), and the
  // arguments it read are handed here as they are, never written back to text.
  void call(std::string_view window_label, std::string_view operation, nlohmann::json args,
            ReplyFn reply);

  // For shutting down, and done by the destructor too: from now on every SQL statement, running
  // or yet to start, stops after a short while and is answered with SQLite's "interrupted";
  // short statements, such as a single-row INSERT, still complete. Whoever waits on an answer
  // is thus answered soon. Cannot be undone. Any thread.
  void stop_statements();

  // Every operation the host offers (the registry's, in name order), whether or not a given
  // window may call it; for checking the interface's contract against the host. Any thread.
  std::vector<OfferedOperation> offered_operations() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessaly::bridge
