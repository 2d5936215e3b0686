/*
 * Compares file identity, not path text: first the parent folder, then the resolved link's parent,
 * then the folder's entries.
 */
#include "company_files/database_folder_files.h"

#include <system_error>

namespace tessaly::bridge::company_files {

namespace fs = std::filesystem;

bool is_directly_inside(const fs::path& folder, const fs::path& file) {
  std::error_code error;
  return fs::equivalent(file.parent_path(), folder, error) && !error;
}

bool is_database_folder_file(const fs::path& database_folder, const fs::path& file) {
  if (is_directly_inside(database_folder, file)) return true;
  std::error_code error;
  const fs::path resolved = fs::canonical(file, error);
  if (!error && is_directly_inside(database_folder, resolved)) return true;
  if (!fs::is_regular_file(file, error)) return false;
  // A hard link's path never leads back to the folder, so only this scan finds it.
  for (fs::directory_iterator it(database_folder, error), end; !error && it != end;
       it.increment(error)) {
    // Kept apart from `error`, which ends the loop: one dangling entry must not stop the scan.
    std::error_code same_error;
    if (fs::equivalent(it->path(), file, same_error) && !same_error) return true;
  }
  return false;
}

}  // namespace tessaly::bridge::company_files
