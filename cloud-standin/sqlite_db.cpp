/*
 * Wraps an SQLite connection, its statements and its transactions, and turns error codes into
 * Failure values. A Statement remembers a failed bind or step, so callers can chain binds, step
 * until false and ask failed() once at the end; the Database functions return their failures
 * directly.
 */
#include "sqlite_db.h"

namespace tessaly::standin {

namespace {

Failure sqlite_failure(sqlite3* db) {
  return Failure::internal(std::string("data file: ") + sqlite3_errmsg(db));
}

}  // namespace

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of dump() may
  // be bound.
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    failure_ = sqlite_failure(db_);
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK) failure_ = sqlite_failure(db_);
  return *this;
}

bool Statement::step() {
  // After a failed bind the statement must not run, since that parameter would not hold the
  // intended value.
  if (failure_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failure_ = sqlite_failure(db_);
  return false;
}

std::string Statement::text(int column) const {
  const auto* data = sqlite3_column_text(stmt_, column);
  // Asked for after sqlite3_column_text, so that it is the size of the UTF-8 text. A NULL column
  // reads as an empty string.
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size))
              : std::string();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file) {
  if (file.has_parent_path()) {
    std::error_code ignored;  // a folder that cannot be made shows up as an open failure below
    std::filesystem::create_directories(file.parent_path(), ignored);
  }
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before rc is checked, because SQLite can hand back a handle even when opening fails, and
  // that handle must be closed too.
  std::unique_ptr<Database> db(new Database(raw));
  if (rc != SQLITE_OK) {
    return Failure::internal("cannot open " + file.string() + ": " + sqlite3_errmsg(raw));
  }
  sqlite3_busy_timeout(raw, 5000);
  if (auto failed = db->exec("PRAGMA journal_mode=WAL")) return *failed;
  if (auto failed = db->exec("PRAGMA synchronous=NORMAL")) return *failed;
  return db;
}

Database::~Database() { sqlite3_close_v2(db_); }

Status Database::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    Failure failure =
        Failure::internal(std::string("data file: ") + (message ? message : sqlite3_errmsg(db_)));
    // The text has been copied into failure by now, so the buffer SQLite allocated can go.
    sqlite3_free(message);
    return failure;
  }
  return std::nullopt;
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqlite_failure(db_);
  }
  return Statement(db_, stmt);
}

Status Database::run(Statement& statement) {
  while (statement.step()) {
  }
  return statement.failed();
}

// Members are initialized in declaration order, so begin_failure_ is known when open_ is derived
// from it; a transaction that did not begin is not rolled back.
Transaction::Transaction(Database& db, Mode mode)
    : db_(db),
      begin_failure_(db_.exec(mode == Mode::kWrite ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED")),
      open_(!begin_failure_) {}

Transaction::~Transaction() {
  if (open_) db_.exec("ROLLBACK");
}

Status Transaction::commit() {
  if (!open_) return begin_failure_;
  // A failed COMMIT leaves open_ true, so the destructor still rolls back.
  if (auto failed = db_.exec("COMMIT")) return failed;
  open_ = false;
  return std::nullopt;
}

}  // namespace tessaly::standin
