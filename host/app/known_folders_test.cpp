/*
 * Checks the folder derivation on made-up known folders, then once on those of the account running
 * the test. The made-up answers allow missing and relative folders, which a normal account does
 * not offer.
 */
#include "app/known_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace tessaly::app {
namespace {

namespace fs = std::filesystem;

// The lookup keeps its own copy of the map, so it outlives the argument. A folder left out of the
// map stands for one the system does not have.
KnownFolderLookup known_of(std::map<KnownFolder, fs::path> folders) {
  return [folders](KnownFolder which) -> std::optional<fs::path> {
    auto it = folders.find(which);
    if (it == folders.end()) return std::nullopt;
    return it->second;
  };
}

TEST(KnownFolders, DatabasesRoamAndTheProfileStaysLocal) {
  const fs::path roaming = u8"C:\\Users\\अनिता Rao 2\\AppData\\Roaming";
  const fs::path local = u8"C:\\Users\\अनिता Rao 2\\AppData\\Local";
  auto result = folders_from_known_folders(
      "com.tessaly.app",
      known_of({{KnownFolder::kRoamingAppData, roaming}, {KnownFolder::kLocalAppData, local}}));
  ASSERT_TRUE(result.folders) << result.error;
  EXPECT_EQ(result.folders->config, roaming / "com.tessaly.app");
  EXPECT_EQ(result.folders->webview_profile, local / "com.tessaly.app" / "webview");
  // The comparisons above build both sides from the same path, so a wrong conversion of the
  // Devanagari letters would pass them; the spelled-out code points catch it.
  EXPECT_EQ(result.folders->config.wstring(),
            L"C:\\Users\\\u0905\u0928\u093F\u0924\u093E Rao 2\\AppData\\Roaming\\com.tessaly.app");
}

TEST(KnownFolders, AMissingOrRelativeFolderIsNamed) {
  struct Case {
    std::map<KnownFolder, fs::path> known;
    const char* named;
  };
  // The first case leaves the roaming folder out; the second has both, but the local one is
  // relative.
  const Case cases[] = {
      {{{KnownFolder::kLocalAppData, "C:\\Users\\ana\\AppData\\Local"}}, "APPDATA"},
      {{{KnownFolder::kRoamingAppData, "C:\\Users\\ana\\AppData\\Roaming"},
        {KnownFolder::kLocalAppData, "AppData\\Local"}},
       "LOCALAPPDATA"},
  };
  for (const Case& c : cases) {
    auto result = folders_from_known_folders("com.tessaly.app", known_of(c.known));
    EXPECT_FALSE(result.folders);
    EXPECT_NE(result.error.find(c.named), std::string::npos) << result.error;
  }
}

TEST(KnownFolders, TheSystemAnswersAbsoluteFoldersOfTheAccount) {
  auto result = platform_folder_lookup()("com.tessaly.app");
  ASSERT_TRUE(result.folders) << result.error;
  EXPECT_TRUE(result.folders->config.is_absolute());
  EXPECT_EQ(result.folders->config.parent_path().filename(), "Roaming");
  // The profile lies two levels down, as in Local\com.tessaly.app\webview, so two steps up reach
  // the known folder.
  EXPECT_EQ(result.folders->webview_profile.parent_path().parent_path().filename(), "Local");
}

}  // namespace
}  // namespace tessaly::app
