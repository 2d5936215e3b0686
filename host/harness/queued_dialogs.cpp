/*
 * Answers file dialogs from a queue instead of showing them. A test fills the queue through
 * queue_json, choose takes one entry per dialog and records the request with its answer, and
 * recorded_json returns that record. One mutex guards the queue and the record, so the calls may
 * come from different threads.
 */
#include "harness/queued_dialogs.h"

namespace tessaly::harness {

void QueuedDialogs::choose(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) {
  // Stays empty both for a queued null and for an empty queue; either way the record shows null
  // and the dialog counts as cancelled.
  std::optional<std::string> answer;
  {
    // Taking the answer and recording it under one lock keeps the record in the order the answers
    // were used. The lock ends before chosen runs, so the callback may call this object again
    // without deadlock.
    const MutexLock lock(mutex_);
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    nlohmann::json filters = nlohmann::json::array();
    for (const auto& filter : request.filters) {
      filters.push_back({{"name", filter.name}, {"extensions", filter.endings}});
    }
    const bool saving = request.kind == bridge::FileDialogRequest::Kind::kSave;
    recorded_.push_back({{"kind", saving ? "save" : "open"},
                         {"title", request.title},
                         {"suggestedName", request.suggested_name},
                         {"filters", std::move(filters)},
                         {"startFolder", request.start_folder.string()},
                         {"answer", answer ? nlohmann::json(*answer) : nlohmann::json()}});
  }
  if (answer) {
    chosen(std::filesystem::path(*answer));
  } else {
    chosen(std::nullopt);
  }
}

bool QueuedDialogs::queue_json(std::string_view answers) {
  // With exceptions off, malformed text gives a discarded value, which is not an array and is
  // refused below.
  const auto parsed = nlohmann::json::parse(answers, nullptr, false);
  if (!parsed.is_array()) return false;
  // Checks every element before queuing, so ["/a", 5] adds nothing.
  for (const auto& answer : parsed) {
    if (!answer.is_string() && !answer.is_null()) return false;
  }
  const MutexLock lock(mutex_);
  for (const auto& answer : parsed) {
    answers_.push_back(answer.is_string() ? std::optional(answer.get<std::string>())
                                          : std::nullopt);
  }
  return true;
}

std::string QueuedDialogs::recorded_json() const {
  const MutexLock lock(mutex_);
  // Invalid UTF-8, possible in a path, is replaced; the default handler would throw.
  return recorded_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessaly::harness
