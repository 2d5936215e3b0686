#include "page_json.h"

#include <string>

namespace tessaly::bridge {

Result<nlohmann::json> read_page_json(std::string_view text) {
  using nlohmann::json;
  bool too_deep = false;
  // depth counts the arrays and objects around the one starting. Returning false drops the
  // value; the library then skips what lies inside it without building it.
  const json::parser_callback_t keep = [&too_deep](int depth, json::parse_event_t event, json&) {
    const bool starts_container =
        event == json::parse_event_t::array_start || event == json::parse_event_t::object_start;
    if (starts_container && depth >= kMaxPageJsonNesting) too_deep = true;
    return !too_deep;
  };
  json value = json::parse(text, keep, /*allow_exceptions=*/false);
  if (too_deep) {
    return Result<json>::fail("nested more than " + std::to_string(kMaxPageJsonNesting) +
                              " levels deep");
  }
  if (value.is_discarded()) return Result<json>::fail("not JSON");
  return Result<json>::ok(std::move(value));
}

}  // namespace tessaly::bridge
