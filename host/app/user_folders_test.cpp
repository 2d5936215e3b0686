/*
 * Checks how user_folders() picks its bases, using maps in place of the process environment so
 * that the variables of the machine running the tests don't affect the XDG and HOME lookups.
 */
#include "app/user_folders.h"

#include <gtest/gtest.h>

#include <map>

namespace tessaly::app {
namespace {

EnvLookup env_of(const std::map<std::string, std::string>& values) {
  // The map is captured by value, because env_of({}) passes a temporary that would be gone if the
  // lookup were used later.
  return [values](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(UserFolders, FromXdgBaseDirectoriesOrHome) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* config;
    const char* profile;
  };
  const Case cases[] = {
      {{{"HOME", "/home/ana"}},
       "/home/ana/.config/com.tessaly.app",
       "/home/ana/.local/share/com.tessaly.app/webview"},
      {{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/com.tessaly.app",
       "/data/com.tessaly.app/webview"},
      // Empty or relative XDG values are ignored.
      {{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}},
       "/home/ana/.config/com.tessaly.app",
       "/home/ana/.local/share/com.tessaly.app/webview"},
  };
  for (const Case& c : cases) {
    auto result = user_folders("com.tessaly.app", env_of(c.env));
    // ASSERT ends the whole test here, before the lines below dereference an empty optional.
    ASSERT_TRUE(result.folders) << result.error;
    EXPECT_EQ(result.folders->config, c.config);
    EXPECT_EQ(result.folders->webview_profile, c.profile);
  }
}

TEST(UserFolders, WithoutHomeFallsBackToTheAccountsHomeFolder) {
  auto result = user_folders("com.tessaly.app", env_of({}));
  ASSERT_TRUE(result.folders) << result.error;
  // The account's folder differs between machines, so only the shape of the path is checked:
  // absolute and ending in .config/com.tessaly.app.
  EXPECT_TRUE(result.folders->config.is_absolute());
  EXPECT_EQ(result.folders->config.filename(), "com.tessaly.app");
  EXPECT_EQ(result.folders->config.parent_path().filename(), ".config");
}

}  // namespace
}  // namespace tessaly::app
