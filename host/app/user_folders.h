// The per-user folders of the application: from the XDG base directories on Linux (here), from
// the known folders on Windows (app/known_folders.h).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly::app {

// Looks up an environment variable; absent → nullopt.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment (getenv).
EnvLookup process_environment();

struct UserFolders {
  std::filesystem::path config;           // <config home>/<identifier>: databases, settings.json
  std::filesystem::path webview_profile;  // <data home>/<identifier>/webview
};

struct UserFoldersResult {
  std::optional<UserFolders> folders;
  std::string error;  // when folders is empty
};

// Finds the per-user folders of the application named by an identifier.
using FolderLookup = std::function<UserFoldersResult(std::string_view identifier)>;

// This platform's folders: user_folders() over the process environment on Linux, the known
// folders on Windows (app/known_folders.h).
FolderLookup platform_folder_lookup();

// $XDG_CONFIG_HOME (else $HOME/.config) and $XDG_DATA_HOME (else $HOME/.local/share), each
// followed by the identifier. A relative or empty XDG value is ignored, as the XDG rules say.
// Without HOME the account's home folder from the user database is used. Creates nothing.
UserFoldersResult user_folders(std::string_view identifier, const EnvLookup& env);

}  // namespace tessaly::app
