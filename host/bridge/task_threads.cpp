/*
 * Runs posted tasks on a fixed set of threads that share one queue under mutex_. post() adds at
 * the back, serve() takes from the front, and stop() closes the queue, then joins the threads as
 * they finish draining it.
 */
#include "task_threads.h"

#include <chrono>

namespace tessaly::bridge {
namespace {
constexpr auto kLinger = std::chrono::microseconds(50);
}  // namespace

TaskThreads::TaskThreads(std::size_t count) {
  if (count == 0) count = 1;
  const MutexLock lock(join_mutex_);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { serve(); });
}

TaskThreads::~TaskThreads() { stop(); }

bool TaskThreads::post(Task task) {
  {
    const MutexLock lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(task));
    queued_.store(queue_.size(), std::memory_order_release);
  }
  wake_.notify_one();
  return true;
}

void TaskThreads::stop() {
  {
    const MutexLock lock(mutex_);
    // Set under the mutex, so a thread between its check and its wait cannot miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  const MutexLock join_lock(join_mutex_);
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void TaskThreads::linger() const {
  const auto until = std::chrono::steady_clock::now() + kLinger;
  // The count is only a hint here: serve() looks at the queue again under the mutex.
  while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
  }
}

void TaskThreads::serve() {
  for (;;) {
    Task task;
    linger();
    {
      MutexLock lock(mutex_);
      while (!stopping_ && queue_.empty()) lock.wait(wake_);
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_release);
    }
    try {
      // Runs with mutex_ released, so tasks can overlap and may post more.
      task();
    } catch (...) {
      // Tasks answer their own failures; nothing may end the thread.
    }
  }
}

}  // namespace tessaly::bridge
