/*
 * Opens an address only after its scheme has been checked. The operation reads the url argument,
 * refuses a scheme outside the list, and only then calls the opener. An empty text from the opener
 * means success and becomes the JSON answer null.
 */
#include "opener_operations.h"

#include <cctype>
#include <string>

#include "allow_list.h"
#include "arguments.h"

namespace tessaly::bridge {
namespace {

// Message texts of the opener group.
std::string refused_scheme(std::string_view url) {
  return "open_url refused \"" + std::string(url) +
         "\": only mailto:, tel:, http: and https: addresses can be opened";
}

constexpr std::string_view kOpenableSchemes[] = {"mailto", "tel", "http", "https"};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // Unequal lengths are refused first, which keeps httpx from matching http and the loop within
  // both texts.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for most negative values, which a plain char may hold for bytes above
    // 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

void open_url(UrlOpener& opener, const OperationCall& call) {
  const auto url = Arguments(call.operation, call.args).text("url");
  if (!url) return call.responder.error(url.message());
  if (!is_openable_url(url.value())) return call.responder.error(refused_scheme(url.value()));
  const std::string failure = opener.open(url.value());
  if (!failure.empty()) return call.responder.error(failure);
  call.responder.value("null");
}

}  // namespace

bool is_openable_url(std::string_view url) {
  // The first colon ends the scheme, so a later one, such as before a port, changes nothing.
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  for (const auto openable : kOpenableSchemes) {
    if (equals_ignoring_case(scheme, openable)) return true;
  }
  return false;
}

bool register_opener_operations(OperationRegistry& registry, UrlOpener& opener) {
  return registry.add_group(
      OperationGroup::kOpener,
      {
          {"open_url", [&opener](const OperationCall& call) { open_url(opener, call); }},
      });
}

}  // namespace tessaly::bridge
