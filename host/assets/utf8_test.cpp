/*
 * Runs repair_utf8() over valid text and over stray, truncated, overlong and out-of-range
 * sequences.
 */
#include "utf8.h"

#include <gtest/gtest.h>

using tessaly::text::repair_utf8;

TEST(Utf8, RepairKeepsValidTextAndReplacesMaximalIllFormedSubparts) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string input;
    std::string repaired;
  };
  // After F4 the second byte may reach only 8F, so 90 ends the match and each of the four bytes is
  // replaced separately.
  const Case cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // 4-byte sequence
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"a\x80z", "a" + fffd + "z"},
      {"\xE2\x82", fffd},  // truncated at the end
      {"\xF0\x9F\x98z", fffd + "z"},
      {"\xC1\xBF", fffd + fffd},
  };
  for (const auto& c : cases) EXPECT_EQ(repair_utf8(c.input), c.repaired);
}
