/*
 * Measures the shape of a JSON text in one linear scan, then hands the text to the parser if the
 * shape is within the limits. The scan keeps a stack of open containers with a member count for
 * each; it does not check syntax, so malformed text within the limits is left for the parser to
 * turn down.
 */
#include "request_json.h"

#include <string>
#include <vector>

namespace tessaly::standin {

JsonShape json_shape(std::string_view text) {
  JsonShape shape;
  std::vector<std::size_t> members;  // per open container; objects count their colons
  std::vector<bool> is_object;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped whatever it is, so in "\\" the second backslash
      // does not escape the closing quote.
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
      members.push_back(0);
      is_object.push_back(c == '{');
      if (members.size() > shape.depth) shape.depth = members.size();
    } else if ((c == ']' || c == '}') && !members.empty()) {
      members.pop_back();
      is_object.pop_back();
    } else if (c == ':' && !members.empty() && is_object.back()) {
      // A colon counts for the innermost open container: {"a":1,"b":{"c":2}} gives 2 for the outer
      // object and 1 for the inner, so the widest is 2.
      if (++members.back() > shape.widest_object) shape.widest_object = members.back();
    }
  }
  return shape;
}

Result<Json> parse_json_text(std::string_view text, std::string_view what) {
  const JsonShape shape = json_shape(text);
  if (shape.depth > kMaxJsonNesting) {
    return Failure::invalid(std::string(what) + " nests deeper than " +
                            std::to_string(kMaxJsonNesting) + " levels");
  }
  if (shape.widest_object > kMaxObjectMembers) {
    return Failure::invalid(std::string(what) + " has an object of more than " +
                            std::to_string(kMaxObjectMembers) + " members");
  }
  // Exceptions are switched off, so bad text yields a discarded value instead.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return Failure::invalid(std::string(what) + " is not valid JSON");
  return json;
}

}  // namespace tessaly::standin
