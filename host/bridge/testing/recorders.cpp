/*
 * Keeps what the window and the address opener are asked to do, each recorder under its own mutex,
 * and hands out copies of it as values or as JSON text.
 */
#include "recorders.h"

namespace tessaly::bridge {

void RecordingWindow::perform(const WindowCall& call, ReplyFn reply) {
  bool maximized = false;
  {
    const MutexLock lock(mutex_);
    calls_.push_back(call);
    if (call.op == WindowOp::kMaximize) maximized_ = true;
    if (call.op == WindowOp::kSetSize) maximized_ = false;
    // Copied out so that the reply runs after the lock is released; a reply function that calls
    // back into this recorder would otherwise block on its own thread's lock.
    maximized = maximized_;
  }
  switch (window_operation(call.op).answer) {
    case WindowAnswer::kNull:
      return reply(Reply::value("null"));
    case WindowAnswer::kBool:  // the pretend state answers is_maximized; other queries false
      return reply(Reply::value(call.op == WindowOp::kIsMaximized && maximized ? "true" : "false"));
  }
}

std::vector<WindowCall> RecordingWindow::calls() const {
  const MutexLock lock(mutex_);
  return calls_;
}

std::string RecordingWindow::recorded_json() const {
  nlohmann::json entries = nlohmann::json::array();
  // Works on the copy from calls(), so no lock is held while the JSON is built.
  for (const auto& call : calls()) entries.push_back(recorded_window_call(call));
  return entries.dump();
}

std::string RecordingOpener::open(const std::string& url) {
  const MutexLock lock(mutex_);
  urls_.push_back(url);
  return {};
}

std::vector<std::string> RecordingOpener::opened() const {
  const MutexLock lock(mutex_);
  return urls_;
}

std::string RecordingOpener::recorded_json() const { return nlohmann::json(opened()).dump(); }

}  // namespace tessaly::bridge
