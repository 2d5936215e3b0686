// The local origin of the window: every request to it is answered from the embedded asset table.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tessaly::shell::gtk {

inline constexpr char kAssetScheme[] = "tessaly";
// The origin never changes: local storage and IndexedDB belong to it.
inline constexpr char kAssetOrigin[] = "tessaly://app";

// Address of a start page name: "index.html" is the origin's root, so the page sees "/".
std::string start_page_uri(const std::string& start_page);

// Registers the scheme on the context. Requests are answered on the window thread.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace tessaly::shell::gtk
