#include "request_json.h"

namespace tessaly::standin {

std::size_t json_nesting_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

Result<Json> parse_json_text(std::string_view text, std::string_view what) {
  if (json_nesting_depth(text) > kMaxJsonNesting) {
    return Failure::invalid(std::string(what) + " nests deeper than " +
                            std::to_string(kMaxJsonNesting) + " levels");
  }
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return Failure::invalid(std::string(what) + " is not valid JSON");
  return json;
}

}  // namespace tessaly::standin
