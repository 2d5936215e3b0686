#include "window_operations.h"

#include <string>

#include "allow_list.h"
#include "arguments.h"

namespace tessaly::bridge {
namespace {

// The largest window side a page may ask for, far beyond any screen. Checked while the size is
// still the page's double, so that no window shell ever converts a size outside the range of
// its integers.
constexpr int kMaxWindowSide = 100'000;

// Message texts of the window group.
std::string unknown_window(std::string_view label) {
  return "window not found: " + std::string(label);
}
std::string invalid_size(std::string_view operation) {
  return "invalid args `value` for command " + std::string(operation) +
         ": expected {\"Logical\": {\"width\": number, \"height\": number}} with sizes above 0 "
         "and at most " +
         std::to_string(kMaxWindowSide) + " logical pixels";
}

struct WindowCommand {
  std::string_view command;
  WindowCall::Op op;
};

constexpr WindowCommand kCommands[] = {
    {"maximize", WindowCall::Op::kMaximize},
    {"minimize", WindowCall::Op::kMinimize},
    {"is_maximized", WindowCall::Op::kIsMaximized},
    {"set_size", WindowCall::Op::kSetSize},
    {"center", WindowCall::Op::kCenter},
    {"close", WindowCall::Op::kClose},
};

// Reads value.Logical.width and .height into the call.
bool read_logical_size(const Arguments& args, WindowCall& call) {
  const auto value = args.object("value");
  if (!value) return false;
  const auto logical = args.nested(*value.value()).object("Logical");
  if (!logical) return false;
  const Arguments size = args.nested(*logical.value());
  const auto width = size.number("width");
  const auto height = size.number("height");
  const auto fits = [](const Result<double>& side) {
    return side && side.value() > 0 && side.value() <= kMaxWindowSide;
  };
  if (!fits(width) || !fits(height)) return false;
  call.width = width.value();
  call.height = height.value();
  return true;
}

void perform(WindowOperations& window, WindowCall::Op op, const OperationCall& call) {
  const Arguments args(call.operation, call.args);
  const auto label = args.text("label");
  if (!label) return call.responder.error(label.message());
  if (label.value() != kMainWindowLabel) return call.responder.error(unknown_window(label.value()));

  WindowCall window_call{op, label.value()};
  if (op == WindowCall::Op::kSetSize && !read_logical_size(args, window_call)) {
    return call.responder.error(invalid_size(call.operation));
  }
  window.perform(window_call, call.responder.as_reply_fn());
}

}  // namespace

bool register_window_operations(OperationRegistry& registry, WindowOperations& window) {
  bool added = true;
  for (const auto& command : kCommands) {
    const auto op = command.op;
    added &= registry.add(operation_name(OperationGroup::kWindow, command.command),
                          [&window, op](const OperationCall& call) { perform(window, op, call); });
  }
  return added;
}

}  // namespace tessaly::bridge
