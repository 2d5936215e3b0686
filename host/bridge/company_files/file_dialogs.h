// The native dialogs in which the operator chooses a file to write or to read. The window's
// shell shows the toolkit's file chooser; the test harness answers from a queue its tests fill.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaly::bridge {

struct FileFilter {
  std::string name;                  // "Design files"
  std::vector<std::string> endings;  // without the dot: "json"
};

struct FileDialogRequest {
  enum class Kind { kSave, kOpen };
  Kind kind = Kind::kOpen;
  std::string title;
  std::string suggested_name;  // the name a save dialog starts with
  std::vector<FileFilter> filters;
  std::filesystem::path start_folder;  // where the dialog opens; empty for the toolkit's choice
};

// The chosen file, or nothing when the operator cancelled.
using FileChosenFn = std::function<void(std::optional<std::filesystem::path>)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the dialog and calls `chosen` once, from any thread, when the operator has chosen or
  // cancelled. Called from a bridge thread; an implementation carries the request to its window
  // thread. A save dialog asks before a file that exists is replaced.
  virtual void choose(const FileDialogRequest& request, FileChosenFn chosen) = 0;
};

}  // namespace tessaly::bridge
