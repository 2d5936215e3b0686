// Backing up and restoring company databases ("sqlite:" + file name, as the SQL bridge names
// them), and the automatic copy of each day. One operation runs at a time; one that cannot take
// its turn within seconds answers that the database is busy. What interrupted operations left
// (temporary copies, a restore's checked copy) is removed at the start and by the next operation
// of the kind. A copy kept in the backup folder never replaces a file there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "company_files/backup_folder.h"
#include "result.h"

namespace tessaly::bridge::company_files {

// Keeps the SQL bridge off a database file while it is replaced.
class DatabaseFileGate {
 public:
  virtual ~DatabaseFileGate() = default;
  // Closes the bridge's connection kept under `name` (its queued statements finish first),
  // holds back every load until `task` has run, and runs `task` on the calling thread.
  virtual void with_database_closed(std::string_view name, const std::function<void()>& task) = 0;
};

struct DailyBackup {
  bool made = false;                     // false: today's copy exists, or there is no database
  std::optional<std::string> file_name;  // today's copy, when there is one
};

struct Restored {
  std::optional<std::string> kept_as;  // the copy of the replaced database, in the backup folder
};

struct BackupFileFacts {
  std::string date;  // the date its name gives, else the day it was last written
  std::uintmax_t size = 0;
};

// Whose a chosen backup is, for the question before a restore.
struct BackupInspection {
  BackupFileFacts facts;
  std::optional<std::string> named_company;   // the company its file name gives, if any
  std::vector<std::string> record_companies;  // the company ids its designs and records carry
};

class CompanyFiles {
 public:
  // Removes what interrupted operations left in the folder.
  CompanyFiles(std::filesystem::path database_folder, DatabaseFileGate& gate);

  std::filesystem::path backup_folder() const;

  // A consistent copy of the database `db` at `target` (never in the database folder or the
  // backup folder), even while the bridge writes to it. Answers the copy's size.
  Result<std::uintmax_t> back_up(std::string_view db, const std::filesystem::path& target);

  // Replaces the database `db` by the backup `source` once it has passed every check
  // (backup_checks.h). The database it replaces is first copied into the backup folder; only
  // then is the checked copy renamed over it, with the bridge's connection closed. On any
  // failure the database is left as it was.
  Result<Restored> restore(std::string_view db, const std::filesystem::path& source,
                           const LocalTime& now);

  // Makes today's copy of `db` in the backup folder unless it exists, then keeps the newest
  // kKeptBackups daily copies.
  Result<DailyBackup> daily_backup(std::string_view db, const LocalTime& today);

  // The backups of `db`, newest first.
  Result<std::vector<BackupEntry>> backups(std::string_view db);

  // What the confirmation of a restore shows, after the checks of the file's bytes. A file of
  // the database folder is refused before it is opened (database_folder_files.h).
  Result<BackupFileFacts> describe(const std::filesystem::path& source) const;

  // What the question before a restore of `source` into `db` shows, once the file has passed
  // the restore's checks of its bytes and content (a refusal names the check): its date and
  // size, and whose company it is (backup_inspection.h).
  Result<BackupInspection> inspect(std::string_view db, const std::filesystem::path& source) const;

 private:
  struct Company {
    std::string name;            // the bridge's name, "sqlite:X.db"
    std::filesystem::path file;  // the database file
    std::string stem;            // "X", what names its backups
  };
  Result<Company> company(std::string_view db) const;
  bool inside_database_folder(const std::filesystem::path& file) const;
  // Keeps the current database in the backup folder, then renames the checked copy over it.
  // Runs with the bridge's connection closed. Answers the failure, if any.
  std::optional<std::string> swap_in(const Company& target, const std::filesystem::path& staging,
                                     const LocalTime& now, Restored& restored);
  // Copies the target's database into the backup folder under the first free name for `now`.
  // Answers that name.
  Result<std::string> keep_copy(const Company& target, const LocalTime& now) const;
  // Removes the temporary copies and checked restore copies interrupted operations left.
  void remove_litter();
  // The operation's turn, or an unowned lock when another operation kept it too long.
  std::unique_lock<std::mutex> take_turn();

  const std::filesystem::path folder_;
  DatabaseFileGate& gate_;
  // One operation at a time: it guards the files of the folder, no member (the ones above are
  // set once).
  std::mutex mutex_;
};

namespace messages {
std::string no_database_yet();
std::string target_in_database_folder();
std::string no_target_folder();
std::string own_database();
std::string database_folder_file();
std::string target_in_backup_folder();
std::string busy();
std::string cannot_keep_current(std::string_view reason);
std::string cannot_replace(std::string_view reason);
}  // namespace messages

}  // namespace tessaly::bridge::company_files
