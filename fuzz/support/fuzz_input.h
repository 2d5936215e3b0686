// Reading a fuzzer's bytes as the pieces a target needs: a mode byte that picks what the input
// is fed to, then parts separated by NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::fuzz {

struct FuzzInput {
  unsigned mode = 0;               // the first byte; 0 for an empty input
  std::vector<std::string> parts;  // the rest, split at each NUL (always at least one part)
};

inline FuzzInput read_fuzz_input(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  if (!rest.empty()) {
    input.mode = static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(1);
  }
  while (true) {
    const std::size_t nul = rest.find('\0');
    input.parts.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  return input;
}

// The input's bytes as text, whole.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message: the fuzzer reports it, with the input, as a failure.
[[noreturn]] void fail(const std::string& what);

}  // namespace tessaly::fuzz
