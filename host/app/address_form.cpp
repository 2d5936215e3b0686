/*
 * Checks address texts by their form alone, without resolving a name or opening a connection. Both
 * public checks end in is_authority, which splits off the port and passes the pieces to is_host
 * and is_port; is_http_url first strips the scheme and cuts the rest at the path, query or
 * fragment.
 */
#include "app/address_form.h"

#include <algorithm>
#include <cctype>

namespace tessaly::app {
namespace {

bool is_host_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

bool is_ipv6_char(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

bool all_of(std::string_view text, bool (*accepts)(char)) {
  return std::all_of(text.begin(), text.end(), accepts);
}

bool is_host(std::string_view host) {
  // Empty brackets fall through to the host name check, which refuses the bracket characters.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return all_of(host.substr(1, host.size() - 2), is_ipv6_char);
  }
  return !host.empty() && all_of(host, is_host_name_char);
}

bool is_port(std::string_view port) {
  // Five digits at most keep the value below at 99999 or less, so it cannot overflow; leading
  // zeros pass, as in 00080.
  if (port.empty() || port.size() > 5) return false;
  if (!all_of(port, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  int value = 0;
  for (const char c : port) value = value * 10 + (c - '0');
  return value >= 1 && value <= 65535;
}

// host, or host:port. The port's colon is the last one outside an IPv6 address's brackets.
bool is_authority(std::string_view authority, bool port_required) {
  // In [::1] the last colon lies before the bracket, so there is no port; in [::1]:8080 it lies
  // after, at index 5.
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket)) {
    return !port_required && is_host(authority);
  }
  return is_host(authority.substr(0, colon)) && is_port(authority.substr(colon + 1));
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool is_blank_or_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

}  // namespace

bool is_host_and_port(std::string_view text) { return is_authority(text, /*port_required=*/true); }

bool is_http_url(std::string_view text) {
  std::string_view rest;
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (starts_with_ignoring_case(text, scheme)) rest = text.substr(scheme.size());
  }
  // rest is also empty when neither scheme matched. Bytes above 0x7F pass, so a UTF-8 path is
  // accepted.
  if (rest.empty() || std::any_of(rest.begin(), rest.end(), is_blank_or_control)) return false;
  return is_authority(rest.substr(0, rest.find_first_of("/?#")), /*port_required=*/false);
}

}  // namespace tessaly::app
