/*
 * Builds what the host needs before its window, on a thread with a stack of chosen size, and
 * reports why when that fails. start_up() waits for the thread, so the two share the result
 * without a lock. The build goes from folders to folder lock to settings to the asset check, each
 * step needing the ones before it to have succeeded, and stops at the first failure.
 */
#include "app/startup.h"

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "assets/asset_table.h"

namespace tessaly::app {
namespace {

void* run_task(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

// Destroys the attributes on every way out of the caller, but only when their initialisation
// succeeded.
struct ThreadAttributes {
  pthread_attr_t attr;
  bool ready = pthread_attr_init(&attr) == 0;
  ~ThreadAttributes() {
    if (ready) pthread_attr_destroy(&attr);
  }
  ThreadAttributes() = default;
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& task) {
  // Windows' threads library hands the system 32 bits of the size and would quietly cut a
  // larger one short, so such a stack is refused on every platform.
  if (stack_bytes > std::numeric_limits<std::uint32_t>::max()) return false;
  ThreadAttributes attributes;
  // A size the system does not accept, such as one below its minimum, also ends here, before any
  // thread exists.
  if (!attributes.ready || pthread_attr_setstacksize(&attributes.attr, stack_bytes) != 0) {
    return false;
  }
  pthread_t thread;
  if (pthread_create(&thread, &attributes.attr, run_task,
                     const_cast<std::function<void()>*>(&task)) != 0) {
    return false;
  }
  // The thread holds a pointer to the caller's task, and the task may refer to the caller's
  // locals, so returning before it ends would leave both dangling.
  pthread_join(thread, nullptr);
  return true;
}

StartupResult build_startup_context(const FolderLookup& lookup) {
  StartupContext context;
  auto folders = lookup(context.config.identifier);
  if (!folders.folders) return {std::nullopt, folders.error};
  context.folders = *folders.folders;

  // Taken before the settings are read, so a second process is refused before it reads anything in
  // the folder.
  auto locked = DataFolderLock::take(context.folders.config);
  if (!locked.lock) return {std::nullopt, locked.error, locked.held_elsewhere};
  // Copies of the context share this one lock, and the folder is free again when the last copy
  // goes. A failure further down destroys the context and so releases it at once.
  context.folder_lock = std::move(locked.lock);

  auto settings = load_interface_settings(context.folders.config);
  if (!settings.settings) return {std::nullopt, settings.error};
  context.settings = *settings.settings;

  if (assets::serve("/").content_type != "text/html") {
    return {std::nullopt, "the embedded asset table holds no document"};
  }
  return {std::move(context), {}};
}

std::optional<StartupContext> start_up(const FolderLookup& folders,
                                       const StartupFailureReport& report,
                                       const StartupFailureReport& report_folder_in_use) {
  const auto fail = [](const StartupFailureReport& to, const std::string& message) {
    if (to) {
      to(message);
    } else {
      std::fprintf(stderr, "tessaly: %s\n", message.c_str());
    }
    return std::nullopt;
  };
  StartupResult result;
  const bool ran = run_on_thread_with_stack(kStartupStackBytes,
                                            [&] { result = build_startup_context(folders); });
  if (!ran) return fail(report, kStartupThreadError);
  if (!result.context) {
    // With no reporter for a folder in use, the general one is taken; if that is empty too, fail()
    // writes to standard error.
    const bool in_use = result.folder_in_use && report_folder_in_use;
    return fail(in_use ? report_folder_in_use : report,
                "the generated context failed during creation: " + result.error);
  }
  return std::move(result.context);
}

}  // namespace tessaly::app
