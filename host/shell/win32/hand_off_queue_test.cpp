#include "shell/win32/hand_off_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tessaly::shell::win32 {
namespace {

TEST(HandOffQueue, OneWakeUpPerBatchAndTasksInOrder) {
  HandOffQueue queue;
  std::vector<int> ran;
  EXPECT_TRUE(queue.push([&] { ran.push_back(1); }));
  EXPECT_FALSE(queue.push([&] { ran.push_back(2); }));
  // A task queued by a running task runs in the same batch, after the others.
  EXPECT_FALSE(queue.push([&] {
    queue.push([&] { ran.push_back(4); });
    ran.push_back(3);
  }));
  EXPECT_EQ(queue.run_all(), 4);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(queue.run_all(), 0);
  EXPECT_TRUE(queue.push([] {}));
}

TEST(HandOffQueue, AWakeUpThatCouldNotBePostedIsAskedForAgain) {
  HandOffQueue queue;
  int ran = 0;
  EXPECT_TRUE(queue.push([&] { ++ran; }));
  EXPECT_FALSE(queue.push([&] { ++ran; }));
  queue.wake_failed();
  // Without the retry the two tasks would wait for a wake-up nobody posts.
  EXPECT_TRUE(queue.push([&] { ++ran; }));
  EXPECT_FALSE(queue.push([&] { ++ran; }));
  EXPECT_EQ(queue.run_all(), 4);
  EXPECT_EQ(ran, 4);
}

TEST(HandOffQueue, NoTaskIsLostBetweenThreadsAndEachThreadKeepsItsOrder) {
  constexpr int kThreads = 4;
  constexpr int kTasks = 2000;
  HandOffQueue queue;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> wake_ups{0};
  std::atomic<bool> producing{true};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kTasks; ++i) {
        if (queue.push([&seen, t, i] { seen[t].push_back(i); })) ++wake_ups;
      }
    });
  }
  int ran = 0;
  std::thread stopper([&] {
    for (auto& p : producers) p.join();
    producing = false;
  });
  // The window thread: drains whenever woken, until the producers are done and it is empty.
  while (producing || ran < kThreads * kTasks) ran += queue.run_all();
  stopper.join();
  EXPECT_EQ(ran, kThreads * kTasks);
  EXPECT_GE(wake_ups.load(), 1);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(order[i], i);
  }
}

}  // namespace
}  // namespace tessaly::shell::win32
