/*
 * Wraps one call in BEGIN IMMEDIATE and COMMIT, and asks SQLite itself whether a transaction is
 * open, since the call's own statements may have opened or ended one.
 */
#include "call_transaction.h"

#include "sql_messages.h"
#include "statement_guard.h"

namespace tessaly::bridge::sql {
namespace {

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, also when an error
// makes it roll back by itself.
bool in_transaction(sqlite3* db) { return sqlite3_get_autocommit(db) == 0; }

// Runs one of the bridge's own statements, which the page's statement guard never refuses.
bool exec_own(sqlite3* db, const char* sql) {
  const HostStatements own;
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

CallTransaction::~CallTransaction() {
  if (in_transaction(db_)) exec_own(db_, "ROLLBACK");
}

bool CallTransaction::begin() {
  begun_ = exec_own(db_, "BEGIN IMMEDIATE");
  return begun_;
}

std::optional<std::string> CallTransaction::commit() {
  if (!begun_) {
    if (in_transaction(db_)) return messages::transaction_left_open();
    return std::nullopt;
  }
  if (!in_transaction(db_)) return messages::transaction_ended_early();
  if (!exec_own(db_, "COMMIT")) return std::string(sqlite3_errmsg(db_));
  return std::nullopt;
}

}  // namespace tessaly::bridge::sql
