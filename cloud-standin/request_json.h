// Reading JSON that arrives from outside (request bodies, seed files). Input of a pathological
// shape is refused before it is parsed: the JSON library's writer and the value checks recurse,
// so a body of a million brackets would overflow a thread's stack, and objects keep their keys
// in order with a linear lookup, so an object of 100,000 members would take minutes.
#pragma once

#include <cstddef>
#include <string_view>

#include "json.h"
#include "result.h"

namespace tessaly::standin {

inline constexpr std::size_t kMaxJsonNesting = 128;
inline constexpr std::size_t kMaxObjectMembers = 2000;

struct JsonShape {
  std::size_t depth = 0;          // deepest nesting of arrays and objects
  std::size_t widest_object = 0;  // most members of one object
};

// Measures text without parsing it (brackets, colons inside strings do not count).
JsonShape json_shape(std::string_view text);

// Parses text; fails with 400 when it is not JSON, nests deeper than kMaxJsonNesting or has an
// object of more than kMaxObjectMembers members. The message begins with what (e.g. "the body").
Result<Json> parse_json_text(std::string_view text, std::string_view what);

}  // namespace tessaly::standin
