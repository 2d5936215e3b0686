// UTF-8 validation with replacement of ill-formed sequences, shared by request-path decoding
// and the JSON writer of the bridge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly::text {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence starting at text[pos] (1 to 4), or 0 when the bytes
// there are ill-formed. For an ill-formed start, *invalid_length receives the length of the
// maximal ill-formed subpart (at least 1), which is replaced by one U+FFFD.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos,
                                 std::size_t* invalid_length);

// The text with every maximal ill-formed subpart replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace tessaly::text
