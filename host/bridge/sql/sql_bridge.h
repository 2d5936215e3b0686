// The SQL bridge: named databases ("sqlite:" + file name) in one folder, each served by a
// Connection with its own thread.
//
// load opens the file on the worker pool (creating the folder and, for a new file, a database in
// write-ahead-log mode) and keeps it under its name; loading a name that is already open answers
// at once and touches nothing. execute, select and batch are queued to the connection's thread;
// close removes the name at once, then finishes the queued statements and closes the file on the
// worker pool before answering true. When the host shuts down, stop_statements() stops whatever
// would keep a connection busy (see StopSignal); a call that runs longer than its time limit is
// stopped and answered with a message saying so (statement_limits.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "connection.h"
#include "operation_registry.h"
#include "stop_signal.h"
#include "task_threads.h"
#include "tessaly/mutex.h"

namespace tessaly::bridge::sql {

class SqlBridge {
 public:
  // `workers` is not owned; it must be stopped before this bridge is destroyed. Each execute,
  // select or batch call stops after `call_time_limit`.
  SqlBridge(std::filesystem::path folder, TaskThreads& workers,
            std::chrono::milliseconds call_time_limit);
  // Closes every connection, after running the statements queued to it.
  ~SqlBridge();
  SqlBridge(const SqlBridge&) = delete;
  SqlBridge& operator=(const SqlBridge&) = delete;

  // Registers load, execute, select, close and batch of the sql group.
  bool register_operations(OperationRegistry& registry);

  // From now on a statement, running or yet to start, stops after a short while and fails with
  // SQLite's "interrupted"; short statements still complete (StopSignal). For shutting down:
  // call it before stopping the worker pool, so that closes in progress end too. Any thread.
  void stop_statements();

  // Closes every connection; statements already queued still run first.
  void close_all();

  // For replacing a database's file: closes the connection kept under `name`, if any, after
  // its queued statements (which stop early: the file is about to change); then runs `task` on the
  // calling thread while every load waits, so no connection is open on the file until `task` has
  // returned. Statements sent meanwhile for the name are answered "not loaded". Not on a
  // connection's own thread.
  void with_database_closed(std::string_view name, const std::function<void()>& task);

 private:
  enum class StatementKind { kExecute, kSelect };

  void load(const OperationCall& call);
  void run_statement(const OperationCall& call, StatementKind kind);
  void batch(const OperationCall& call);
  void close(const OperationCall& call);

  void open_and_keep(const std::string& name, const std::filesystem::path& file,
                     const Responder& responder);
  std::shared_ptr<Connection> find(std::string_view name);
  // Queues work to the connection kept under name, or answers "not loaded".
  void post_to(std::string_view name, const Responder& responder, Connection::Work work);

  const std::filesystem::path folder_;
  TaskThreads& workers_;
  const std::chrono::milliseconds call_time_limit_;
  StopSignal stop_;  // watches every database opened here, so it outlives them
  // One load opens files at a time, so a name is opened once.
  Mutex load_mutex_ ACQUIRED_BEFORE(mutex_);
  Mutex mutex_;
  std::map<std::string, std::shared_ptr<Connection>, std::less<>> connections_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::bridge::sql
