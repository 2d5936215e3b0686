// The files of the company databases' folder are opened by SQLite alone: a plain file stream
// opened and closed on a database file would drop every POSIX lock the process holds on it,
// SQLite's included, and another connection could then write beside a live one.
#pragma once

#include <filesystem>

namespace tessaly::bridge::company_files {

// Whether `file` is one of the files of `database_folder`: directly inside it (a link to the
// folder or to the file included), or another name (a hard link) of a file inside it. Decided
// without opening `file`.
bool is_database_folder_file(const std::filesystem::path& database_folder,
                             const std::filesystem::path& file);

// Whether `file`'s name is directly inside `folder` (the folder itself possibly reached through
// a link).
bool is_directly_inside(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace tessaly::bridge::company_files
