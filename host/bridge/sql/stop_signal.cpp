#include "stop_signal.h"

#include <thread>

#include "statement_limits.h"

namespace tessaly::bridge::sql {
namespace {
constexpr std::chrono::milliseconds kLockPoll{5};
}  // namespace

void StopSignal::watch(sqlite3* db) const {
  auto* self = const_cast<StopSignal*>(this);  // SQLite's handlers take a plain pointer
  sqlite3_progress_handler(db, kStepsBeforeStop, on_progress, self);
  sqlite3_busy_handler(db, on_busy, self);
}

// Answers nonzero to stop the running statement: at shutdown, or for the limits of the
// connection's thread (statement_limits.h).
int StopSignal::on_progress(void* signal) {
  return static_cast<const StopSignal*>(signal)->raised() || stop_requested() ? 1 : 0;
}

// Answers nonzero to try the lock again, zero to give up with "database is locked".
int StopSignal::on_busy(void* signal, int tries) {
  const auto& self = *static_cast<const StopSignal*>(signal);
  if (self.raised() || kLockPoll * tries >= self.lock_timeout_) return 0;
  std::this_thread::sleep_for(kLockPoll);
  return 1;
}

}  // namespace tessaly::bridge::sql
