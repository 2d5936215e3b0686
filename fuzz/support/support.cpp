/*
 * Ends a run on a failure, hands out the one emptied work folder, plays the window for the
 * bridge's calls and puts a layer in front of SQLite's default file system. The layer's state is
 * global to the process: confine_sqlite_files_to fills it once, and open_confined reads it at each
 * open. What the window or the layer refuses goes to fail, which aborts.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "confined_files.h"
#include "fuzz_input.h"
#include "immediate_shell.h"
#include "work_folder.h"

namespace tessaly::fuzz {

void fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz target failure: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

const std::filesystem::path& work_folder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::absolute("fuzz-work");
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
    // Symbolic links are resolved because open_confined compares paths as plain text.
    return std::filesystem::weakly_canonical(path);
  }();
  return folder;
}

void ImmediateShell::dispatch(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  task();
}

shell::WindowStatus ImmediateShell::set_size(int width, int height) {
  if (width <= 0 || height <= 0) {
    fail("the window was given the size " + std::to_string(width) + " x " + std::to_string(height));
  }
  maximized_ = false;
  return shell::WindowStatus::done();
}

shell::WindowStatus ImmediateShell::set_print_paper(const bridge::PaperSize& paper) {
  // NaN fails both comparisons, so it is refused along with zero and negative sides.
  const auto fits = [](double mm) { return mm > 0 && mm <= bridge::kMaxPaperSideMm; };
  if (!fits(paper.width_mm) || !fits(paper.height_mm)) {
    fail("the window was given the paper " + std::to_string(paper.width_mm) + " x " +
         std::to_string(paper.height_mm) + " mm");
  }
  return shell::WindowStatus::done();
}

namespace {

sqlite3_vfs confined;
sqlite3_vfs* underlying = nullptr;
std::string allowed_prefix;

// The underlying layer's file methods, and the same without syncing to the disk.
const sqlite3_io_methods* synced_methods = nullptr;
sqlite3_io_methods unsynced_methods;

int sync_nothing(sqlite3_file*, int) { return SQLITE_OK; }

int open_confined(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  // SQLite hands xOpen full path names; temporary files have none.
  if (name && std::string(name).rfind(allowed_prefix, 0) != 0) {
    fail(std::string("SQLite opened a file outside the data folder: ") + name);
  }
  const int rc = underlying->xOpen(underlying, name, file, flags, out_flags);
  if (rc == SQLITE_OK && file->pMethods) {
    if (!synced_methods) {
      synced_methods = file->pMethods;
      unsynced_methods = *synced_methods;
      unsynced_methods.xSync = sync_nothing;
    }
    // Only files that share the first file's method table are switched, since the copy calls that
    // table's functions; others keep their own.
    if (file->pMethods == synced_methods) file->pMethods = &unsynced_methods;
  }
  return rc;
}

}  // namespace

void confine_sqlite_files_to(const std::filesystem::path& folder) {
  // A second call would find this layer as the default, and open_confined would then call itself
  // without end.
  if (underlying) return;
  underlying = sqlite3_vfs_find(nullptr);
  // The closing slash keeps a sibling such as fuzz-work2 from matching the prefix.
  allowed_prefix = folder.string() + "/";
  confined = *underlying;
  confined.zName = "tessaly-fuzz-confined";
  confined.xOpen = open_confined;
  sqlite3_vfs_register(&confined, 1);
}

}  // namespace tessaly::fuzz
