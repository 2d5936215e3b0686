// What the harness does instead of acting on a window or opening a browser: it records.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"

namespace tessaly::harness {

// Records window operations in the order they arrive and keeps a pretend maximized state:
// maximize sets it, set_size clears it. Replies at once. Thread-safe.
class RecordingWindow final : public bridge::WindowOperations {
 public:
  void perform(const bridge::WindowCall& call, bridge::ReplyFn reply) override;
  // JSON array text, e.g. [{"op":"maximize","label":"main"}].
  std::string recorded_json() const;

 private:
  mutable std::mutex mutex_;
  nlohmann::json entries_ = nlohmann::json::array();
  bool maximized_ = false;
};

// Records the addresses it is asked to open. Thread-safe.
class RecordingOpener final : public bridge::UrlOpener {
 public:
  std::string open(const std::string& url) override;
  std::string recorded_json() const;  // JSON array of texts

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
};

}  // namespace tessaly::harness
