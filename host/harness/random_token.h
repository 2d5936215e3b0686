// A per-run secret for the harness's bridge endpoints.
#pragma once

#include <optional>
#include <string>

namespace tessaly::harness {

// 32 bytes from /dev/urandom as 64 hexadecimal digits; nullopt when they cannot be read.
std::optional<std::string> random_token();

// Compares a presented token with the expected one in time independent of where they differ.
bool token_matches(const std::string& presented, const std::string& expected);

}  // namespace tessaly::harness
