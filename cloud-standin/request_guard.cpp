/*
 * Decides by text comparison whether a Host header or an Origin value belongs to the local
 * interface, and normalizes configured origins for that comparison. Hosts and http origins share
 * one matcher, which lowers the case, strips a given prefix and accepts a loopback name followed
 * by nothing or a port. Configured origins have to pass through origin_option first, since the
 * lookup lowers the case of the incoming origin but takes the list as it stands.
 */
#include "request_guard.h"

#include <algorithm>

namespace tessaly::standin {

namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "" or ":" followed by a port number 1..65535.
bool is_port_suffix(std::string_view text) {
  if (text.empty()) return true;
  // A colon and at most five digits, so port stays at or below 99999 and cannot overflow.
  if (text[0] != ':' || text.size() < 2 || text.size() > 6) return false;
  int port = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  return port >= 1 && port <= 65535;
}

// name, optionally followed by a port, compared without regard to case.
bool names_loopback(std::string_view authority, std::string_view scheme_and_separator) {
  const std::string text = lower_ascii(authority);
  if (text.rfind(scheme_and_separator, 0) != 0) return false;
  const std::string_view rest = std::string_view(text).substr(scheme_and_separator.size());
  for (std::string_view name : {"127.0.0.1", "localhost"}) {
    // What follows the name must be a port or nothing: "localhost.evil.example" leaves
    // ".evil.example", which is refused.
    if (rest.substr(0, name.size()) == name && is_port_suffix(rest.substr(name.size()))) {
      return true;
    }
  }
  return false;
}

bool is_scheme_char(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z');
  return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool is_loopback_host(std::string_view host_header) { return names_loopback(host_header, ""); }

bool is_interface_origin(std::string_view origin, const std::vector<std::string>& allowed) {
  if (origin == kWindowOrigin || origin == kWindowsWindowOrigin) return true;
  if (names_loopback(origin, "http://")) return true;
  return std::find(allowed.begin(), allowed.end(), lower_ascii(origin)) != allowed.end();
}

std::optional<std::string> origin_option(std::string_view text) {
  std::string origin = lower_ascii(text);
  if (!origin.empty() && origin.back() == '/') origin.pop_back();
  const size_t separator = origin.find("://");
  if (separator == std::string::npos || separator == 0) return std::nullopt;
  for (size_t i = 0; i < separator; ++i) {
    if (!is_scheme_char(origin[i], i == 0)) return std::nullopt;
  }
  const std::string_view authority = std::string_view(origin).substr(separator + 3);
  if (authority.empty()) return std::nullopt;
  for (char c : authority) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '*') {
      return std::nullopt;
    }
  }
  return origin;
}

}  // namespace tessaly::standin
