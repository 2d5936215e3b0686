/*
 * Each function appends to the caller's string and clears nothing, so an answer grows piece by
 * piece in one buffer. Strings are copied in runs: eight bytes at a time are tested with word
 * arithmetic, then single bytes, and only what stops a run is escaped or checked as UTF-8. Numbers
 * go through to_chars, which ignores the locale.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "utf8.h"

namespace tessaly::bridge::sql {
namespace {

bool needs_care(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

// Whether any of the eight bytes of word needs care; may answer true for a word that does not,
// never false for one that does.
bool word_needs_care(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  // Subtracting 0x20 sets a byte's high bit when the byte was smaller, and ~word drops bytes that
  // had that bit already. A borrow can spill into the next higher byte, so a 0x20 there is flagged
  // after a 0x1f; that only costs a look at the single bytes.
  const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
  // XOR turns a byte equal to the wanted one into zero, which has_zero_byte then finds.
  const std::uint64_t quote = has_zero_byte(word ^ (kOnes * '"'));
  const std::uint64_t backslash = has_zero_byte(word ^ (kOnes * '\\'));
  return (control | quote | backslash | (word & kHighs)) != 0;
}

// The end of the run of bytes from pos on that can be copied as they are.
std::size_t plain_run_end(std::string_view text, std::size_t pos) {
  while (pos + 8 <= text.size()) {
    std::uint64_t word;
    // memcpy because text may start at any address, aligned for a word or not.
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (word_needs_care(word)) break;
    pos += 8;
  }
  while (pos < text.size() && !needs_care(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      // The byte is below 0x20 here, so the first two digits are 00: 0x1f gives 1 and f, hence
      // 001f.
      const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t plain = plain_run_end(text, pos);
    out.append(text.data() + pos, plain - pos);
    pos = plain;
    if (pos == text.size()) break;

    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      append_escape(out, c);
      ++pos;
      continue;
    }
    std::size_t invalid = 0;
    const std::size_t length = text::utf8_sequence_length(text, pos, &invalid);
    if (length > 0) {
      out.append(text.data() + pos, length);
      pos += length;
    } else {
      // A length of 0 means ill-formed; invalid then says how many bytes this one replacement
      // stands for.
      out += text::kReplacementCharacter;
      pos += invalid;
    }
  }
  out += '"';
}

void append_json_integer(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void append_json_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void append_json_bytes(std::string& out, const unsigned char* bytes, std::size_t size) {
  out += '[';
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0) out += ',';
    append_json_integer(out, bytes[i]);
  }
  out += ']';
}

}  // namespace tessaly::bridge::sql
