// The origin the web view loads the interface from. WebView2 serves it from the embedded asset
// table through its resource requests, so no request for it leaves the machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly::shell::win32 {

inline constexpr char kLocalOrigin[] = "https://tessaly.localhost";

// The address of the start page ("index.html" is the origin's root).
std::string start_page_address(std::string_view start_page);

// The path of an address on the local origin, still percent-encoded, without its query or
// fragment ("/" when it has none); nullopt for any other origin.
std::optional<std::string> local_request_path(std::string_view address);

}  // namespace tessaly::shell::win32
