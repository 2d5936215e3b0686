// The checks a file passes before it may replace a company database. Each refusal says which
// check failed, in words for the operator.
#pragma once

#include <filesystem>
#include <string>

#include "result.h"

namespace tessaly::bridge::company_files {

struct Passed {};

// Checks on the file's bytes alone, before SQLite reads it: a regular file, the SQLite header,
// and no fewer bytes than its header says the database has.
Result<Passed> check_backup_header(const std::filesystem::path& file);

// Checks on a database SQLite can open: it holds the table of designs (PRINT_CONFIG), so it is
// a company database; its schema holds only what this program creates (restorable_schema.h);
// and PRAGMA integrity_check answers "ok".
Result<Passed> check_backup_content(const std::filesystem::path& file);

namespace messages {
std::string not_a_regular_file();
std::string not_a_database();
std::string truncated(std::uintmax_t has, std::uintmax_t needs);
std::string damaged(std::string_view detail);
std::string no_designs();
}  // namespace messages

}  // namespace tessaly::bridge::company_files
