// For tests: a data file path in a fresh temporary folder, removed with the object.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace tessaly::standin {

class TempDataFile {
 public:
  TempDataFile() {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() /
              ("tessaly-standin-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  ~TempDataFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TempDataFile(const TempDataFile&) = delete;
  TempDataFile& operator=(const TempDataFile&) = delete;

  std::filesystem::path path() const { return folder_ / "standin.db"; }
  std::filesystem::path folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace tessaly::standin
