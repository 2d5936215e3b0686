#include "json_text.h"

#include <charconv>
#include <cmath>

#include "utf8.h"

namespace tessaly::bridge::sql {
namespace {

bool needs_care(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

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
    std::size_t plain = pos;
    while (plain < text.size() && !needs_care(static_cast<unsigned char>(text[plain]))) ++plain;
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
