// Running statements on an open connection and writing their answers as JSON text. Called only
// on the thread that owns the connection.
//
// Values are bound in order to the statement's "?" parameters: null as NULL, a string as text,
// a number as a 64-bit float, true, false, arrays and objects as their JSON text. When the query
// holds several statements they run in order, each taking as many of the values as it has
// parameters. Failures carry SQLite's own message, or the statement guard's when it refused a
// statement (see statement_guard.h).
//
// Every call is all-or-nothing and leaves no transaction open: a query of one statement commits
// by itself, a query of several and a batch run in one transaction of the bridge's own, and a
// failure anywhere rolls back all of it. The page's statements cannot begin, end or roll back a
// transaction, or use savepoints, ATTACH, DETACH or VACUUM.
#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "result.h"

namespace tessaly::bridge::sql {

struct Statement {
  std::string query;
  nlohmann::json values;  // an array
};

// Runs the statement; answers "[rowsAffected,lastInsertId]".
Result<std::string> execute_statement(sqlite3* db, const Statement& statement);

// Runs the statement; answers the array of rows, each an object keyed by column name in column
// order: NULL as null, integers as JSON integers, reals as numbers, text as strings, blobs as
// arrays of byte values.
Result<std::string> select_rows(sqlite3* db, const Statement& statement);

// Runs every statement inside one transaction (BEGIN IMMEDIATE ... COMMIT). Answers the array of
// [rowsAffected,lastInsertId] pairs; on the first failure rolls back, so none of the statements
// leaves a trace, and answers that failure's message. The transaction is checked to be still
// open before it is committed.
Result<std::string> execute_batch(sqlite3* db, const std::vector<Statement>& statements);

}  // namespace tessaly::bridge::sql
