// The per-user folders of the application, from the platform's XDG base directories.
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

// $XDG_CONFIG_HOME (else $HOME/.config) and $XDG_DATA_HOME (else $HOME/.local/share), each
// followed by the identifier. A relative or empty XDG value is ignored, as the XDG rules say.
// Without HOME the account's home folder from the user database is used. Creates nothing.
UserFoldersResult user_folders(std::string_view identifier, const EnvLookup& env);

}  // namespace tessaly::app
