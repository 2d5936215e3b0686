// The embedded asset table and request-path resolution.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly::assets {

struct ServedFile {
  std::string key;           // the entry served, with its leading "/", e.g. "/index.html"
  std::string content_type;  // "text/html", "text/javascript" or "image/svg+xml"
  std::string body;          // the decompressed bytes
};

// Resolves a request path (the URL's path, still percent-encoded, without query or fragment)
// to an entry of the embedded table and decompresses it. Every path is answered: a path
// without a file of its own receives "/index.html". Thread-safe.
ServedFile serve(std::string_view request_path);

}  // namespace tessaly::assets
