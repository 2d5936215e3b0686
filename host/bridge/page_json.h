// Reading JSON text that a page sent. The JSON library writes, copies and compares values by
// recursion, so a value nested deeply enough would overflow the stack of whichever thread
// touches it (in the window, the main thread, and with it the process). Text that nests arrays
// and objects more than kMaxPageJsonNesting levels deep is therefore refused while it is read;
// the deep value is never built.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "result.h"

namespace tessaly::bridge {

// Far beyond what the interface sends (a batch's values nest four levels deep).
inline constexpr int kMaxPageJsonNesting = 128;

// The value the text holds. Fails with "not JSON" or "nested more than 128 levels deep".
Result<nlohmann::json> read_page_json(std::string_view text);

}  // namespace tessaly::bridge
