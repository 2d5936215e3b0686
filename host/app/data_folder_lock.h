// One running program per data folder. Two processes with the same company databases would each
// trust locks the other can lose (a POSIX lock goes with any close of the file in its process),
// so the second start is refused while the first holds the folder's lock file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tessaly::app {

inline constexpr char kLockFileName[] = "instance.lock";

struct DataFolderLockAttempt;

class DataFolderLock {
 public:
  // Takes the lock of `folder` (made when missing) for as long as the answer's lock lives; no
  // lock, with the reason, when another process holds it or the lock file cannot be made.
  static DataFolderLockAttempt take(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  struct Handle;
  explicit DataFolderLock(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

struct DataFolderLockAttempt {
  std::unique_ptr<DataFolderLock> lock;
  std::string error;            // when there is no lock
  bool held_elsewhere = false;  // no lock because another process holds it
};

namespace messages {
std::string folder_in_use(const std::filesystem::path& folder);
}  // namespace messages

}  // namespace tessaly::app
