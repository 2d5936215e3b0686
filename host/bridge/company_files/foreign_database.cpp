/*
 * Opens a database file read-only and hardens the connection before handing it over.
 */
#include "company_files/foreign_database.h"

#include <sqlite3.h>

#include "sql/sqlite_handle.h"
#include "sql/statement_guard.h"

namespace tessaly::bridge::company_files {

Result<sql::DatabaseHandle> open_foreign_database(const std::filesystem::path& file) {
  using R = Result<sql::DatabaseHandle>;
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(sql::sqlite_file_name(file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Owned before the check: SQLite usually returns a handle even when opening fails, and it must
  // still be closed.
  sql::DatabaseHandle db(raw);
  if (opened != SQLITE_OK)
    return R::fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
  sql::make_connection_safe(db.get());
  sqlite3_busy_timeout(db.get(), 5000);
  return R::ok(std::move(db));
}

}  // namespace tessaly::bridge::company_files
