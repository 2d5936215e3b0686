// Base64 as tokens and bytes values use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly::standin {

// The URL-safe alphabet ("-", "_"), without padding.
std::string base64url_encode(std::string_view bytes);
// Either alphabet ("+/" or "-_"), padding optional; nullopt at any other character.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tessaly::standin
