// Which requests the stand-in answers at all. It holds demo passwords and one-time codes, and
// browsers let any web page send requests to loopback addresses, so:
// - the Host header must name the loopback address (127.0.0.1 or localhost, any port), which
//   turns away pages whose own host name was made to resolve to 127.0.0.1;
// - a request that carries an Origin must come from the interface: the window's own origin
//   ("tessaly://app" in the Linux window, "https://tessaly.localhost" in the Windows one), a page
//   on the loopback address ("http://127.0.0.1:PORT", "http://localhost:PORT": the test harness and
//   the stand-in's own pages), or an origin named with --allow-origin. Others are refused before
//   their body is read, so a page elsewhere can neither read an answer nor change anything with a
//   request that needs no preflight.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::standin {

inline constexpr char kWindowOrigin[] = "tessaly://app";
inline constexpr char kWindowsWindowOrigin[] = "https://tessaly.localhost";

bool is_loopback_host(std::string_view host_header);

bool is_interface_origin(std::string_view origin, const std::vector<std::string>& allowed);

// An --allow-origin value as it is compared: "scheme://host[:port]" in lower case, without a
// path (a single trailing "/" is dropped). Nullopt when the text is not such an origin.
std::optional<std::string> origin_option(std::string_view text);

}  // namespace tessaly::standin
