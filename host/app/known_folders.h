// The per-user folders on Windows: the company databases and settings.json in the roaming
// application data folder (they follow a roaming profile), the web view's profile in the local one.
//   %APPDATA%\<identifier>               (FOLDERID_RoamingAppData)
//   %LOCALAPPDATA%\<identifier>\webview  (FOLDERID_LocalAppData)
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/user_folders.h"

namespace tessaly::app {

enum class KnownFolder { kRoamingAppData, kLocalAppData };

// Answers the folder's path, or nullopt when the system has none for this account.
using KnownFolderLookup = std::function<std::optional<std::filesystem::path>(KnownFolder)>;

// The system's known folders (SHGetKnownFolderPath). Windows only.
KnownFolderLookup system_known_folders();

// The application's folders under the known folders. A missing or relative known folder gives
// an error naming it. Creates nothing.
UserFoldersResult folders_from_known_folders(std::string_view identifier,
                                             const KnownFolderLookup& known);

}  // namespace tessaly::app
