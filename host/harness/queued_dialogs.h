// The harness's file dialogs: each one asked for is recorded and answered at once with the next
// path its test queued (POST /__tessaly/dialog-answers), or as cancelled when none is queued.
#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/company_files/file_dialogs.h"
#include "tessaly/mutex.h"

namespace tessaly::harness {

class QueuedDialogs final : public bridge::FileDialogs {
 public:
  void choose(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) override;

  // Adds the answers in a JSON array of paths (a null stands for a cancelled dialog). Answers
  // false, queuing nothing, for any other text.
  bool queue_json(std::string_view answers);
  // JSON array of the dialogs asked for, in order, each with the answer it was given:
  // [{"kind": "save", "title", "suggestedName", "filters", "startFolder", "answer"}].
  std::string recorded_json() const;

 private:
  mutable Mutex mutex_;
  std::deque<std::optional<std::string>> answers_ GUARDED_BY(mutex_);
  nlohmann::json recorded_ GUARDED_BY(mutex_) = nlohmann::json::array();
};

}  // namespace tessaly::harness
