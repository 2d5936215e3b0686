/*
 * Builds a new document with one script element at the first position found by trying the head,
 * html and doctype tags in turn, then the start. The search reads a lowercased copy but the output
 * is cut from the original text, so the page keeps its own case.
 */
#include "harness/html_injection.h"

#include <algorithm>
#include <cctype>

namespace tessaly::harness {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // Bytes change one for one, so a position found in the copy also holds in the original. Taking
  // unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
  // undefined.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Position just after the opening tag "<name" (followed by ">" or attributes), or npos.
std::size_t after_opening_tag(const std::string& lowered, std::string_view name) {
  const std::string open = "<" + std::string(name);
  for (std::size_t at = lowered.find(open); at != std::string::npos;
       at = lowered.find(open, at + 1)) {
    const std::size_t next = at + open.size();
    if (next >= lowered.size()) return std::string::npos;
    const char c = lowered[next];
    // The name must end here: for "<header>" this character is "e", so the search moves on.
    if (c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c))) {
      const std::size_t close = lowered.find('>', next);
      return close == std::string::npos ? std::string::npos : close + 1;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string inject_script(std::string_view html, std::string_view source) {
  const std::string lowered = lower(html);
  std::size_t at = after_opening_tag(lowered, "head");
  if (at == std::string::npos) at = after_opening_tag(lowered, "html");
  if (at == std::string::npos) at = after_opening_tag(lowered, "!doctype");
  if (at == std::string::npos) at = 0;
  std::string out;
  out.reserve(html.size() + source.size() + 20);
  out.append(html.substr(0, at));
  out.append("<script>").append(source).append("</script>");
  out.append(html.substr(at));
  return out;
}

}  // namespace tessaly::harness
