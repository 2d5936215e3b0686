#include "test_support.h"

#include <random>

namespace tessaly::bridge::testing {

TempFolder::TempFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("tessaly-bridge-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void AnswerLog::expect(std::size_t calls) {
  const MutexLock lock(mutex_);
  answers_.resize(calls);
  counts_.resize(calls);
}

ReplyFn AnswerLog::reply_for(std::size_t index) {
  return [this, index](Reply reply) {
    const MutexLock lock(mutex_);
    if (counts_[index]++ > 0) {
      ++extra_;
      return;
    }
    answers_[index] = Answer{reply.ok, std::move(reply.body)};
    if (++answered_ == answers_.size()) done_.notify_all();
  };
}

std::vector<Answer> AnswerLog::wait() {
  MutexLock lock(mutex_);
  while (answered_ != answers_.size()) lock.wait(done_);
  return answers_;
}

Answer call(Dispatcher& dispatcher, std::string_view operation, const nlohmann::json& args,
            std::string_view label) {
  AnswerLog log;
  log.expect(1);
  dispatcher.call(label, operation, args.dump(), log.reply_for(0));
  return log.wait().front();
}

void RecordingWindow::perform(const WindowCall& call, ReplyFn reply) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    if (call.op == WindowCall::Op::kMaximize) maximized = true;
    if (call.op == WindowCall::Op::kSetSize) maximized = false;
  }
  if (call.op == WindowCall::Op::kIsMaximized) {
    reply(Reply::value(maximized ? "true" : "false"));
  } else {
    reply(Reply::value("null"));
  }
}

std::vector<WindowCall> RecordingWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::string RecordingOpener::open(const std::string& url) {
  std::lock_guard lock(mutex_);
  opened_.push_back(url);
  return {};
}

std::vector<std::string> RecordingOpener::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace tessaly::bridge::testing
