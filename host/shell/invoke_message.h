// The message a page sends for one bridge call: the JSON text {"operation": NAME, "args": {...}}.
// Both transports (the window's script messages, the harness's HTTP body) carry this text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tessaly::shell {

struct InvokeMessage {
  bool ok = false;
  std::string operation;  // when ok
  nlohmann::json args;  // when ok: the args object ({} when absent), for Dispatcher::call_with_args
  std::string error;    // when not ok: why the text is not a call
};

// Reads a message as the bridge reads page JSON (bridge/page_json.h). Fails (never throws) when
// the text is not JSON, nests too deeply, is not an object, has no textual "operation", or has
// "args" that are neither absent, null nor an object.
InvokeMessage parse_invoke_message(std::string_view text);

}  // namespace tessaly::shell
