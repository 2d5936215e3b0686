#include "app/startup.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tessaly/test_folder.h"

namespace tessaly::app {
namespace {

// The application's folders inside a test folder, whatever the platform's rule.
FolderLookup folders_in(const std::filesystem::path& base) {
  return [base](std::string_view identifier) {
    return UserFoldersResult{UserFolders{base / "config" / identifier, base / "data" / identifier},
                             {}};
  };
}

std::size_t current_stack_bytes() {
#ifdef _WIN32
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
#else
  pthread_attr_t attr;
  std::size_t stack = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  return stack;
#endif
}

TEST(StartupThread, RunsTheTaskWithTheRequestedStack) {
  std::size_t stack = 0;
  ASSERT_TRUE(run_on_thread_with_stack(kStartupStackBytes, [&] { stack = current_stack_bytes(); }));
  EXPECT_GE(stack, kStartupStackBytes);
}

TEST(StartupThread, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  // No system can give a thread a stack of nearly all of the address space.
  EXPECT_FALSE(
      run_on_thread_with_stack(std::numeric_limits<std::size_t>::max() / 2, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(StartupContext, BuildsFoldersAndSettings) {
  TestFolder home;
  auto result = build_startup_context(folders_in(home.path()));
  ASSERT_TRUE(result.context) << result.error;
  EXPECT_EQ(result.context->folders.config, home.path() / "config" / "com.tessaly.app");
  EXPECT_EQ(result.context->settings.json_text(), InterfaceSettings::defaults().json_text());
  EXPECT_EQ(result.context->config.version, "0.1.0");
}

TEST(StartupContext, ASecondStartOnTheSameDataFolderIsRefusedWhileTheFirstRuns) {
  TestFolder home;
  auto first = build_startup_context(folders_in(home.path()));
  ASSERT_TRUE(first.context) << first.error;
  const auto config = first.context->folders.config;

  // The lock file is another descriptor of the same file: opening and closing it, as any stray
  // read would, must not release the first start's lock.
  { std::ifstream stray(config / kLockFileName); }
  auto second = build_startup_context(folders_in(home.path()));
  EXPECT_FALSE(second.context);
  EXPECT_EQ(second.error, messages::folder_in_use(config));
  EXPECT_TRUE(second.folder_in_use);

  TestFolder other_home;  // another data folder starts meanwhile
  EXPECT_TRUE(build_startup_context(folders_in(other_home.path())).context);

  first.context.reset();
  auto after = build_startup_context(folders_in(home.path()));
  EXPECT_TRUE(after.context) << after.error;
}

TEST(StartupContext, BadSettingsFailTheStart) {
  TestFolder home;
  const auto config = home.path() / "config" / "com.tessaly.app";
  std::filesystem::create_directories(config);
  std::ofstream(config / kSettingsFileName) << "{not json";
  testing::internal::CaptureStderr();
  auto context = start_up(folders_in(home.path()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(context);
  EXPECT_NE(err.find("the generated context failed during creation"), std::string::npos) << err;
  EXPECT_NE(err.find("settings.json"), std::string::npos) << err;
}

// The refusal of a second start goes to its own report (the desktop's dialog); every other
// failure, and a refusal where the backend has no such report, to the failure report.
TEST(StartupContext, ASecondStartIsReportedAsTheFolderInUse) {
  TestFolder home;
  auto first = build_startup_context(folders_in(home.path()));
  ASSERT_TRUE(first.context) << first.error;
  const std::string expected = "the generated context failed during creation: " +
                               messages::folder_in_use(first.context->folders.config);

  std::vector<std::string> failures;
  std::vector<std::string> refusals;
  const StartupFailureReport to_failures = [&](const std::string& m) { failures.push_back(m); };
  const StartupFailureReport to_refusals = [&](const std::string& m) { refusals.push_back(m); };

  EXPECT_FALSE(start_up(folders_in(home.path()), to_failures, to_refusals));
  EXPECT_EQ(refusals, std::vector<std::string>{expected});
  EXPECT_TRUE(failures.empty());

  refusals.clear();
  EXPECT_FALSE(start_up(folders_in(home.path()), to_failures));
  EXPECT_EQ(failures, std::vector<std::string>{expected});

  failures.clear();
  TestFolder bad_home;
  const auto config = bad_home.path() / "config" / "com.tessaly.app";
  std::filesystem::create_directories(config);
  std::ofstream(config / kSettingsFileName) << "[]";
  EXPECT_FALSE(start_up(folders_in(bad_home.path()), to_failures, to_refusals));
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace tessaly::app
