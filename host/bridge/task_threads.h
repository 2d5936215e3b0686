// A queue of tasks served by a fixed set of threads: the bridge's worker pool (several threads)
// and each database connection's own thread (one).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "tessaly/mutex.h"

namespace tessaly::bridge {

class TaskThreads {
 public:
  using Task = std::function<void()>;

  // Starts `count` threads (at least one).
  explicit TaskThreads(std::size_t count);
  // Same as stop().
  ~TaskThreads();
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  // Queues a task; tasks start in the order queued. Returns false, and drops the task, once
  // stop() has begun. Any thread may call it. A task must not throw: an escaping exception is
  // swallowed so that the thread lives on.
  bool post(Task task);

  // Refuses further tasks, lets the threads run every task already queued, then joins them.
  // Calling it again, from any thread but the set's own, waits for the first call to finish and
  // is otherwise harmless.
  void stop();

 private:
  void serve();
  // Polls for a newly queued task for a short while before the thread goes to sleep: statements
  // tend to come in quick succession, and waking a sleeping thread costs more than they do.
  void linger() const;

  Mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_ GUARDED_BY(mutex_);
  std::atomic<std::size_t> queued_{0};  // queue_.size(), readable without the mutex
  bool stopping_ GUARDED_BY(mutex_) = false;
  // Held while joining; the threads themselves are started by the constructor and never change.
  Mutex join_mutex_;
  std::vector<std::thread> threads_ GUARDED_BY(join_mutex_);
};

}  // namespace tessaly::bridge
