/*
 * Keeps the tasks and the wake flag under one lock, which run_all() drops while a task runs, so a
 * running task can push without deadlock.
 */
#include "shell/win32/hand_off_queue.h"

namespace tessaly::shell::win32 {

bool HandOffQueue::push(std::function<void()> task) {
  MutexLock lock(mutex_);
  tasks_.push_back(std::move(task));
  if (wake_pending_) return false;
  wake_pending_ = true;
  return true;
}

void HandOffQueue::wake_failed() {
  MutexLock lock(mutex_);
  wake_pending_ = false;
}

int HandOffQueue::run_all() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      MutexLock lock(mutex_);
      if (tasks_.empty()) {
        // Cleared under the lock that saw the queue empty, so a later push asks for a new wake-up.
        wake_pending_ = false;
        return ran;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++ran;
  }
}

}  // namespace tessaly::shell::win32
