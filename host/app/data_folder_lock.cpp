#include "app/data_folder_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <system_error>

namespace tessaly::app {

namespace messages {
std::string folder_in_use(const std::filesystem::path& folder) {
  return "the program is already running with the data folder " + folder.string() +
         "; use its window, or close it before starting again";
}
}  // namespace messages

#ifdef _WIN32

// A file opened without sharing: no other process can open it until the handle closes, which
// the system does when the process ends, however it ends.
struct DataFolderLock::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

DataFolderLockAttempt DataFolderLock::take(const std::filesystem::path& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  auto handle = std::make_unique<Handle>();
  handle->file = CreateFileW((folder / kLockFileName).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle->file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return {nullptr, messages::folder_in_use(folder), true};
    return {nullptr, "cannot open the lock file in " + folder.string() + ": " +
                         std::system_category().message(static_cast<int>(code))};
  }
  return {std::unique_ptr<DataFolderLock>(new DataFolderLock(std::move(handle))), {}, false};
}

#else

// flock() belongs to the open file description, not to the process: unlike a POSIX record lock,
// no close of another descriptor of the file releases it. The system releases it when the
// process ends, however it ends.
struct DataFolderLock::Handle {
  int fd = -1;
  ~Handle() {
    if (fd >= 0) ::close(fd);
  }
};

DataFolderLockAttempt DataFolderLock::take(const std::filesystem::path& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  auto handle = std::make_unique<Handle>();
  handle->fd = ::open((folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (handle->fd < 0) {
    return {nullptr,
            "cannot open the lock file in " + folder.string() + ": " + std::strerror(errno)};
  }
  if (::flock(handle->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {nullptr, messages::folder_in_use(folder), true};
    return {nullptr,
            "cannot lock the data folder " + folder.string() + ": " + std::strerror(errno)};
  }
  return {std::unique_ptr<DataFolderLock>(new DataFolderLock(std::move(handle))), {}, false};
}

#endif

DataFolderLock::DataFolderLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

DataFolderLock::~DataFolderLock() = default;

}  // namespace tessaly::app
