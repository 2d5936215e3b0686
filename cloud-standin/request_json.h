// Reading JSON that arrives from outside (request bodies, seed files). Deeply nested input is
// refused before it is parsed: the JSON library's writer and the value checks recurse, and a
// body of a million brackets would overflow a thread's stack.
#pragma once

#include <cstddef>
#include <string_view>

#include "json.h"
#include "result.h"

namespace tessaly::standin {

inline constexpr std::size_t kMaxJsonNesting = 128;

// The deepest nesting of arrays and objects in text (brackets inside strings do not count).
std::size_t json_nesting_depth(std::string_view text);

// Parses text; fails with 400 when it is not JSON or nests deeper than kMaxJsonNesting. The
// message begins with what (e.g. "the body").
Result<Json> parse_json_text(std::string_view text, std::string_view what);

}  // namespace tessaly::standin
