/*
 * Turns a request path into the ordered keys to look up, and a key into its content type. The path
 * loses one trailing slash, is percent-decoded and repaired as UTF-8, and only then gets its
 * suffixes.
 */
#include "request_path.h"

#include "utf8.h"

namespace tessaly::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  // The size test comes first, as the subtraction would otherwise wrap and substr would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

constexpr std::string_view kDocumentKey = "/index.html";

}  // namespace

std::string percent_decode(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      const int high = hex_value(encoded[i + 1]);
      const int low = hex_value(encoded[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        // Skips the two digits, and the loop's own step passes the "%". "%20" gives 2 * 16 + 0 =
        // 32, a space.
        i += 2;
        continue;
      }
    }
    bytes += encoded[i];
  }
  // Repair waits until all escapes are decoded, because one character may span several, as in
  // "%e2%82%ac".
  return text::repair_utf8(bytes);
}

std::array<std::string, 4> candidate_keys(std::string_view request_path) {
  if (ends_with(request_path, "/")) request_path.remove_suffix(1);
  const std::string decoded = percent_decode(request_path);
  // The lookup key is the decoded path without its first character, and the table's keys carry
  // a leading "/" again.
  const std::string key = decoded.empty() ? std::string(kDocumentKey) : "/" + decoded.substr(1);
  return {key, key + ".html", key + "/index.html", std::string(kDocumentKey)};
}

std::string_view content_type_for(std::string_view key) {
  if (ends_with(key, ".html")) return "text/html";
  if (ends_with(key, ".js")) return "text/javascript";
  if (ends_with(key, ".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace tessaly::assets
