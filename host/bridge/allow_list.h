// The allowed-operation list: which operations a window's page may call.
//
// Operations of a group are named "plugin:<group>|<command>"; names without that prefix are
// application commands (such as "greet"), admitted for every window. Group operations are
// admitted for the main window only: those the host offers (each group's table puts them in the
// registry, so an operation is admitted where it is implemented), and the few listed in
// allow_list.cpp that the host does not offer, which answer "not found". Every other group
// operation is refused.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tessaly::bridge {

inline constexpr std::string_view kMainWindowLabel = "main";

enum class OperationGroup {
  kCommand,  // the application's own commands, named by the command alone ("greet")
  kSql,
  kWindow,
  kEvent,
  kOpener,
  kHttp,
  kApp,
  kPath,
  kImage,
  kResources,
  kMenu,
  kTray,
  kWebview,
  kPrint,
  kDialog,
  kCompanyFiles
};

// "sql", "window", ... as it appears in operation names; empty for kCommand.
std::string_view group_name(OperationGroup group);

// "plugin:" + group_name(group) + "|" + command; the command alone for kCommand.
std::string operation_name(OperationGroup group, std::string_view command);

struct AllowedOperation {
  OperationGroup group;
  std::string_view command;
};

class AllowList {
 public:
  // The list for the main window.
  AllowList();

  // Whether a page in the window labelled window_label may call operation; `offered`: whether
  // the registry holds it. Thread-safe.
  bool admits(std::string_view window_label, std::string_view operation, bool offered) const;

 private:
  std::set<std::string, std::less<>> main_window_operations_;
};

}  // namespace tessaly::bridge
