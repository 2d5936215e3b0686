#include "company_files/database_copy.h"

#include <sqlite3.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "company_files/foreign_database.h"
#include "sql/sqlite_handle.h"
#include "utf8_path.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;
using R = Result<std::uintmax_t>;

// Another connection holding a lock only briefly delays a step; beyond this the copy gives up.
constexpr int kBusyRetries = 200;
constexpr std::chrono::milliseconds kBusyPause{25};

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

R copy_database(const fs::path& source, const fs::path& target) {
  const fs::path temporary = temporary_beside(target);
  const auto discard = [&temporary] {
    std::error_code ignored;
    for (const char* ending : {"", "-journal", "-wal", "-shm"}) {
      fs::remove(with_ending(temporary, ending), ignored);
    }
  };
  if (auto failure = write_copy(source, temporary); !failure.empty()) {
    discard();
    return R::fail(failure);
  }
  std::error_code error;
  const auto size = fs::file_size(temporary, error);
  if (!error) fs::rename(temporary, target, error);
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
