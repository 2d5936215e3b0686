#include "allow_list.h"

namespace tessaly::bridge {
namespace {

using G = OperationGroup;

constexpr std::string_view kGroupPrefix = "plugin:";

// The operations of the groups that the main window's page may call although this host does
// not offer them: they answer "not found" instead of "not allowed". Every operation the host
// offers is admitted through its group's table (the registry), not listed here.
constexpr AllowedOperation kMainWindowAllowed[] = {
    // Window: the read-only queries.
    {G::kWindow, "scale_factor"},
    {G::kWindow, "inner_position"},
    {G::kWindow, "outer_position"},
    {G::kWindow, "inner_size"},
    {G::kWindow, "outer_size"},
    {G::kWindow, "is_fullscreen"},
    {G::kWindow, "is_minimized"},
    {G::kWindow, "is_focused"},
    {G::kWindow, "is_decorated"},
    {G::kWindow, "is_resizable"},
    {G::kWindow, "is_maximizable"},
    {G::kWindow, "is_minimizable"},
    {G::kWindow, "is_closable"},
    {G::kWindow, "is_visible"},
    {G::kWindow, "is_enabled"},
    {G::kWindow, "is_always_on_top"},
    {G::kWindow, "title"},
    {G::kWindow, "theme"},
    {G::kWindow, "current_monitor"},
    {G::kWindow, "primary_monitor"},
    {G::kWindow, "monitor_from_point"},
    {G::kWindow, "available_monitors"},
    {G::kWindow, "cursor_position"},
    {G::kWindow, "start_dragging"},
    // Events.
    {G::kEvent, "listen"},
    {G::kEvent, "unlisten"},
    {G::kEvent, "emit"},
    {G::kEvent, "emit_to"},
    // Opening addresses and files with the system's handler.
    {G::kOpener, "reveal_item_in_dir"},
    // HTTP requests on the page's behalf.
    {G::kHttp, "fetch"},
    {G::kHttp, "fetch_cancel"},
    {G::kHttp, "fetch_send"},
    {G::kHttp, "fetch_read_body"},
    // Read-only queries of the other groups.
    {G::kApp, "version"},
    {G::kApp, "name"},
    {G::kApp, "identifier"},
    {G::kApp, "default_window_icon"},
    {G::kPath, "resolve_directory"},
    {G::kPath, "resolve"},
    {G::kPath, "normalize"},
    {G::kPath, "join"},
    {G::kPath, "dirname"},
    {G::kPath, "extname"},
    {G::kPath, "basename"},
    {G::kPath, "is_absolute"},
    {G::kImage, "rgba"},
    {G::kImage, "size"},
    {G::kMenu, "items"},
    {G::kMenu, "get"},
    {G::kMenu, "is_enabled"},
    {G::kMenu, "text"},
    {G::kMenu, "is_checked"},
    {G::kTray, "get_by_id"},
    {G::kWebview, "get_all_webviews"},
    {G::kWebview, "webview_position"},
    {G::kWebview, "webview_size"},
};

}  // namespace

std::string_view group_name(OperationGroup group) {
  switch (group) {
    case G::kCommand:
      return {};
    case G::kSql:
      return "sql";
    case G::kWindow:
      return "window";
    case G::kEvent:
      return "event";
    case G::kOpener:
      return "opener";
    case G::kHttp:
      return "http";
    case G::kApp:
      return "app";
    case G::kPath:
      return "path";
    case G::kImage:
      return "image";
    case G::kResources:
      return "resources";
    case G::kMenu:
      return "menu";
    case G::kTray:
      return "tray";
    case G::kWebview:
      return "webview";
    case G::kPrint:
      return "print";
    case G::kDialog:
      return "dialog";
    case G::kCompanyFiles:
      return "company_files";
  }
  return {};
}

std::string operation_name(OperationGroup group, std::string_view command) {
  if (group == G::kCommand) return std::string(command);
  std::string name(kGroupPrefix);
  name += group_name(group);
  name += '|';
  name += command;
  return name;
}

AllowList::AllowList() {
  for (const auto& allowed : kMainWindowAllowed) {
    main_window_operations_.insert(operation_name(allowed.group, allowed.command));
  }
}

bool AllowList::admits(std::string_view window_label, std::string_view operation,
                       bool offered) const {
  if (!operation.starts_with(kGroupPrefix)) return true;  // application commands
  return window_label == kMainWindowLabel &&
         (offered || main_window_operations_.contains(operation));
}

}  // namespace tessaly::bridge
