// Tasks handed to the window thread from any thread. The window thread is woken by one posted
// window message per batch: push() answers true only for the task that found no wake-up under
// way, and the window thread then runs every task queued, in the order they were pushed. A
// wake-up that could not be posted is given back (wake_failed), so the next push posts again.
#pragma once

#include <deque>
#include <functional>

#include "tessaly/mutex.h"

namespace tessaly::shell::win32 {

class HandOffQueue {
 public:
  // Queues a task. Answers true when no wake-up is under way, so the caller posts one.
  bool push(std::function<void()> task);
  // The wake-up push() asked for could not be posted: the next push() asks again.
  void wake_failed();
  // Runs the queued tasks in order, including any pushed while they run; answers how many ran.
  // On the window thread only.
  int run_all();

 private:
  Mutex mutex_;
  std::deque<std::function<void()>> tasks_ GUARDED_BY(mutex_);
  bool wake_pending_ GUARDED_BY(mutex_) = false;
};

}  // namespace tessaly::shell::win32
