/*
 * Makes the per-run token from the system's random source and checks presented tokens against it.
 */
#include "harness/random_token.h"

#include <array>
#include <cstdio>
#include <memory>

namespace tessaly::harness {

std::optional<std::string> random_token() {
  std::unique_ptr<FILE, int (*)(FILE*)> source(std::fopen("/dev/urandom", "rb"), &std::fclose);
  if (!source) return std::nullopt;
  std::array<unsigned char, 32> bytes{};
  // A short read gives no token rather than a weaker one.
  if (std::fread(bytes.data(), 1, bytes.size(), source.get()) != bytes.size()) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: byte 0xAF becomes "af".
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

bool token_matches(const std::string& presented, const std::string& expected) {
  // An empty expected token matches nothing, not even an empty one.
  if (presented.size() != expected.size() || expected.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Gathers differing bits without leaving early: "abd" against "abc" leaves 7.
    difference |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace tessaly::harness
