/*
 * Resolves the config folder and the webview profile folder through an environment lookup that the
 * caller passes in. Each base is tried in turn: the XDG variable, HOME plus a fixed suffix, then
 * the account's entry in the user database.
 */
#include "app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tessaly::app {
namespace {

std::optional<std::filesystem::path> absolute_value(const EnvLookup& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> home_folder(const EnvLookup& env) {
  if (auto home = absolute_value(env, "HOME")) return home;
  // getpwuid returns storage that a later call may overwrite, so the folder is copied into a path
  // at once.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return std::filesystem::path(entry->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> base_folder(const EnvLookup& env, const char* xdg_name,
                                                 const char* under_home) {
  if (auto xdg = absolute_value(env, xdg_name)) return xdg;
  if (auto home = home_folder(env)) return *home / under_home;
  return std::nullopt;
}

}  // namespace

EnvLookup process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // Copied because the pointer from getenv can be invalidated by a later change to the
    // environment.
    return std::string(value);
  };
}

FolderLookup platform_folder_lookup() {
  return
      [](std::string_view identifier) { return user_folders(identifier, process_environment()); };
}

UserFoldersResult user_folders(std::string_view identifier, const EnvLookup& env) {
  const auto config_home = base_folder(env, "XDG_CONFIG_HOME", ".config");
  const auto data_home = base_folder(env, "XDG_DATA_HOME", ".local/share");
  // Both bases are required: XDG_CONFIG_HOME=/cfg alone still fails when no home folder is found.
  if (!config_home || !data_home) {
    return {std::nullopt, "no home folder: set HOME or XDG_CONFIG_HOME and XDG_DATA_HOME"};
  }
  UserFolders folders;
  // The identifier must be relative, since the path operator drops its left side when the right
  // one is absolute.
  folders.config = *config_home / identifier;
  folders.webview_profile = *data_home / identifier / "webview";
  return {folders, {}};
}

}  // namespace tessaly::app
