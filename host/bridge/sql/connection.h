// One open database, owned by a thread of its own: statements are queued to that thread and run
// there one after another, in the order queued.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <functional>

#include "sqlite_handle.h"
#include "task_threads.h"
#include "tessaly/mutex.h"

namespace tessaly::bridge::sql {

class Connection {
 public:
  using Work = std::function<void(sqlite3* db)>;

  explicit Connection(DatabaseHandle db);
  // Same as close().
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Queues work for the connection's thread. Returns false, and drops the work, once close()
  // has begun: nothing runs on a closed connection. Any thread.
  bool post(Work work);

  // Refuses further work, lets the thread finish what is queued, joins it and closes the
  // database. Any thread but the connection's own; closing twice is harmless.
  void close();

  // The same, for replacing the file: the statements running or queued stop early (see
  // statement_limits.h) and are answered with SQLite's "interrupted"; short ones complete.
  void close_stopping_statements();

 private:
  // close() holds it throughout; the connection's thread reads db_ without it, which is safe
  // because close() joins that thread before it resets db_.
  Mutex close_mutex_;
  DatabaseHandle db_;
  std::atomic<bool> stopping_{false};
  TaskThreads thread_{1};
};

}  // namespace tessaly::bridge::sql
