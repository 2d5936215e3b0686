// Request-path resolution: which keys of the asset table a request path may name, in the
// order they are tried.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessaly::assets {

// Decodes %XX escapes (a "%" not followed by two hex digits stays as it is) and replaces byte
// sequences that are not valid UTF-8 with U+FFFD.
std::string percent_decode(std::string_view encoded);

// The keys to try for a request path, first to last, each with its leading "/":
// the decoded path (one trailing "/" dropped; empty means "/index.html"), then that key with
// ".html", then with "/index.html", and finally "/index.html".
std::array<std::string, 4> candidate_keys(std::string_view request_path);

// "text/html", "text/javascript", "image/svg+xml" by the key's extension;
// "application/octet-stream" for anything else.
std::string_view content_type_for(std::string_view key);

}  // namespace tessaly::assets
