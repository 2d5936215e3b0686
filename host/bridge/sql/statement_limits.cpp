/*
 * Decides from two thread-local pointers whether the running statement should stop; the progress
 * handler polls stop_requested() for it. A CallTimeLimit must live on the thread that runs the
 * statements, and its deadline counts from construction.
 */
#include "statement_limits.h"

namespace tessaly::bridge::sql {
namespace {

thread_local CallTimeLimit* current_limit = nullptr;
thread_local const std::atomic<bool>* connection_stopping = nullptr;

}  // namespace

CallTimeLimit::CallTimeLimit(std::chrono::milliseconds limit)
    : limit_(limit), deadline_(std::chrono::steady_clock::now() + limit) {
  current_limit = this;
}

CallTimeLimit::~CallTimeLimit() { current_limit = nullptr; }

std::string CallTimeLimit::message() const {
  const auto seconds = std::chrono::duration<double>(limit_).count();
  std::string shown = std::to_string(seconds);
  // 1500 ms gives "1.500000", cut to "1.5"; 30000 ms is cut to "30.", and the next line drops the
  // point.
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.ends_with('.')) shown.pop_back();
  return "The statement ran longer than " + shown +
         " seconds and was stopped; nothing of the call was kept";
}

void serve_connection(const std::atomic<bool>& stopping) { connection_stopping = &stopping; }

bool stop_requested() {
  // Asked first, so a closing connection is not recorded as a passed limit.
  if (connection_stopping != nullptr && connection_stopping->load(std::memory_order_relaxed)) {
    return true;
  }
  CallTimeLimit* const limit = current_limit;
  if (limit == nullptr || std::chrono::steady_clock::now() < limit->deadline_) return false;
  limit->exceeded_ = true;
  return true;
}

}  // namespace tessaly::bridge::sql
