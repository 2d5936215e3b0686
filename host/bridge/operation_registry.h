// The named operations the host offers. Filled while the dispatcher is built, read-only after,
// so lookups need no lock.
//
// Each operation group registers itself from one table of its own: a row per command with what
// runs it (add_group below; the window group's table is kWindowOperations in
// window_operations.h). What the registry holds is what the allow-list admits for the main window
// (allow_list.h), so adding an operation to a group is adding its row: no second list to keep.
// A new group: a value of OperationGroup with its name (allow_list.*), a table and a register_...
// function beside it, called from the Dispatcher's constructor.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "allow_list.h"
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

// One row of a group's table.
struct GroupOperation {
  std::string_view command;
  Operation run;
};

// An operation that runs handler(group, call), with the group (a struct of references to what
// its operations use) copied into it.
template <typename Group>
Operation with_group(const Group& group, void (*handler)(const Group&, const OperationCall&)) {
  return [group, handler](const OperationCall& call) { handler(group, call); };
}

// An operation the registry holds, as the host's introspection lists it.
struct OfferedOperation {
  std::string name;  // operation_name(group, command)
  OperationGroup group;
};

// Every name it holds is a group's: operation_name(group, command).
class OperationRegistry {
 public:
  // Adds each row of a group's table as operation_name(group, command). Returns false when a
  // name was taken (the other rows are still added, the earlier operation kept).
  bool add_group(OperationGroup group, std::initializer_list<GroupOperation> rows);
  // Adds one row, for tables whose rows name their groups (the window table).
  bool add(OperationGroup group, std::string_view command, Operation operation);
  // The operation registered under name, or nullptr.
  const Operation* find(std::string_view name) const;
  // Every operation held, in name order.
  std::vector<OfferedOperation> offered() const;

 private:
  struct Entry {
    OperationGroup group;
    Operation run;
  };
  std::map<std::string, Entry, std::less<>> operations_;
};

}  // namespace tessaly::bridge
