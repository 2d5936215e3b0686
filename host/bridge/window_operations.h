// The window operations: what a page asks of the window it lives in. One table,
// kWindowOperations, names each of them with its group, command, arguments and answer; from it
// come the registry's entries (and with them the allow-list's), the names and arguments the
// recorders keep (recorders.h: the harness and the tests), and the argument checks, which all
// happen here, before any window sees a call.
//
// Adding a window operation: a row in kWindowOperations (and a WindowArgs kind with its reader
// and recorder in window_operations.cpp if no kind fits), then in host/shell one case in
// apply_window_call and one method of WindowShell, implemented by each backend (and its default
// in stub_window_shell.h for the test shells). The interface's side is one entry in
// ui/lib/bridge-contract.ts.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "allow_list.h"
#include "operation_registry.h"
#include "reply.h"
#include "result.h"
#include "window_sizes.h"

namespace tessaly::bridge {

enum class WindowOp {
  kMaximize,
  kMinimize,
  kIsMaximized,
  kSetSize,
  kCenter,
  kClose,
  kSetPaperSize,
  kPrintPage,
  kSavePdf,
};

// What an operation reads from its arguments.
enum class WindowArgs {
  kLabel,         // {label}: the window addressed, which must be "main"
  kLabelAndSize,  // {label, value: {Logical: {width, height}}}: each side above 0 and at most
                  // kMaxWindowSide logical pixels (window_sizes.h)
  kPaperSize,     // {widthMm, heightMm}: each above 0 and at most kMaxPaperSideMm; the window is
                  // the calling page's own
  kNone,          // {}: the window is the calling page's own
  kChosenFile,    // {path, widthMm, heightMm}: a file the operator chose in a save dialog, that
                  // choice used up (ChosenTarget), and the paper as for kPaperSize; the window
                  // is the calling page's own
};

// What an operation answers when it succeeds.
enum class WindowAnswer { kNull, kBool };

struct WindowOperation {
  OperationGroup group;
  std::string_view command;
  WindowOp op;
  WindowArgs args;
  WindowAnswer answer;
};

inline constexpr WindowOperation kWindowOperations[] = {
    {OperationGroup::kWindow, "maximize", WindowOp::kMaximize, WindowArgs::kLabel,
     WindowAnswer::kNull},
    {OperationGroup::kWindow, "minimize", WindowOp::kMinimize, WindowArgs::kLabel,
     WindowAnswer::kNull},
    {OperationGroup::kWindow, "is_maximized", WindowOp::kIsMaximized, WindowArgs::kLabel,
     WindowAnswer::kBool},
    {OperationGroup::kWindow, "set_size", WindowOp::kSetSize, WindowArgs::kLabelAndSize,
     WindowAnswer::kNull},
    {OperationGroup::kWindow, "center", WindowOp::kCenter, WindowArgs::kLabel, WindowAnswer::kNull},
    {OperationGroup::kWindow, "close", WindowOp::kClose, WindowArgs::kLabel, WindowAnswer::kNull},
    // The paper of the next print: the interface awaits it before it calls print().
    {OperationGroup::kPrint, "set_paper_size", WindowOp::kSetPaperSize, WindowArgs::kPaperSize,
     WindowAnswer::kNull},
    // The page printed by the host on that paper, where the window prints that way (the script
    // API tells the page): true once printed, false when the operator cancelled its dialog.
    {OperationGroup::kPrint, "print_page", WindowOp::kPrintPage, WindowArgs::kNone,
     WindowAnswer::kBool},
    // The page printed on the paper named to a PDF file the operator chose, without any dialog:
    // one page per printed page box, text kept as text, each page exactly of the paper's size.
    // Written beside the file under a temporary name and moved into place once complete.
    {OperationGroup::kPrint, "save_pdf", WindowOp::kSavePdf, WindowArgs::kChosenFile,
     WindowAnswer::kNull},
};

// A window operation the page asked for, with its arguments already checked.
struct WindowCall {
  WindowOp op;
  std::string label;             // the window addressed ("main")
  double width = 0;              // kSetSize only, logical pixels
  double height = 0;             // kSetSize only, logical pixels
  PaperSize paper{};             // kSetPaperSize and kChosenFile only
  std::filesystem::path file{};  // kChosenFile only: the chosen file to write
};

// The row of op in kWindowOperations.
const WindowOperation& window_operation(WindowOp op);

// What a recorder keeps of a call: {"op": command, "label": label} and the arguments read, as
// "width"/"height" (logical pixels), "widthMm"/"heightMm" or "path"; whole numbers written as
// integers.
nlohmann::json recorded_window_call(const WindowCall& call);

// The effect of the window operations. The window shell acts on the real window
// (shell/shell_window_operations.h); the harness and the tests record (recorders.h).
// perform() is called from a bridge thread; an implementation carries the call to its window
// thread, keeping the order in which calls arrived, and replies there: with the row's answer
// (null, or true/false for kBool) when done, or with a message when the window could not do it.
class WindowOperations {
 public:
  virtual ~WindowOperations() = default;
  virtual void perform(const WindowCall& call, ReplyFn reply) = 0;
};

// The file a page names for a window operation to write, if the operator chose it in a save
// dialog and it may be written there: the choice is used up. Otherwise the message to refuse the
// call with.
using ChosenTarget = std::function<Result<std::filesystem::path>(const std::string& path)>;

// Registers every row of kWindowOperations. Each checks its arguments and hands the call to
// `window` on the caller's thread, so calls reach the window in the order they arrived.
// `window` is not owned and must outlive the registry. The rows that write a chosen file take it
// through `target`; without one they refuse every call. Returns false if a name was taken.
bool register_window_operations(OperationRegistry& registry, WindowOperations& window,
                                const ChosenTarget& target = {});

}  // namespace tessaly::bridge
