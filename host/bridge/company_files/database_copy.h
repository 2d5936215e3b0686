// Consistent copies of SQLite database files, made with SQLite's online backup API from a
// connection of their own: the copy is one snapshot of the source even while another
// connection writes to it (the company databases are in write-ahead-log mode, so a reader
// never blocks a writer and a writer never blocks the copy).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "result.h"

namespace tessaly::bridge::company_files {

// What a copy does when its target exists.
enum class ExistingTarget {
  kReplace,  // the operator chose the target, and agreed to replace it
  kKeep,     // a kept copy: the copy fails, and the file that is there stays
};

// Copies the database `source` (opened read-only) to `target`, as one self-contained file
// (rollback journal mode). The copy is written to a temporary file beside `target` and renamed
// to it only when complete, so a failure leaves `target` as it was; a replaced file's
// permissions carry over. Answers the size of the copy in bytes, or SQLite's or the file
// system's message. `target`'s folder must exist.
Result<std::uintmax_t> copy_database(const std::filesystem::path& source,
                                     const std::filesystem::path& target,
                                     ExistingTarget existing = ExistingTarget::kReplace);

// Puts a database file that no connection has open into write-ahead-log mode, the mode every
// company database is kept in.
Result<std::uintmax_t> use_write_ahead_log(const std::filesystem::path& file);

// A name for a temporary file beside `target`, hidden and unlikely to be taken, that is renamed
// over `target` once written in full: "." + target's name + ".partial-" + digits.
std::filesystem::path temporary_beside(const std::filesystem::path& target);

// The endings of the files SQLite may keep beside a database file ("" for the file itself).
inline constexpr const char* kCompanionEndings[] = {"", "-journal", "-wal", "-shm"};

// Removes a database file and its journal, log and shared-memory files. Failures are ignored.
void remove_with_companions(const std::filesystem::path& file);

// Removes what interrupted writes left in `folder`: the temporary files of temporary_beside
// (with SQLite's journal, log and shared-memory files beside them), of any target or, when
// `target_name` is given, of that one only. Failures are ignored.
void remove_temporaries(const std::filesystem::path& folder, std::string_view target_name = {});

// Gives `temporary` the permissions of `replaced`, the file it is about to be renamed over, when
// that exists. Answers false when they could not be set.
bool keep_permissions(const std::filesystem::path& replaced,
                      const std::filesystem::path& temporary);

// Renames the complete file `temporary` over `target`, which gets `target`'s permissions when it
// replaces a file, and makes the rename durable. On failure `temporary` is removed and `target`
// stays as it was; answers the failure.
std::error_code move_into_place(const std::filesystem::path& temporary,
                                const std::filesystem::path& target);

// Renames `from` to `to` unless `to` exists, atomically where the file system allows: nothing
// is ever replaced. Answers the failure (std::errc::file_exists when `to` is there).
std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to);

// Flushes a folder's entries (a rename into it) to the disk. Failures are ignored: the data
// itself is already written.
void sync_folder(const std::filesystem::path& folder);

}  // namespace tessaly::bridge::company_files
