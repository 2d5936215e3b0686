// Owning handles for SQLite's C objects. Resetting or destroying an empty handle is harmless.
#pragma once

#include <sqlite3.h>

#include <memory>

namespace tessaly::bridge::sql {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace tessaly::bridge::sql
