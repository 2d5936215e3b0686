/*
 * Builds start page addresses on the local origin and takes request addresses apart again, giving
 * a path only when the origin matches as a whole.
 */
#include "shell/win32/local_origin.h"

#include <algorithm>
#include <cctype>

namespace tessaly::shell::win32 {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string start_page_address(std::string_view start_page) {
  if (start_page == "index.html") return std::string(kLocalOrigin) + "/";
  return std::string(kLocalOrigin) + "/" + std::string(start_page);
}

std::optional<std::string> local_request_path(std::string_view address) {
  const std::string_view origin = kLocalOrigin;
  if (address.size() < origin.size() ||
      !equal_ignoring_case(address.substr(0, origin.size()), origin)) {
    return std::nullopt;
  }
  std::string_view rest = address.substr(origin.size());
  // The origin must end here: "https://tessaly.localhost.example/" is another host, and so is
  // an address with a port or credentials.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  // With neither mark present, the whole rest is kept. "/assets/app.js?v=2#top" becomes
  // "/assets/app.js", and "?x=1" becomes empty, which is answered as "/".
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty()) return std::string("/");
  return std::string(rest);
}

}  // namespace tessaly::shell::win32
