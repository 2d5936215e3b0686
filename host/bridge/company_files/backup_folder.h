// The folder of a company's backups ("backups" beside the company databases) and the names in
// it: "<company>.<YYYY-MM-DD>.db" for the automatic copy of a day, and
// "<company>.<YYYY-MM-DD-HHMMSS>.before-restore.db" for the database a restore replaced (with
// "-2", "-3", ... after the time when another copy was kept in the same second). A
// company's file stem has no "." (it is a company id cleaned to letters, digits, "_" and "-"),
// so a name's company is everything before its first ".".
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::bridge::company_files {

inline constexpr std::string_view kBackupFolderName = "backups";
// How many copies of each kind a company keeps.
inline constexpr std::size_t kKeptBackups = 14;

// A calendar date and time of day, in the local time of the machine.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  static LocalTime now();
  // The local date and time of a moment.
  static LocalTime at(std::time_t moment);
  std::string date_text() const;  // "YYYY-MM-DD"
};

enum class BackupKind { kDaily, kBeforeRestore };

struct BackupEntry {
  std::string file_name;
  BackupKind kind;
  std::string date;  // "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" for a copy made before a restore
  std::uintmax_t size = 0;
  int sequence = 1;  // the copy's place among those kept in the same second
};

std::string daily_backup_name(std::string_view company, const LocalTime& day);
// The `sequence`th name for a copy kept at `when` (1: without a number).
std::string before_restore_name(std::string_view company, const LocalTime& when, int sequence = 1);

// What a file name in the backup folder says, when it is one of `company`'s backups.
std::optional<BackupEntry> read_backup_name(std::string_view company, std::string_view file_name);

// The company's backups in `folder`, newest first (daily and before-restore copies together).
std::vector<BackupEntry> list_backups(const std::filesystem::path& folder,
                                      std::string_view company);

// Removes the company's backups of `kind` beyond the newest kKeptBackups, never `just_made` (the
// copy an operation has just made, which counts as one of those kept even when the clock was
// set back and others carry later dates). Answers the names removed; a file that cannot be
// removed stays and is left out of the answer.
std::vector<std::string> remove_older_backups(const std::filesystem::path& folder,
                                              std::string_view company, BackupKind kind,
                                              std::string_view just_made);

}  // namespace tessaly::bridge::company_files
