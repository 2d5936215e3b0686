// The named operations the host offers. Filled while the dispatcher is built, read-only after,
// so lookups need no lock.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "responder.h"

namespace tessaly::bridge {

// One call as an operation sees it: its arguments (a JSON object) and where to answer.
struct OperationCall {
  std::string_view operation;
  std::string_view window_label;
  const nlohmann::json& args;
  Responder responder;
};

// Runs on the caller's thread and must not block on a database or the window: it answers
// through call.responder, now or later, from any thread.
using Operation = std::function<void(const OperationCall& call)>;

class OperationRegistry {
 public:
  // Adds an operation. Returns false, and keeps the earlier one, when the name is taken.
  bool add(std::string name, Operation operation);
  // The operation registered under name, or nullptr.
  const Operation* find(std::string_view name) const;

 private:
  std::map<std::string, Operation, std::less<>> operations_;
};

}  // namespace tessaly::bridge
