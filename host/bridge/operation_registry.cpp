/*
 * Keeps operations under their full names, built from group and command; the first one stored
 * under a name stays, and a later one is turned away with false.
 */
#include "operation_registry.h"

namespace tessaly::bridge {

bool OperationRegistry::add(OperationGroup group, std::string_view command, Operation operation) {
  return operations_.emplace(operation_name(group, command), Entry{group, std::move(operation)})
      .second;
}

bool OperationRegistry::add_group(OperationGroup group,
                                  std::initializer_list<GroupOperation> rows) {
  bool added = true;
  // Uses &= and not &&, so that a taken name does not keep the rows after it from being added.
  for (const auto& row : rows) added &= add(group, row.command, row.run);
  return added;
}

const Operation* OperationRegistry::find(std::string_view name) const {
  const auto found = operations_.find(name);
  return found == operations_.end() ? nullptr : &found->second.run;
}

std::vector<OfferedOperation> OperationRegistry::offered() const {
  std::vector<OfferedOperation> offered;
  offered.reserve(operations_.size());
  for (const auto& [name, entry] : operations_) offered.push_back({name, entry.group});
  return offered;
}

}  // namespace tessaly::bridge
