// Paths and the page's UTF-8 text. A std::filesystem::path made from a std::string reads it in
// the system's narrow encoding, which on Windows is the ANSI code page, not UTF-8: a path the
// page names, or a name put together from a path's parts, goes through these instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly::bridge {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The path with `ending` added to its last part ("-wal" to "a.db"), as the same encoding.
inline std::filesystem::path with_ending(const std::filesystem::path& path,
                                         std::string_view ending) {
  return path_from_utf8(utf8_text(path) + std::string(ending));
}

}  // namespace tessaly::bridge
