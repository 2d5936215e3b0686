/*
 * Checks the conversion of filters to dialog file types and the default ending, for ordinary,
 * empty and pattern-widening input.
 */
#include "shell/win32/file_dialog_filters.h"

#include <gtest/gtest.h>

namespace tessaly::shell::win32 {
namespace {

TEST(FileDialogFilters, EachFilterIsOneFileTypeWithItsEndings) {
  const std::vector<bridge::FileFilter> filters = {
      {"Design files", {"json", "tsdesign"}},
      {"बैकअप 2024 (SELECT)", {"db"}},
      {"Everything", {}},
  };
  const auto types = file_types(filters);
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0].name, L"Design files");
  EXPECT_EQ(types[0].pattern, L"*.json;*.tsdesign");
  // The escapes spell the same Devanagari word as the filter above, so this fails if its UTF-8
  // bytes were widened one by one.
  EXPECT_EQ(types[1].name, L"\u092C\u0948\u0915\u0905\u092A 2024 (SELECT)");
  EXPECT_EQ(types[1].pattern, L"*.db");
  EXPECT_EQ(types[2].pattern, L"*.*");
  EXPECT_EQ(default_ending(filters), L"json");
  EXPECT_TRUE(file_types({}).empty());
  EXPECT_EQ(default_ending({}), L"");
}

TEST(FileDialogFilters, AnEndingThatWouldWidenThePatternIsLeftOut) {
  const std::vector<bridge::FileFilter> filters = {
      {"Backups", {"", "*", "db;*.exe", "a/b", "c\\d", "d?", "db"}},
  };
  const auto types = file_types(filters);
  ASSERT_EQ(types.size(), 1u);
  // Six of the seven endings are dropped; "db;*.exe" would otherwise have added a second pattern.
  EXPECT_EQ(types[0].pattern, L"*.db");
  EXPECT_EQ(default_ending(filters), L"db");
  EXPECT_EQ(file_types({{"Odd", {"*"}}})[0].pattern, L"*.*");
  // With no usable ending the pattern falls back to "*.*", but the default ending stays empty.
  EXPECT_EQ(default_ending({{"Odd", {"*"}}}), L"");
}

}  // namespace
}  // namespace tessaly::shell::win32
