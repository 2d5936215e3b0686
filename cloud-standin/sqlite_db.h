// Thin RAII layer over the SQLite C interface: one connection, prepared statements with bound
// parameters, and a transaction guard. Not thread-safe: the owner serializes access.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "result.h"

namespace tessaly::standin {

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Parameters are numbered from 1, as in SQLite.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);

  // Advances to the next row. Returns true while a row is available, false when done;
  // a failure of SQLite is reported through failed().
  bool step();
  Status failed() const { return failure_; }

  std::string text(int column) const;
  std::int64_t integer(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  Status failure_;
};

class Database {
 public:
  // Opens the file, creating it and its folder when missing, in WAL mode with a busy timeout.
  static Result<std::unique_ptr<Database>> open(const std::filesystem::path& file);

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  Status exec(const std::string& sql);
  Result<Statement> prepare(std::string_view sql);
  // Runs a statement that answers no rows, to its end.
  Status run(Statement& statement);

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// Begins a transaction; rolls it back unless commit() succeeded. A write transaction takes the
// write lock at once (BEGIN IMMEDIATE); a read transaction sees one snapshot of the file from
// its first read to its end, whatever other connections commit meanwhile.
class Transaction {
 public:
  enum class Mode { kWrite, kRead };
  explicit Transaction(Database& db, Mode mode = Mode::kWrite);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Status begun() const { return begin_failure_; }
  Status commit();

 private:
  Database& db_;
  Status begin_failure_;
  bool open_ = false;
};

}  // namespace tessaly::standin
