// What the question before a restore tells the operator about a chosen backup: whose company
// it is, by its file name and by the company its designs and records carry. Read-only, through
// SQLite alone, and within a time limit, so a hostile file cannot hold the operation.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tessaly::bridge::company_files {

// At most this many distinct companies are reported for one file.
inline constexpr std::size_t kMaxCompaniesListed = 8;

// The company a backup's file name gives ("<company>.<YYYY-MM-DD>.db" or a before-restore
// copy's name, the company being a database's name: ASCII letters, digits, "_" and "-"), or
// nothing for a name of another form.
std::optional<std::string> company_named_by(std::string_view file_name);

// The distinct, non-empty company ids ("cid") of the file's designs (PRINT_CONFIG) and record
// tables ("tbl_..."), sorted, at most kMaxCompaniesListed. A table that cannot be read that way
// is passed over; a file that takes longer than a few seconds to read is refused.
Result<std::vector<std::string>> companies_in_backup(const std::filesystem::path& file);

namespace messages {
std::string inspection_too_slow();
}  // namespace messages

}  // namespace tessaly::bridge::company_files
