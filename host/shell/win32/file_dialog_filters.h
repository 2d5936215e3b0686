// The file types of the system's file dialogs (IFileDialog::SetFileTypes) from the bridge's
// filters: "Design files" with endings json and tsdesign becomes {"Design files",
// "*.json;*.tsdesign"}. No Windows call here, so it runs under test without a dialog.
#pragma once

#include <string>
#include <vector>

#include "bridge/company_files/file_dialogs.h"

namespace tessaly::shell::win32 {

struct FileType {
  std::wstring name;
  std::wstring pattern;
};

// One file type per filter, in order. An ending that could widen its pattern (a "*", "?" or ";",
// a path separator) or is empty is left out; a filter left without endings shows every file.
std::vector<FileType> file_types(const std::vector<bridge::FileFilter>& filters);

// The ending a save dialog adds to a name typed without one: the first usable ending of the
// first filter, without the dot; empty when there is none.
std::wstring default_ending(const std::vector<bridge::FileFilter>& filters);

}  // namespace tessaly::shell::win32
