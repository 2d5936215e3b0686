/*
 * Answers the page's load, execute, select, batch and close calls on SQLite databases kept by
 * name. Load opens a file on the worker pool and stores its connection; statement calls read their
 * arguments on the caller's thread, look the name up and queue the rest to that connection's
 * thread. mutex_ guards the map and is held only briefly, while load_mutex_ spans a whole opening
 * or file replacement and is taken before mutex_. Closing removes the map entry first, so later
 * calls no longer find the connection.
 */
#include "sql_bridge.h"

#include <chrono>
#include <system_error>
#include <vector>

#include "allow_list.h"
#include "arguments.h"
#include "database_name.h"
#include "json_text.h"
#include "sql_messages.h"
#include "statement_guard.h"
#include "statement_limits.h"
#include "statements.h"

namespace tessaly::bridge::sql {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kLockTimeout{5000};

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// A missing file makes file_size report an error, so it counts as new, as does an empty one.
bool is_new_database(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  return error || size == 0;
}

Result<DatabaseHandle> open_database(const fs::path& folder, const fs::path& file,
                                     const StopSignal& stop) {
  using R = Result<DatabaseHandle>;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return R::fail(messages::cannot_create_folder(folder.string(), error.message()));

  const bool is_new = is_new_database(file);
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(sqlite_file_name(file).c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can hand back a handle even when opening fails, so it is owned before the result is
  // checked. raw is null when there was no memory for one, and the message then comes from the
  // code alone.
  DatabaseHandle db(raw);
  if (opened != SQLITE_OK)
    return R::fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
  stop.watch(db.get());
  install_statement_guard(db.get());
  // A double-quoted name is always an identifier: a name that matches no column is an error
  // instead of being read as a text value.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // WAL mode is stored in the file, so it is set once for a new database and an existing one keeps
  // its mode.
  if (is_new &&
      sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return R::fail(sqlite3_errmsg(db.get()));
  }
  return R::ok(std::move(db));
}

// The query and values of a statement call, or the argument's message.
Result<Statement> read_statement(const Arguments& args) {
  const auto query = args.text("query");
  if (!query) return Result<Statement>::fail(query.message());
  // SQLite reads a statement text only up to a NUL; what follows would never run.
  if (query.value().find('\0') != std::string::npos) {
    return Result<Statement>::fail(messages::nul_in_statement());
  }
  auto values = args.array_or_empty("values");
  if (!values) return Result<Statement>::fail(values.message());
  return Result<Statement>::ok(Statement{query.value(), std::move(values.value())});
}

Result<std::vector<Statement>> read_statements(std::string_view operation,
                                               const nlohmann::json& args) {
  using R = Result<std::vector<Statement>>;
  const auto list = Arguments(operation, args).array_or_empty("statements");
  if (!list) return R::fail(list.message());
  std::vector<Statement> statements;
  statements.reserve(list.value().size());
  // The first bad item refuses the whole batch before anything is queued, so none of its
  // statements has run.
  for (const auto& item : list.value()) {
    auto statement = read_statement(Arguments(operation, item));
    if (!statement) return R::fail(statement.message());
    statements.push_back(std::move(statement.value()));
  }
  return R::ok(std::move(statements));
}

void answer(const Responder& responder, Result<std::string> result, const CallTimeLimit& limit) {
  // Running out of time surfaces as a failed statement, so the limit's message takes the place of
  // SQLite's. A result that was completed is delivered even if the limit has passed.
  if (!result && limit.exceeded()) return responder.error(limit.message());
  if (result) {
    responder.value(std::move(result.value()));
  } else {
    responder.error(result.message());
  }
}

}  // namespace

SqlBridge::SqlBridge(std::filesystem::path folder, TaskThreads& workers,
                     std::chrono::milliseconds call_time_limit)
    : folder_(std::move(folder)),
      workers_(workers),
      call_time_limit_(call_time_limit),
      stop_(kLockTimeout) {}

// Load tasks on the pool hold a plain pointer to this bridge, so they must be finished before it
// is destroyed.
SqlBridge::~SqlBridge() { close_all(); }

bool SqlBridge::register_operations(OperationRegistry& registry) {
  const auto kind = [this](StatementKind statement) {
    return [this, statement](const OperationCall& call) { run_statement(call, statement); };
  };
  return registry.add_group(OperationGroup::kSql,
                            {
                                {"load", [this](const OperationCall& call) { load(call); }},
                                {"execute", kind(StatementKind::kExecute)},
                                {"select", kind(StatementKind::kSelect)},
                                {"batch", [this](const OperationCall& call) { batch(call); }},
                                {"close", [this](const OperationCall& call) { close(call); }},
                            });
}

// Returns a shared owner, so a connection that another thread takes out of the map stays alive
// while the caller posts to it.
std::shared_ptr<Connection> SqlBridge::find(std::string_view name) {
  const MutexLock lock(mutex_);
  const auto found = connections_.find(name);
  return found == connections_.end() ? nullptr : found->second;
}

void SqlBridge::load(const OperationCall& call) {
  const auto name = Arguments(call.operation, call.args).text("db");
  if (!name) return call.responder.error(name.message());
  auto file = database_file(folder_, name.value());
  if (!file) return call.responder.error(file.message());
  if (find(name.value()) != nullptr) return call.responder.value(json_string(name.value()));

  const bool queued =
      workers_.post([this, name = name.value(), file = std::move(file.value()),
                     responder = call.responder] { open_and_keep(name, file, responder); });
  if (!queued) call.responder.error(messages::bridge_stopped());
}

void SqlBridge::open_and_keep(const std::string& name, const std::filesystem::path& file,
                              const Responder& responder) {
  const MutexLock load_lock(load_mutex_);
  // Two loads of one name can both pass the check in load. The second waits for load_mutex_ and
  // finds the connection here, so it opens nothing.
  if (find(name) == nullptr) {
    auto db = open_database(folder_, file, stop_);
    if (!db) return responder.error(db.message());
    auto connection = std::make_shared<Connection>(std::move(db.value()));
    const MutexLock lock(mutex_);
    connections_.emplace(name, std::move(connection));
  }
  responder.value(json_string(name));
}

// Fails alike for a name not in the map and for a connection that began closing after it was
// found. The refused work drops its copy of the responder, but the caller still holds one, so this
// message is the answer given.
void SqlBridge::post_to(std::string_view name, const Responder& responder, Connection::Work work) {
  const auto connection = find(name);
  if (connection == nullptr || !connection->post(std::move(work))) {
    responder.error(messages::not_loaded(name));
  }
}

void SqlBridge::run_statement(const OperationCall& call, StatementKind kind) {
  const Arguments args(call.operation, call.args);
  const auto name = args.text("db");
  if (!name) return call.responder.error(name.message());
  auto statement = read_statement(args);
  if (!statement) return call.responder.error(statement.message());

  post_to(name.value(), call.responder,
          [statement = std::move(statement.value()), kind, responder = call.responder,
           limit = call_time_limit_](sqlite3* db) {
            // Created on the connection's thread, so time spent waiting in the queue does not
            // count. The statement runs while answer's arguments are evaluated, so answer asks
            // about the limit afterwards.
            const CallTimeLimit time_limit(limit);
            answer(responder,
                   kind == StatementKind::kSelect ? select_rows(db, statement)
                                                  : execute_statement(db, statement),
                   time_limit);
          });
}

void SqlBridge::batch(const OperationCall& call) {
  const auto name = Arguments(call.operation, call.args).text("db");
  if (!name) return call.responder.error(name.message());
  auto statements = read_statements(call.operation, call.args);
  if (!statements) return call.responder.error(statements.message());

  post_to(name.value(), call.responder,
          [statements = std::move(statements.value()), responder = call.responder,
           limit = call_time_limit_](sqlite3* db) {
            const CallTimeLimit time_limit(limit);
            answer(responder, execute_batch(db, statements), time_limit);
          });
}

void SqlBridge::close(const OperationCall& call) {
  const Arguments args(call.operation, call.args);
  // Collected so that the connections are closed after mutex_ is released; under it, lookups of
  // other databases would wait for the queued statements too.
  std::vector<std::shared_ptr<Connection>> closing;
  // Without "db" all open databases are closed, and having none open still answers true; naming
  // one that is not open is an error.
  if (args.has("db")) {
    const auto name = args.text("db");
    if (!name) return call.responder.error(name.message());
    const MutexLock lock(mutex_);
    const auto found = connections_.find(name.value());
    if (found == connections_.end())
      return call.responder.error(messages::not_loaded(name.value()));
    closing.push_back(std::move(found->second));
    connections_.erase(found);
  } else {
    const MutexLock lock(mutex_);
    for (auto& [name, connection] : connections_) closing.push_back(std::move(connection));
    connections_.clear();
  }

  // The names are gone now; finishing their queued statements and closing the files happens on
  // the worker pool. Should the pool have stopped, the connections close as the task is dropped.
  const bool queued = workers_.post([closing = std::move(closing), responder = call.responder] {
    for (const auto& connection : closing) connection->close();
    responder.value("true");
  });
  if (!queued) call.responder.error(messages::bridge_stopped());
}

void SqlBridge::stop_statements() { stop_.raise(); }

// load_mutex_ is held until task returns, so no load can reopen the file in the meantime. The task
// must therefore not wait for a load, which would never finish. It runs even when the name is not
// loaded.
void SqlBridge::with_database_closed(std::string_view name, const std::function<void()>& task) {
  const MutexLock load_lock(load_mutex_);
  std::shared_ptr<Connection> closing;
  {
    const MutexLock lock(mutex_);
    const auto found = connections_.find(name);
    if (found != connections_.end()) {
      closing = std::move(found->second);
      connections_.erase(found);
    }
  }
  if (closing) closing->close_stopping_statements();
  task();
}

// The swap empties the map under the lock and the waiting happens outside it. A second call finds
// nothing left to close.
void SqlBridge::close_all() {
  std::map<std::string, std::shared_ptr<Connection>, std::less<>> closing;
  {
    const MutexLock lock(mutex_);
    closing.swap(connections_);
  }
  for (auto& [name, connection] : closing) connection->close();
}

}  // namespace tessaly::bridge::sql
