#include "operation_registry.h"

namespace tessaly::bridge {

bool OperationRegistry::add(std::string name, Operation operation) {
  return operations_.emplace(std::move(name), std::move(operation)).second;
}

const Operation* OperationRegistry::find(std::string_view name) const {
  const auto found = operations_.find(name);
  return found == operations_.end() ? nullptr : &found->second;
}

}  // namespace tessaly::bridge
