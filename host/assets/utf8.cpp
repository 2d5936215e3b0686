/*
 * Validates UTF-8 one sequence at a time: the lead byte sets the length and the range of the
 * second byte, then the following bytes are matched. repair_utf8() walks the text with it, copying
 * good sequences and replacing bad ones.
 */
#include "utf8.h"

namespace tessaly::text {
namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos,
                                 std::size_t* invalid_length) {
  // Requires pos < text.size(). The cast matters where char is signed, since bytes from 0x80 up
  // would compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;

  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (in_range(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (in_range(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // no overlong forms
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  }

  // Counts the bytes accepted so far, lead included; 0 means the byte can't start a sequence. "E2
  // 82" at the end of the text stops at 2 of 3, so both bytes form one ill-formed part.
  std::size_t matched = length == 0 ? 0 : 1;
  const std::size_t available = text.size() - pos;
  while (matched > 0 && matched < length && matched < available) {
    const unsigned char low = matched == 1 ? second_low : 0x80;
    const unsigned char high = matched == 1 ? second_high : 0xBF;
    if (!in_range(byte(matched), low, high)) break;
    ++matched;
  }
  if (length != 0 && matched == length) return length;
  if (invalid_length != nullptr) *invalid_length = matched == 0 ? 1 : matched;
  return 0;
}

std::string repair_utf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t invalid = 0;
    const std::size_t length = utf8_sequence_length(text, pos, &invalid);
    if (length > 0) {
      repaired.append(text.substr(pos, length));
      pos += length;
    } else {
      repaired.append(kReplacementCharacter);
      // At least 1 whenever the length is 0, so the loop advances.
      pos += invalid;
    }
  }
  return repaired;
}

}  // namespace tessaly::text
