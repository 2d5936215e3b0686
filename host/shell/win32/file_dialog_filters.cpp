/*
 * Turns the bridge's filters into dialog patterns and a default ending, with one shared test
 * deciding which endings count for both.
 */
#include "shell/win32/file_dialog_filters.h"

#include "shell/win32/wide_text.h"

namespace tessaly::shell::win32 {
namespace {

bool usable(const std::string& ending) {
  return !ending.empty() && ending.find_first_of("*?;/\\") == std::string::npos;
}

}  // namespace

std::vector<FileType> file_types(const std::vector<bridge::FileFilter>& filters) {
  std::vector<FileType> types;
  for (const auto& filter : filters) {
    std::wstring pattern;
    for (const auto& ending : filter.endings) {
      if (!usable(ending)) continue;
      // Testing the pattern and not the position keeps a skipped first ending from leaving a ";"
      // in front.
      if (!pattern.empty()) pattern += L';';
      pattern += L"*." + to_wide(ending);
    }
    types.push_back({to_wide(filter.name), pattern.empty() ? L"*.*" : pattern});
  }
  return types;
}

std::wstring default_ending(const std::vector<bridge::FileFilter>& filters) {
  if (filters.empty()) return {};
  // Later filters are not consulted, even when the first has no usable ending.
  for (const auto& ending : filters.front().endings) {
    if (usable(ending)) return to_wide(ending);
  }
  return {};
}

}  // namespace tessaly::shell::win32
