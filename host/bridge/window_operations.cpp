/*
 * Turns a page's call into a checked WindowCall and hands it to the window. Registration gives
 * each table row a handler; the handler has read_call read the arguments that the row's kind asks
 * for, then either answers with the error message or passes the call on to perform() along with
 * the reply function. The recorders use the same table in the other direction, to write a call
 * back as JSON.
 */
#include "window_operations.h"

#include <cstdint>
#include <string>

#include "arguments.h"
#include "utf8_path.h"

namespace tessaly::bridge {
namespace {

// Message texts of the window operations.
std::string unknown_window(std::string_view label) {
  return "window not found: " + std::string(label);
}
std::string invalid_size(std::string_view operation) {
  return "invalid args `value` for command " + std::string(operation) +
         ": expected {\"Logical\": {\"width\": number, \"height\": number}} with sizes above 0 "
         "and at most " +
         std::to_string(kMaxWindowSide) + " logical pixels";
}
std::string invalid_paper(std::string_view operation) {
  return "invalid args for command " + std::string(operation) +
         ": expected {\"widthMm\": number, \"heightMm\": number} with sizes above 0 and at most " +
         std::to_string(static_cast<int>(kMaxPaperSideMm)) + " millimetres";
}

bool within(const Result<double>& side, double largest) {
  // A failed read counts as out of range, and so do 0 and NaN. The limit itself is allowed: for a
  // window side 100000 passes and 100000.5 does not.
  return side && side.value() > 0 && side.value() <= largest;
}

// The label argument, which must name the main window. Fails with the message to answer.
Result<std::string> read_label(const Arguments& args) {
  auto label = args.text("label");
  if (!label) return label;
  if (label.value() != kMainWindowLabel)
    return Result<std::string>::fail(unknown_window(label.value()));
  return label;
}

// Reads value.Logical.width and .height into the call.
bool read_logical_size(const Arguments& args, WindowCall& call) {
  const auto value = args.object("value");
  if (!value) return false;
  const auto logical = args.nested(*value.value()).object("Logical");
  if (!logical) return false;
  const Arguments size = args.nested(*logical.value());
  const auto width = size.number("width");
  const auto height = size.number("height");
  // Both sides are checked before either is stored, so a refused size leaves the call as it was.
  if (!within(width, kMaxWindowSide) || !within(height, kMaxWindowSide)) return false;
  call.width = width.value();
  call.height = height.value();
  return true;
}

bool read_paper_size(const Arguments& args, WindowCall& call) {
  const auto width = args.number("widthMm");
  const auto height = args.number("heightMm");
  if (!within(width, kMaxPaperSideMm) || !within(height, kMaxPaperSideMm)) return false;
  call.paper = PaperSize{width.value(), height.value()};
  return true;
}

std::string no_chosen_files(std::string_view operation) {
  return "command " + std::string(operation) + " cannot write files in this host";
}

// The call the page asked for, or the message to answer it with.
Result<WindowCall> read_call(const WindowOperation& row, const OperationCall& call,
                             const ChosenTarget& target) {
  using R = Result<WindowCall>;
  const Arguments args(call.operation, call.args);
  // Starts with the calling page's own window; the kinds that carry a label replace it below, the
  // others keep it.
  WindowCall window_call{row.op, std::string(call.window_label)};
  switch (row.args) {
    case WindowArgs::kLabel:
    case WindowArgs::kLabelAndSize: {
      auto label = read_label(args);
      if (!label) return R::fail(label.message());
      window_call.label = std::move(label.value());
      if (row.args == WindowArgs::kLabelAndSize && !read_logical_size(args, window_call)) {
        return R::fail(invalid_size(call.operation));
      }
      break;
    }
    case WindowArgs::kPaperSize:
      if (!read_paper_size(args, window_call)) return R::fail(invalid_paper(call.operation));
      break;
    case WindowArgs::kNone:
      break;
    case WindowArgs::kChosenFile: {
      auto path = args.text("path");
      if (!path) return R::fail(path.message());
      // Checked before target() is asked, because asking uses up the operator's choice: a call
      // with a bad paper size leaves that choice unspent.
      if (!read_paper_size(args, window_call)) return R::fail(invalid_paper(call.operation));
      // An empty std::function throws when called, so a missing target is answered with a message
      // first.
      if (!target) return R::fail(no_chosen_files(call.operation));
      auto file = target(path.value());
      if (!file) return R::fail(file.message());
      window_call.file = std::move(file.value());
      break;
    }
  }
  return R::ok(std::move(window_call));
}

// Whole sizes are written as integers, as the page sent them.
nlohmann::json number(double value) {
  // The cast is defined only for values that fit in 64 bits, which the limits applied in read_call
  // ensure. 1024.0 survives the round trip and is written as 1024; 600.5 is cut to 600, differs,
  // and stays a double.
  const auto whole = static_cast<std::int64_t>(value);
  if (static_cast<double>(whole) == value) return whole;
  return value;
}

}  // namespace

const WindowOperation& window_operation(WindowOp op) {
  // Searches by value instead of indexing, so the rows need not follow the order of the enum.
  for (const auto& row : kWindowOperations) {
    if (row.op == op) return row;
  }
  return kWindowOperations[0];  // unreachable: every WindowOp has a row (window_operations_test)
}

nlohmann::json recorded_window_call(const WindowCall& call) {
  const WindowOperation& row = window_operation(call.op);
  nlohmann::json entry = {{"op", row.command}, {"label", call.label}};
  // Branches on the same argument kinds as read_call, so a new kind needs a case in both.
  switch (row.args) {
    case WindowArgs::kLabel:
    case WindowArgs::kNone:
      break;
    case WindowArgs::kLabelAndSize:
      entry["width"] = number(call.width);
      entry["height"] = number(call.height);
      break;
    case WindowArgs::kPaperSize:
      entry["widthMm"] = number(call.paper.width_mm);
      entry["heightMm"] = number(call.paper.height_mm);
      break;
    case WindowArgs::kChosenFile:
      // Converted to UTF-8 explicitly, since dump() throws on text in another encoding.
      entry["path"] = utf8_text(call.file);
      entry["widthMm"] = number(call.paper.width_mm);
      entry["heightMm"] = number(call.paper.height_mm);
      break;
  }
  return entry;
}

bool register_window_operations(OperationRegistry& registry, WindowOperations& window,
                                const ChosenTarget& target) {
  bool added = true;
  for (const auto& row : kWindowOperations) {
    // The handler outlives this function. The row may be held by reference because the table is
    // static, and the window because it must outlive the registry, but target is copied since the
    // default argument is a temporary. &= does not short-circuit, so the remaining rows are still
    // registered after a name was taken.
    added &=
        registry.add(row.group, row.command, [&window, &row, target](const OperationCall& call) {
          auto window_call = read_call(row, call, target);
          if (!window_call) return call.responder.error(window_call.message());
          window.perform(window_call.value(), call.responder.as_reply_fn());
        });
  }
  return added;
}

}  // namespace tessaly::bridge
