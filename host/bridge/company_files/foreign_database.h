// Opening database files that did not come from the SQL bridge (a chosen backup, or a company
// database read beside the bridge's own connection), read-only and without trusting anything
// its schema holds.
#pragma once

#include <filesystem>

#include "result.h"
#include "sql/sqlite_handle.h"

namespace tessaly::bridge::company_files {

// Opens `file` read-only (never creating it), in defensive mode with an untrusted schema, so
// that no view, trigger or default of the file can call functions with side effects.
Result<sql::DatabaseHandle> open_foreign_database(const std::filesystem::path& file);

}  // namespace tessaly::bridge::company_files
