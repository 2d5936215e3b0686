// What the test harness and the tests have instead of a window and the system's address handler:
// recorders. One of each, shared by tessaly-harness, the bridge's tests and the fuzz targets.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dispatcher.h"
#include "tessaly/mutex.h"
#include "window_operations.h"

namespace tessaly::bridge {

// Records window operations in the order they arrive and keeps a pretend maximized state:
// maximize sets it, set_size clears it, is_maximized answers it. Every other operation answers
// as its row in kWindowOperations says. Replies at once, on the caller's thread. Thread-safe.
class RecordingWindow final : public WindowOperations {
 public:
  void perform(const WindowCall& call, ReplyFn reply) override;
  std::vector<WindowCall> calls() const;
  // JSON array text of recorded_window_call for each call, e.g. [{"label":"main","op":"maximize"}].
  std::string recorded_json() const;

 private:
  mutable Mutex mutex_;
  std::vector<WindowCall> calls_ GUARDED_BY(mutex_);
  bool maximized_ GUARDED_BY(mutex_) = false;
};

// Records the addresses it is asked to open. Thread-safe.
class RecordingOpener final : public UrlOpener {
 public:
  std::string open(const std::string& url) override;
  std::vector<std::string> opened() const;
  std::string recorded_json() const;  // JSON array of texts

 private:
  mutable Mutex mutex_;
  std::vector<std::string> urls_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::bridge
