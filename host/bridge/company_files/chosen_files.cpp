/*
 * Remembers chosen paths in two sets under one mutex: a permission to write is used up when taken,
 * one to read stays.
 */
#include "company_files/chosen_files.h"

namespace tessaly::bridge {
namespace {

// Works on the text alone, so "a/./b" matches "a/b" without a disk access.
std::filesystem::path normal(const std::filesystem::path& file) { return file.lexically_normal(); }

}  // namespace

void ChosenFiles::chosen_for_writing(const std::filesystem::path& file) {
  const MutexLock lock(mutex_);
  writable_.insert(normal(file));
}

void ChosenFiles::chosen_for_reading(const std::filesystem::path& file) {
  const MutexLock lock(mutex_);
  readable_.insert(normal(file));
}

bool ChosenFiles::take_for_writing(const std::filesystem::path& file) {
  const MutexLock lock(mutex_);
  // Erasing tests and removes under one lock, so one choice allows one taking.
  return writable_.erase(normal(file)) > 0;
}

bool ChosenFiles::may_read(const std::filesystem::path& file) const {
  const MutexLock lock(mutex_);
  return readable_.contains(normal(file));
}

}  // namespace tessaly::bridge
