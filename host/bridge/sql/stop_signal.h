// Stopping the statements of every open database at once, for shutting down.
//
// Each database the SQL bridge opens is watched by the bridge's StopSignal. Once it is raised, a
// statement that is running, or that starts later, stops within kStepsBeforeStop more virtual
// machine steps and fails with SQLite's "interrupted"; a statement shorter than that, such as a
// single-row INSERT, still completes. A statement waiting for another process's lock gives up at
// once. Nothing a page sent can then keep a connection's thread, and so the process, alive.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>

namespace tessaly::bridge::sql {

class StopSignal {
 public:
  static constexpr int kStepsBeforeStop = 1000;

  // Until the signal is raised, a statement finding its database locked by another process
  // waits up to lock_timeout for the lock.
  explicit StopSignal(std::chrono::milliseconds lock_timeout) : lock_timeout_(lock_timeout) {}
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Raises the signal; it stays raised. Any thread.
  void raise() { raised_.store(true, std::memory_order_relaxed); }
  bool raised() const { return raised_.load(std::memory_order_relaxed); }

  // Puts db under watch (its progress and busy handlers). Call before any other thread uses db;
  // the signal must outlive db.
  void watch(sqlite3* db) const;

 private:
  static int on_progress(void* signal);
  static int on_busy(void* signal, int tries);

  const std::chrono::milliseconds lock_timeout_;
  std::atomic<bool> raised_{false};
};

}  // namespace tessaly::bridge::sql
