// Start-up: the start-up context built on its own thread before any window exists.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "app/data_folder_lock.h"
#include "app/interface_settings.h"
#include "app/user_folders.h"

namespace tessaly::app {

inline constexpr std::size_t kStartupStackBytes = std::size_t{8} * 1024 * 1024;
inline constexpr char kStartupThreadError[] = "unable to create thread with 8MiB stack";

// Everything the host builds before it creates a window.
struct StartupContext {
  AppConfig config = kAppConfig;
  UserFolders folders;
  InterfaceSettings settings = InterfaceSettings::defaults();
  // Held for the whole run: no second process uses the same company databases.
  std::shared_ptr<DataFolderLock> folder_lock;
};

struct StartupResult {
  std::optional<StartupContext> context;
  std::string error;           // when context is empty; never holds a settings value
  bool folder_in_use = false;  // empty because another process holds the data folder
};

// Builds the context: the per-user folders, the lock of the config folder (refused while another
// process holds it), the interface settings, and a check that the embedded asset table serves
// the document. Any thread; touches no window.
StartupResult build_startup_context(const FolderLookup& lookup);

// Runs task on a new thread whose stack is stack_bytes, and waits for it to finish.
// Answers false when the thread cannot be created (task has then not run).
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task);

// Shows why the program cannot start (the message has no "tessaly: " in front).
using StartupFailureReport = std::function<void(const std::string& message)>;

// Builds the context on an 8 MiB start-up thread. On failure reports the reason (by default
// the line "tessaly: <reason>" on standard error) and answers nullopt; the caller then exits
// with kExitStartupFailure. A start refused because another process holds the data folder is
// reported through report_folder_in_use where given, else like any other failure.
std::optional<StartupContext> start_up(const FolderLookup& folders,
                                       const StartupFailureReport& report = {},
                                       const StartupFailureReport& report_folder_in_use = {});

}  // namespace tessaly::app
