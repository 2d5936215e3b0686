/*
 * Stands in for the window and the URL opener by recording what they are asked to do. Each perform
 * call adds one entry and gets one reply, computed from a simulated maximized flag where the
 * operation asks for it. Each class has its own mutex, shared by its recording and reading
 * methods.
 */
#include "harness/recorder.h"

#include <nlohmann/json.hpp>

namespace tessaly::harness {
namespace {

const char* op_name(bridge::WindowCall::Op op) {
  using Op = bridge::WindowCall::Op;
  switch (op) {
    case Op::kMaximize:
      return "maximize";
    case Op::kMinimize:
      return "minimize";
    case Op::kIsMaximized:
      return "is_maximized";
    case Op::kSetSize:
      return "set_size";
    case Op::kCenter:
      return "center";
    case Op::kClose:
      return "close";
  }
  return "unknown";
}

// Whole sizes are written as integers, as the page sent them.
nlohmann::json pixels(double value) {
  // A value that survives the round trip through an integer has no fraction: 800.0 is written as
  // 800, while 800.5 stays as it is.
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) == value) return whole;
  return value;
}

}  // namespace

void RecordingWindow::perform(const bridge::WindowCall& call, bridge::ReplyFn reply) {
  nlohmann::json entry = {{"op", op_name(call.op)}, {"label", call.label}};
  // The reply is JSON text; only the maximized query replaces this null.
  std::string answer = "null";
  {
    // The flag and the entry change under one lock, so the recorded order explains each maximized
    // answer.
    std::lock_guard lock(mutex_);
    switch (call.op) {
      case bridge::WindowCall::Op::kMaximize:
        maximized_ = true;
        break;
      case bridge::WindowCall::Op::kSetSize:
        maximized_ = false;
        entry["width"] = pixels(call.width);
        entry["height"] = pixels(call.height);
        break;
      case bridge::WindowCall::Op::kIsMaximized:
        answer = maximized_ ? "true" : "false";
        break;
      // Minimize, center and close are recorded but leave the maximized flag alone.
      default:
        break;
    }
    entries_.push_back(std::move(entry));
  }
  // Sent after the lock is released, so a reply handler may call back into this window without
  // deadlock.
  reply(bridge::Reply::value(answer));
}

std::string RecordingWindow::recorded_json() const {
  std::lock_guard lock(mutex_);
  return entries_.dump();
}

std::string RecordingOpener::open(const std::string& url) {
  std::lock_guard lock(mutex_);
  // Repeated addresses are kept, in the order they were opened.
  urls_.push_back(url);
  return {};
}

std::string RecordingOpener::recorded_json() const {
  std::lock_guard lock(mutex_);
  return nlohmann::json(urls_).dump();
}

}  // namespace tessaly::harness
