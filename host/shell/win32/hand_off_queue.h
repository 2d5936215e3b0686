// Tasks handed to the window thread from any thread. The window thread is woken by one posted
// window message per batch: push() answers true only for the task that found the queue empty,
// and the window thread then runs every task queued, in the order they were pushed.
#pragma once

#include <deque>
#include <functional>

#include "tessaly/mutex.h"

namespace tessaly::shell::win32 {

class HandOffQueue {
 public:
  // Queues a task. Answers true when the queue was empty, so the caller posts the wake-up.
  bool push(std::function<void()> task);
  // Runs the queued tasks in order, including any pushed while they run; answers how many ran.
  // On the window thread only.
  int run_all();

 private:
  Mutex mutex_;
  std::deque<std::function<void()>> tasks_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::shell::win32
