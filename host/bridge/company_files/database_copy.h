// Consistent copies of SQLite database files, made with SQLite's online backup API from a
// connection of their own: the copy is one snapshot of the source even while another
// connection writes to it (the company databases are in write-ahead-log mode, so a reader
// never blocks a writer and a writer never blocks the copy).
#pragma once

#include <cstdint>
#include <filesystem>

#include "result.h"

namespace tessaly::bridge::company_files {

// Copies the database `source` (opened read-only) to `target`, as one self-contained file
// (rollback journal mode). The copy is written to a
// temporary file beside `target` and renamed over it only when complete, so a failure leaves
// `target` as it was. Answers the size of the copy in bytes, or SQLite's or the file system's
// message. `target`'s folder must exist.
Result<std::uintmax_t> copy_database(const std::filesystem::path& source,
                                     const std::filesystem::path& target);

// Puts a database file that no connection has open into write-ahead-log mode, the mode every
// company database is kept in.
Result<std::uintmax_t> use_write_ahead_log(const std::filesystem::path& file);

// A name for a temporary file beside `target`, hidden and unlikely to be taken, that is renamed
// over `target` once written in full.
std::filesystem::path temporary_beside(const std::filesystem::path& target);

// Flushes a folder's entries (a rename into it) to the disk. Failures are ignored: the data
// itself is already written.
void sync_folder(const std::filesystem::path& folder);

}  // namespace tessaly::bridge::company_files
