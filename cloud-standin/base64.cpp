/*
 * Converts between bytes and base64 text by shifting input into value, while bits counts what is
 * not yet written out. Old high bits may fall off value, which is harmless because it is unsigned
 * and only its pending low bits are read.
 */
#include "base64.h"

namespace tessaly::standin {

namespace {

constexpr char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int digit_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

std::string base64url_encode(std::string_view bytes) {
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (const char c : bytes) {
    value = (value << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kUrlAlphabet[(value >> bits) & 0x3f];
    }
  }
  // Pads the last bits with zeros: "M" (01001101) gives 19 "T", then 01 becomes 010000, 16 "Q".
  if (bits > 0) out += kUrlAlphabet[(value << (6 - bits)) & 0x3f];
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (const char c : text) {
    const int digit = digit_of(c);
    if (digit < 0) return std::nullopt;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    // For "TQ", 12 bits yield one byte and the last 4 are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

}  // namespace tessaly::standin
