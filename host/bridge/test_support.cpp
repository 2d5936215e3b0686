/*
 * Turns the dispatcher's reply functions into something a test can wait on. expect() sizes the
 * log, reply_for() makes the function that fills one slot, and wait() sleeps until the slots are
 * full. expect() must come first, since a reply indexes the vectors without a bounds check.
 */
#include "test_support.h"

namespace tessaly::bridge::testing {

void AnswerLog::expect(std::size_t calls) {
  const MutexLock lock(mutex_);
  answers_.resize(calls);
  counts_.resize(calls);
}

ReplyFn AnswerLog::reply_for(std::size_t index) {
  return [this, index](Reply reply) {
    const MutexLock lock(mutex_);
    // Only the first reply fills the slot and counts as an answer, so a duplicate cannot release
    // wait() early.
    if (counts_[index]++ > 0) {
      ++extra_;
      return;
    }
    answers_[index] = Answer{reply.ok, std::move(reply.body)};
    // Notifies with the mutex still held: the waiter cannot return, and call() cannot destroy its
    // local log, before notify_all is done.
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
  dispatcher.call(label, operation, args, log.reply_for(0));
  return log.wait().front();
}

const std::vector<std::string>& company_base_tables() {
  static const std::vector<std::string> statements = {
      "CREATE TABLE \"PRINT_CONFIG\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"cid\" TEXT, "
      "\"configName\" TEXT, \"configType\" TEXT, \"w\" INTEGER, \"h\" INTEGER, \"bg\" TEXT, "
      "\"createOn\" INTEGER, \"modifyOn\" INTEGER, \"updateOn\" INTEGER, \"isActive\" TEXT)",
      "CREATE TABLE \"PRINT_CONFIG_COMPONENTS\" (\"id\" TEXT PRIMARY KEY NOT NULL , \"cid\" "
      "TEXT, \"confId\" TEXT, \"type\" TEXT, \"cname\" TEXT, \"content\" TEXT, \"x\" INTEGER, "
      "\"y\" INTEGER, \"w\" INTEGER, \"size\" INTEGER, \"color\" TEXT, \"font\" TEXT, "
      "\"show\" TEXT, \"label\" TEXT, \"createOn\" INTEGER, \"modifyOn\" INTEGER, "
      "\"updateOn\" INTEGER, \"isActive\" TEXT)",
  };
  return statements;
}

}  // namespace tessaly::bridge::testing
