// What stops a statement early on a connection's thread, besides the host's shutdown
// (StopSignal, whose progress handler asks stop_requested()):
// - the time limit of the page's call: a statement that runs on without end (a recursive view or
//   trigger in a restored file, or any other cause) fails once the call has run for its limit;
// - the connection being closed so that its file can be replaced: what is queued still gets its
//   answer, quickly, instead of holding the replacement up for as long as it would run.
// Either way the statement stops within StopSignal::kStepsBeforeStop more steps, and the call
// rolls back as for any failure.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace tessaly::bridge::sql {

// While it lives, the statements this thread runs stop once `limit` has passed since it began.
// Scopes do not nest.
class CallTimeLimit {
 public:
  explicit CallTimeLimit(std::chrono::milliseconds limit);
  ~CallTimeLimit();
  CallTimeLimit(const CallTimeLimit&) = delete;
  CallTimeLimit& operator=(const CallTimeLimit&) = delete;

  // Whether a statement was stopped because the limit had passed.
  bool exceeded() const { return exceeded_; }
  // The message for a call stopped by its limit.
  std::string message() const;

 private:
  friend bool stop_requested();
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point deadline_;
  bool exceeded_ = false;
};

// Makes `stopping` the flag of the connection this thread serves: while it is set, every
// statement run here stops early. Call on the connection's thread before its first statement;
// the flag must outlive the thread.
void serve_connection(const std::atomic<bool>& stopping);

// Whether the statement running on this thread should stop now (connection closing, or the
// call's time limit passed; the latter is then recorded on the call's CallTimeLimit).
bool stop_requested();

}  // namespace tessaly::bridge::sql
