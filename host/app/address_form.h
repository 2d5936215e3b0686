// The forms of the address settings, checked when the interface settings are read.
#pragma once

#include <string_view>

namespace tessaly::app {

// "host:port": a host name or IPv4 address (letters, digits, "." and "-") or an IPv6 address in
// brackets, then a port from 1 to 65535.
bool is_host_and_port(std::string_view text);

// An absolute http or https address: the scheme (in any case), "://", a host as above with an
// optional port, then anything without blanks or control characters ("/path", "?query").
bool is_http_url(std::string_view text);

}  // namespace tessaly::app
