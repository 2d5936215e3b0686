/*
 * Compares the JSON text byte for byte with what is expected. The string cases cover the short and
 * the numeric escapes, well-formed sequences of two to four bytes, and ill-formed input. A further
 * test slides a special byte or sequence through long text, because the writer tests eight bytes
 * at a time before it turns to single ones.
 */
#include "json_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessaly::bridge::sql {
namespace {

std::string as_json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

TEST(JsonText, StringsAreEscaped) {
  struct Case {
    std::string text;
    std::string json;
  };
  // The NUL case passes its length, 9, since a string built from the bare literal would end after
  // "nul".
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"quote \" and \\ back", R"("quote \" and \\ back")"},
      {"tab\tnew\nline\rfeed\f\b", R"("tab\tnew\nline\rfeed\f\b")"},
      {std::string("nul\0one\x01\x1f", 9), R"("nul\u0000one\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(as_json_string(c.text), c.json);
}

TEST(JsonText, SpecialBytesAreFoundAtEveryOffsetOfLongText) {
  const std::pair<std::string, std::string> specials[] = {
      {"\"", "\\\""},           {"\\", "\\\\"},          {"\n", "\\n"},
      {"\x1f", "\\u001f"},      {"\x7f", "\x7f"},        {"~", "~"},
      {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"}};
  for (const auto& [special, escaped] : specials) {
    // The text is at least 25 bytes long, so offsets 0 to 23 reach each place in its first three
    // words. At 23 a two-byte sequence straddles the end of the third word.
    for (std::size_t at = 0; at < 24; ++at) {
      const std::string text = std::string(at, 'a').append(special).append(24 - at, 'b');
      const std::string json =
          std::string("\"").append(at, 'a').append(escaped).append(24 - at, 'b').append("\"");
      EXPECT_EQ(as_json_string(text), json) << "at " << at;
    }
  }
}

TEST(JsonText, Numbers) {
  std::string out;
  append_json_integer(out, std::numeric_limits<std::int64_t>::min());
  out += ' ';
  append_json_real(out, 0.1);
  out += ' ';
  append_json_real(out, 1e300);
  out += ' ';
  append_json_real(out, std::numeric_limits<double>::infinity());
  out += ' ';
  append_json_real(out, -2.5);
  EXPECT_EQ(out, "-9223372036854775808 0.1 1e+300 null -2.5");
}

TEST(JsonText, BytesAreAnArrayOfNumbers) {
  const unsigned char bytes[] = {0, 1, 127, 255};
  std::string out;
  append_json_bytes(out, bytes, sizeof bytes);
  // With size 0 the pointer is not read, so null is allowed.
  append_json_bytes(out, nullptr, 0);
  EXPECT_EQ(out, "[0,1,127,255][]");
}

}  // namespace
}  // namespace tessaly::bridge::sql
