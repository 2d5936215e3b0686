// A mutex and a scoped lock that clang's thread-safety analysis understands (std::mutex and
// std::lock_guard carry no annotations in libstdc++). Members a Mutex protects are declared
// GUARDED_BY(that mutex); see thread_annotations.h.
#pragma once

#include <condition_variable>
#include <mutex>

#include "tessaly/thread_annotations.h"

namespace tessaly {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex from construction to destruction.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~MutexLock() RELEASE() {}  // NOLINT(modernize-use-equals-default): the attribute needs a body
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Lets the mutex go until `condition` is notified (or the thread wakes spuriously), then holds
  // it again. Callers re-check what they wait for in a loop:
  //   while (!ready_) lock.wait(changed_);
  void wait(std::condition_variable& condition) { condition.wait(lock_); }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace tessaly
