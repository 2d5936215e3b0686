/*
 * Copies, replaces and lists the database files of one folder and keeps its backups subfolder in
 * bounds. The operations that write, and the listing, first take a turn on one mutex, resolve the
 * company's name to a file, and only then touch the disk; describe and inspect only read the
 * chosen file and take no turn. A restore builds and checks a staging copy beside the database,
 * then swaps it in through the gate while the bridge's connection is closed. Older backups are
 * pruned only after the new copy is in place.
 */
#include "company_files/company_files.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "company_files/backup_checks.h"
#include "company_files/backup_inspection.h"
#include "company_files/database_copy.h"
#include "company_files/database_folder_files.h"
#include "sql/database_name.h"
#include "utf8_path.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseEnding = ".db";
// Follows the stem, so the staging copy of Acme_01.db is Acme_01.restoring; remove_staging_copies
// finds leftovers by this same ending.
constexpr std::string_view kStagingEnding = ".restoring";

constexpr std::chrono::seconds kTurnWait{10};
constexpr std::chrono::milliseconds kTurnPoll{5};
// Bounds the search for a free name in keep_copy, so a folder full of taken names ends in a
// message.
constexpr int kMostCopiesInOneSecond = 1000;

// The checked copies of restores that were interrupted before their swap.
void remove_staging_copies(const fs::path& folder) {
  // Collected first and removed after the loop, because whether a directory iterator still shows
  // entries removed during the walk is not specified. A folder that does not exist sets `error`,
  // and the loop does not run.
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = utf8_text(it->path().filename());
    for (const char* ending : kCompanionEndings) {
      if (name.ends_with(std::string(kStagingEnding) + ending)) found.push_back(it->path());
    }
  }
  std::error_code ignored;
  for (const auto& file : found) fs::remove(file, ignored);
}

// Compares the files themselves, not the spelling of the paths, so a hard or symbolic link counts
// as the same file. Paths that lead to no file are never the same, even when they are equal.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

// The local day of the last write, or an empty text when the time cannot be read. The file clock
// may count from another epoch than the system clock, hence the conversion first.
std::string modified_date(const fs::path& file) {
  std::error_code error;
  const auto written = fs::last_write_time(file, error);
  if (error) return {};
  const auto system_time = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system_time);
  return LocalTime::at(seconds).date_text();
}

}  // namespace

namespace messages {
std::string no_database_yet() {
  return "This company has no database yet: there is nothing to back up.";
}
std::string target_in_database_folder() {
  return "A backup cannot be written into the folder of the company databases; choose another "
         "folder.";
}
std::string no_target_folder() { return "The folder chosen for the backup does not exist."; }
std::string own_database() {
  return "The chosen file is this company's own database, not a backup of it.";
}
std::string database_folder_file() {
  return "The chosen file is one of the program's own files in the folder of the company "
         "databases, not a backup; choose a backup in its backups folder, or a file elsewhere.";
}
std::string target_in_backup_folder() {
  return "A backup cannot be written into the backups folder: it holds the automatic copies; "
         "choose another folder.";
}
std::string busy() {
  return "The company database is busy with another backup or restore; try again in a moment.";
}
std::string cannot_keep_current(std::string_view reason) {
  return "The current database could not be kept as a backup first (" + std::string(reason) +
         "); nothing was restored.";
}
// Serves two steps of a restore: setting the write-ahead log on the staging copy, and the rename
// over the database.
std::string cannot_replace(std::string_view reason) {
  return "The current database could not be replaced (" + std::string(reason) +
         "); it is left as it was.";
}
}  // namespace messages

// Cleans up without taking a turn: no operation can be running on an object still under
// construction.
CompanyFiles::CompanyFiles(fs::path database_folder, DatabaseFileGate& gate)
    : folder_(std::move(database_folder)), gate_(gate) {
  remove_litter();
}

// Outside the constructor this must run only while the caller holds the turn, or it could delete
// the copy another operation is still writing.
void CompanyFiles::remove_litter() {
  remove_temporaries(folder_);
  remove_temporaries(backup_folder());
  remove_staging_copies(folder_);
}

// Asks for the lock again every few milliseconds rather than with a timed lock: the timed lock of
// this C++ library waits through a call the thread sanitizer does not follow, which then takes
// the unlock for one of a mutex never locked.
std::unique_lock<std::mutex> CompanyFiles::take_turn() {
  // Tries at least once and gives up after kTurnWait, so callers must test the lock they get. The
  // mutex is not recursive: an operation that holds the turn must not call another one that takes
  // it.
  std::unique_lock<std::mutex> turn(mutex_, std::defer_lock);
  const auto until = std::chrono::steady_clock::now() + kTurnWait;
  while (!turn.try_lock() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kTurnPoll);
  }
  return turn;
}

fs::path CompanyFiles::backup_folder() const { return folder_ / kBackupFolderName; }

Result<CompanyFiles::Company> CompanyFiles::company(std::string_view db) const {
  using R = Result<Company>;
  auto file = sql::database_file(folder_, db);
  if (!file) return R::fail(file.message());
  // Taken before the path is moved into the Company below. The cut relies on the name ending in
  // kDatabaseEnding: "Acme_01.db" has 10 characters and keeps the first 7, "Acme_01".
  std::string stem = file.value().filename().string();
  stem.resize(stem.size() - kDatabaseEnding.size());
  return R::ok(Company{std::string(db), std::move(file.value()), std::move(stem)});
}

// Looks at the direct parent only; a file in the backups subfolder is not inside by this test,
// which is why back_up asks about that folder separately.
bool CompanyFiles::inside_database_folder(const fs::path& file) const {
  return same_file(file.parent_path(), folder_);
}

Result<std::uintmax_t> CompanyFiles::back_up(std::string_view db, const fs::path& target) {
  using R = Result<std::uintmax_t>;
  const auto turn = take_turn();
  if (!turn) return R::fail(messages::busy());
  auto found = company(db);
  if (!found) return R::fail(found.message());
  std::error_code error;
  // The error code is not read here or in the next check: a file or folder that cannot be examined
  // counts as absent.
  if (!fs::is_regular_file(found.value().file, error)) return R::fail(messages::no_database_yet());
  if (!fs::is_directory(target.parent_path(), error)) return R::fail(messages::no_target_folder());
  if (inside_database_folder(target)) return R::fail(messages::target_in_database_folder());
  if (is_directly_inside(backup_folder(), target)) {
    return R::fail(messages::target_in_backup_folder());
  }
  // The target's folder belongs to the operator, so only the partial copies made for this very
  // file name are removed, not those of other files.
  remove_temporaries(target.parent_path(), utf8_text(target.filename()));
  return copy_database(found.value().file, target);
}

Result<Restored> CompanyFiles::restore(std::string_view db, const fs::path& source,
                                       const LocalTime& now) {
  using R = Result<Restored>;
  const auto turn = take_turn();
  if (!turn) return R::fail(messages::busy());
  auto found = company(db);
  if (!found) return R::fail(found.message());
  const Company& target = found.value();
  // Asked before the wider check of the folder, so that the company's own database gets the more
  // exact message.
  if (same_file(source, target.file)) return R::fail(messages::own_database());
  // Before anything opens it: a live database is never read past SQLite.
  if (is_database_folder_file(folder_, source)) return R::fail(messages::database_folder_file());
  if (auto header = check_backup_header(source); !header) return R::fail(header.message());
  remove_litter();

  // The checks run on a copy of the backup made beside the database, which is then renamed
  // over it: the rename is atomic, and the chosen file is read once.
  const fs::path staging = folder_ / (target.stem + std::string(kStagingEnding));
  std::error_code made;
  fs::create_directories(folder_, made);  // a fresh installation has no folder yet
  // Companions go too: a log left beside an older staging copy must not be read together with the
  // new one.
  remove_with_companions(staging);
  if (auto copied = copy_database(source, staging); !copied) {
    remove_with_companions(staging);
    return R::fail(messages::damaged(copied.message()));
  }
  if (auto content = check_backup_content(staging); !content) {
    remove_with_companions(staging);
    return R::fail(content.message());
  }
  // The swapped-in file is to be in write-ahead mode like the database it replaces; set on the
  // staging copy, a failure here still leaves the database untouched.
  if (auto wal = use_write_ahead_log(staging); !wal) {
    remove_with_companions(staging);
    return R::fail(messages::cannot_replace(wal.message()));
  }

  Restored restored;
  std::optional<std::string> failure;
  // The lambda may write to these locals by reference because the gate runs it on this thread
  // before it returns. The gate knows the database by the bridge's name, not by its path.
  gate_.with_database_closed(target.name,
                             [&] { failure = swap_in(target, staging, now, restored); });
  if (failure) {
    remove_with_companions(staging);
    return R::fail(*failure);
  }
  // Reached only after a successful swap, so a failed restore costs no older copy. The name just
  // kept goes along to be spared, even when the clock was set back and the other copies look
  // newer.
  remove_older_backups(backup_folder(), target.stem, BackupKind::kBeforeRestore,
                       restored.kept_as.value_or(""));
  return R::ok(std::move(restored));
}

std::optional<std::string> CompanyFiles::swap_in(const Company& target, const fs::path& staging,
                                                 const LocalTime& now, Restored& restored) {
  std::error_code error;
  if (fs::is_regular_file(target.file, error)) {
    // Taken with the bridge's connection closed, so no write falls between it and the swap.
    fs::create_directories(backup_folder(), error);
    // Nothing of the current database has been touched yet, so a failed copy can simply end the
    // restore.
    auto kept = keep_copy(target, now);
    if (!kept) return messages::cannot_keep_current(kept.message());
    restored.kept_as = kept.value();
  }
  // The replaced database's log must not be read as the new one's. The connection's close has
  // normally removed both already; whatever they held is in the copy just kept.
  for (const char* ending : {"-wal", "-shm"}) {
    fs::remove(with_ending(target.file, ending), error);
  }
  // Both paths lie in the same folder, so the rename does not cross file systems. It also sets
  // `error` anew, which drops whatever the removals above left in it.
  fs::rename(staging, target.file, error);
  if (error) return messages::cannot_replace(error.message());
  sync_folder(folder_);
  return std::nullopt;
}

// The sequence number tells apart the copies of one second: the first name has no number, the next
// ends its time in -2, as in Acme_01.2026-12-16-090507-2.before-restore.db.
Result<std::string> CompanyFiles::keep_copy(const Company& target, const LocalTime& now) const {
  using R = Result<std::string>;
  std::error_code error;
  for (int sequence = 1; sequence <= kMostCopiesInOneSecond; ++sequence) {
    std::string name = before_restore_name(target.stem, now, sequence);
    if (fs::exists(backup_folder() / name, error)) continue;
    // kKeep covers the gap between the check above and the copy: a file that appears there in
    // between is not overwritten.
    auto copy = copy_database(target.file, backup_folder() / name, ExistingTarget::kKeep);
    if (copy) return R::ok(std::move(name));
    // Taken meanwhile: the next number. Any other failure ends the attempt.
    if (fs::exists(backup_folder() / name, error)) continue;
    return R::fail(copy.message());
  }
  return R::fail("every name for a copy of this second is taken");
}

Result<DailyBackup> CompanyFiles::daily_backup(std::string_view db, const LocalTime& today) {
  using R = Result<DailyBackup>;
  const auto turn = take_turn();
  if (!turn) return R::fail(messages::busy());
  auto found = company(db);
  if (!found) return R::fail(found.message());
  std::error_code error;
  // No database is no failure here: the answer is made = false without a file name.
  if (!fs::is_regular_file(found.value().file, error)) return R::ok({});
  const std::string name = daily_backup_name(found.value().stem, today);
  // The name holds the day and no time, so its presence alone says that today's copy is done;
  // cleaning and pruning are then left out as well.
  if (fs::exists(backup_folder() / name, error)) return R::ok(DailyBackup{false, name});

  fs::create_directories(backup_folder(), error);
  if (error) return R::fail(error.message());
  remove_litter();
  auto copied = copy_database(found.value().file, backup_folder() / name, ExistingTarget::kKeep);
  if (!copied) {
    // Made meanwhile under the same name: that copy stays, and is today's.
    if (fs::exists(backup_folder() / name, error)) return R::ok(DailyBackup{false, name});
    return R::fail(copied.message());
  }
  // Only daily copies of this stem are counted, and the one just made is spared whatever its date.
  remove_older_backups(backup_folder(), found.value().stem, BackupKind::kDaily, name);
  return R::ok(DailyBackup{true, name});
}

// Takes a turn although it only reads, so the list does not show a folder halfway through another
// operation's copying or pruning.
Result<std::vector<BackupEntry>> CompanyFiles::backups(std::string_view db) {
  using R = Result<std::vector<BackupEntry>>;
  const auto turn = take_turn();
  if (!turn) return R::fail(messages::busy());
  auto found = company(db);
  if (!found) return R::fail(found.message());
  return R::ok(list_backups(backup_folder(), found.value().stem));
}

Result<BackupFileFacts> CompanyFiles::describe(const fs::path& source) const {
  using R = Result<BackupFileFacts>;
  if (is_database_folder_file(folder_, source)) return R::fail(messages::database_folder_file());
  if (auto header = check_backup_header(source); !header) return R::fail(header.message());
  const std::string name = source.filename().string();
  // The text before the first dot is tried as the company: "Acme_01.2026-12-16.db" gives "Acme_01"
  // and its date. A file renamed to another pattern falls back to the day it was last written.
  const auto named = read_backup_name(name.substr(0, name.find('.')), name);
  std::error_code error;
  const auto size = fs::file_size(source, error);
  // A size that cannot be read is answered as 0 and does not fail the call.
  return R::ok(BackupFileFacts{named ? named->date : modified_date(source), error ? 0 : size});
}

Result<BackupInspection> CompanyFiles::inspect(std::string_view db, const fs::path& source) const {
  using R = Result<BackupInspection>;
  // Only resolves the name; the database itself need not exist, as before a restore into a fresh
  // installation.
  auto found = company(db);
  if (!found) return R::fail(found.message());
  if (same_file(source, found.value().file)) return R::fail(messages::own_database());
  auto facts = describe(source);
  if (!facts) return R::fail(facts.message());
  // The content checks (the schema holds only what this program creates, then integrity) come
  // before anything of the file is read for the question; a refusal is answered as is.
  if (auto content = check_backup_content(source); !content) return R::fail(content.message());
  auto companies = companies_in_backup(source);
  if (!companies) return R::fail(companies.message());
  return R::ok(BackupInspection{std::move(facts).value(),
                                company_named_by(utf8_text(source.filename())),
                                std::move(companies).value()});
}

}  // namespace tessaly::bridge::company_files
