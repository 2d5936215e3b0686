/*
 * Derives the application's folders from two Windows known folders: the configuration goes under
 * the roaming one, the web view's profile under the local one. The derivation takes its lookup as
 * a parameter, so it can run on made-up answers; platform_folder_lookup() joins it to the
 * system's. Both folders are needed, and one missing fails the whole.
 */
#include "app/known_folders.h"

#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

namespace tessaly::app {
namespace {

const char* folder_name(KnownFolder folder) {
  return folder == KnownFolder::kRoamingAppData
             ? "the roaming application data folder (APPDATA)"
             : "the local application data folder (LOCALAPPDATA)";
}

}  // namespace

KnownFolderLookup system_known_folders() {
  return [](KnownFolder folder) -> std::optional<std::filesystem::path> {
    const KNOWNFOLDERID& id =
        folder == KnownFolder::kRoamingAppData ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::filesystem::path> answer;
    if (SUCCEEDED(result) && path != nullptr) answer = std::filesystem::path(path);
    // The system wants this buffer freed whether the call succeeded or not, and a null is
    // accepted. The path above has already copied the text.
    CoTaskMemFree(path);
    return answer;
  };
}

UserFoldersResult folders_from_known_folders(std::string_view identifier,
                                             const KnownFolderLookup& known) {
  std::filesystem::path bases[2];
  const KnownFolder needed[2] = {KnownFolder::kRoamingAppData, KnownFolder::kLocalAppData};
  for (int i = 0; i < 2; ++i) {
    auto base = known(needed[i]);
    // A relative base would make the databases' place depend on the working directory. Roaming is
    // asked first, so it is the one named when both are missing.
    if (!base || !base->is_absolute()) {
      return {std::nullopt, std::string("no per-user folder: ") + folder_name(needed[i]) +
                                " is not available for this account"};
    }
    bases[i] = *base;
  }
  UserFolders folders;
  folders.config = bases[0] / identifier;
  folders.webview_profile = bases[1] / identifier / "webview";
  return {folders, {}};
}

FolderLookup platform_folder_lookup() {
  return [](std::string_view identifier) {
    return folders_from_known_folders(identifier, system_known_folders());
  };
}

}  // namespace tessaly::app
