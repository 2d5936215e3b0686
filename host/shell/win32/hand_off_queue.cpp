#include "shell/win32/hand_off_queue.h"

namespace tessaly::shell::win32 {

bool HandOffQueue::push(std::function<void()> task) {
  MutexLock lock(mutex_);
  tasks_.push_back(std::move(task));
  return tasks_.size() == 1;
}

int HandOffQueue::run_all() {
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      MutexLock lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++ran;
  }
}

}  // namespace tessaly::shell::win32
