#include "company_files/database_copy.h"

#include <sqlite3.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "company_files/foreign_database.h"
#include "sql/sqlite_handle.h"
#include "sql/statement_guard.h"
#include "utf8_path.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;
using R = Result<std::uintmax_t>;

// Another connection holding a lock only briefly delays a step; beyond this the copy gives up.
constexpr int kBusyRetries = 200;
constexpr std::chrono::milliseconds kBusyPause{25};
constexpr std::string_view kPartialMark = ".partial-";

// The target name of a temporary file's name ("." + target + ".partial-" + digits, possibly
// followed by a companion ending), or nothing when it is no such name.
std::optional<std::string_view> temporary_target(std::string_view name) {
  if (!name.starts_with('.')) return std::nullopt;
  for (const char* ending : {"-journal", "-wal", "-shm"}) {
    if (name.ends_with(ending)) {
      name.remove_suffix(std::string_view(ending).size());
      break;
    }
  }
  const auto mark = name.rfind(kPartialMark);
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view digits = name.substr(mark + kPartialMark.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return name.substr(1, mark - 1);
}

std::string copy_pages(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return sqlite3_errmsg(to);
  int step = SQLITE_OK;
  for (int attempt = 0; attempt <= kBusyRetries; ++attempt) {
    // All pages in one step: the source's read transaction spans the whole copy, so the copy
    // is a single snapshot.
    step = sqlite3_backup_step(backup, -1);
    if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  sqlite3_backup_finish(backup);
  if (step == SQLITE_DONE) return {};
  const int code = sqlite3_errcode(to);
  return code != SQLITE_OK ? sqlite3_errmsg(to) : sqlite3_errstr(step);
}

std::string set_journal(sqlite3* db, const char* pragma) {
  return sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) == SQLITE_OK ? std::string()
                                                                          : sqlite3_errmsg(db);
}

Result<sql::DatabaseHandle> open_own_file(const fs::path& file, int flags) {
  using H = Result<sql::DatabaseHandle>;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(sql::sqlite_file_name(file).c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | flags, nullptr);
  sql::DatabaseHandle db(raw);
  if (opened != SQLITE_OK)
    return H::fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
  sql::make_connection_safe(db.get());
  return H::ok(std::move(db));
}

std::string write_copy(const fs::path& source, const fs::path& temporary) {
  auto from = open_foreign_database(source);
  if (!from) return from.message();
  auto to = open_own_file(temporary, SQLITE_OPEN_CREATE);
  if (!to) return to.message();
  if (auto failure = copy_pages(from.value().get(), to.value().get()); !failure.empty()) {
    return failure;
  }
  // The source's header may say write-ahead log; a backup is one self-contained file.
  return set_journal(to.value().get(), "PRAGMA journal_mode=DELETE");
}

}  // namespace

R copy_database(const fs::path& source, const fs::path& target, ExistingTarget existing) {
  const fs::path temporary = temporary_beside(target);
  const auto discard = [&temporary] { remove_with_companions(temporary); };
  if (auto failure = write_copy(source, temporary); !failure.empty()) {
    discard();
    return R::fail(failure);
  }
  std::error_code error;
  const auto size = fs::file_size(temporary, error);
  if (!error) {
    if (existing == ExistingTarget::kKeep) {
      error = rename_without_replacing(temporary, target);
    } else if (keep_permissions(target, temporary)) {
      fs::rename(temporary, target, error);
    } else {
      error = std::make_error_code(std::errc::operation_not_permitted);
    }
  }
  if (error) {
    discard();
    return R::fail(error.message());
  }
  sync_folder(target.parent_path());
  return R::ok(size);
}

R use_write_ahead_log(const fs::path& file) {
  {
    auto db = open_own_file(file, 0);
    if (!db) return R::fail(db.message());
    if (auto failure = set_journal(db.value().get(), "PRAGMA journal_mode=WAL"); !failure.empty()) {
      return R::fail(failure);
    }
  }
  std::error_code error;
  const auto size = fs::file_size(file, error);
  return error ? R::fail(error.message()) : R::ok(size);
}

fs::path temporary_beside(const fs::path& target) {
  std::random_device random;
  return target.parent_path() / path_from_utf8("." + utf8_text(target.filename()) + ".partial-" +
                                               std::to_string(random()));
}

void remove_with_companions(const fs::path& file) {
  std::error_code ignored;
  for (const char* ending : kCompanionEndings) fs::remove(with_ending(file, ending), ignored);
}

void remove_temporaries(const fs::path& folder, std::string_view target_name) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = utf8_text(it->path().filename());
    const auto target = temporary_target(name);
    if (target && (target_name.empty() || *target == target_name)) found.push_back(it->path());
  }
  std::error_code ignored;
  for (const auto& file : found) fs::remove(file, ignored);
}

bool keep_permissions(const fs::path& replaced, const fs::path& temporary) {
  std::error_code error;
  const auto status = fs::status(replaced, error);
  if (error || !fs::is_regular_file(status)) return true;  // nothing replaced
  fs::permissions(temporary, status.permissions(), fs::perm_options::replace, error);
  return !error;
}

std::error_code move_into_place(const fs::path& temporary, const fs::path& target) {
  std::error_code error;
  if (keep_permissions(target, temporary)) {
    fs::rename(temporary, target, error);
  } else {
    error = std::make_error_code(std::errc::operation_not_permitted);
  }
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return error;
  }
  sync_folder(target.parent_path());
  return {};
}

std::error_code rename_without_replacing(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
      return std::make_error_code(std::errc::file_exists);
    }
    return {static_cast<int>(code), std::system_category()};
  }
  return {};
#else
  // A new link fails when the name is taken; the temporary name then goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return {};
  }
  const int code = errno;
  if (code == EEXIST) return std::make_error_code(std::errc::file_exists);
  if (code != EPERM && code != EOPNOTSUPP) return {code, std::generic_category()};
  // A file system without hard links: the check and the rename are two steps, which one process
  // per data folder (and one copy at a time in it) keeps apart.
  std::error_code error;
  if (fs::exists(to, error)) return std::make_error_code(std::errc::file_exists);
  fs::rename(from, to, error);
  return error;
#endif
}

void sync_folder(const fs::path& folder) {
#ifdef _WIN32
  // NTFS journals the rename itself; Windows offers no sync of a folder's entries.
  (void)folder;
#else
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

}  // namespace tessaly::bridge::company_files
