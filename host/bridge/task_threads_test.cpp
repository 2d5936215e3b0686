/*
 * Pins down two promises of TaskThreads: a single thread runs tasks in the order posted, with
 * stop() returning only after the queued ones have run, and a task that throws leaves the later
 * ones to run.
 */
#include "task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tessaly::bridge {
namespace {

TEST(TaskThreads, OneThreadRunsTasksInOrderAndStopFinishesTheQueue) {
  std::vector<int> ran;  // touched only by the one thread, read after stop()
  TaskThreads thread(1);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(thread.post([&ran, i] { ran.push_back(i); }));
  thread.stop();
  ASSERT_EQ(ran.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);

  EXPECT_FALSE(thread.post([&ran] { ran.push_back(-1); }));
  thread.stop();  // a second stop is harmless
  EXPECT_EQ(ran.size(), 500u);
}

TEST(TaskThreads, AThrowingTaskDoesNotEndItsThread) {
  std::atomic<int> ran{0};
  TaskThreads threads(2);
  threads.post([] { throw std::runtime_error("task failure"); });
  // Atomic because two threads may increment the counter at once.
  for (int i = 0; i < 10; ++i) threads.post([&ran] { ++ran; });
  threads.stop();
  EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace tessaly::bridge
