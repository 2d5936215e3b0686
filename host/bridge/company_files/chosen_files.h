// The files the operator chose in a dialog during this run: the only ones a page may have the
// host write (chosen in a save dialog, once per choice) or read (chosen in an open dialog). A
// page can thus never name a file of its own choice, such as a company database or the
// settings, nor write again later over a file it wrote once.
#pragma once

#include <filesystem>
#include <set>

#include "tessaly/mutex.h"

namespace tessaly::bridge {

class ChosenFiles {
 public:
  void chosen_for_writing(const std::filesystem::path& file);
  void chosen_for_reading(const std::filesystem::path& file);
  // Whether `file` was chosen for writing; the choice is used up, so the next write of the same
  // file needs the operator's choice again.
  bool take_for_writing(const std::filesystem::path& file);
  bool may_read(const std::filesystem::path& file) const;

 private:
  mutable Mutex mutex_;
  std::set<std::filesystem::path> writable_ GUARDED_BY(mutex_);
  std::set<std::filesystem::path> readable_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::bridge
