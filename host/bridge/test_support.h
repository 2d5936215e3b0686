// Helpers for the bridge's tests: blocking calls. The window and opener doubles are the
// recorders of recorders.h; the temporary folder is tessaly/test_folder.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dispatcher.h"
#include "tessaly/mutex.h"
#include "testing/recorders.h"

namespace tessaly::bridge::testing {

// One answer, with a count of how many times the reply function was called.
struct Answer {
  bool ok = false;
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body); }
};

// Collects the answers of calls made without waiting, and checks each came exactly once.
class AnswerLog {
 public:
  ReplyFn reply_for(std::size_t index);
  void expect(std::size_t calls);  // sizes the log before the calls are made
  // Waits until every expected call has been answered; returns the answers in call order.
  std::vector<Answer> wait();
  int extra_answers() const { return extra_.load(); }

 private:
  Mutex mutex_;
  std::condition_variable done_;
  std::vector<Answer> answers_ GUARDED_BY(mutex_);
  std::vector<int> counts_ GUARDED_BY(mutex_);
  std::size_t answered_ GUARDED_BY(mutex_) = 0;
  std::atomic<int> extra_{0};
};

using bridge::RecordingOpener;
using bridge::RecordingWindow;

// The statements that create the two base tables of a company database, as the interface
// creates them: what a restore requires of a file.
const std::vector<std::string>& company_base_tables();

// Calls and waits for the answer.
Answer call(Dispatcher& dispatcher, std::string_view operation, const nlohmann::json& args,
            std::string_view label = "main");

}  // namespace tessaly::bridge::testing
