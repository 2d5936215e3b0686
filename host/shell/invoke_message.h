// The message a page sends for one bridge call: the JSON text {"operation": NAME, "args": {...}}.
// Both transports (the window's script messages, the harness's HTTP body) carry this text.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::shell {

struct InvokeMessage {
  bool ok = false;
  std::string operation;  // when ok
  std::string args_json;  // when ok: the JSON text of the args object ("{}" when absent)
  std::string error;      // when not ok: why the text is not a call
};

// Reads a message. Fails (never throws) when the text is not JSON, not an object, has no
// textual "operation", or has "args" that are neither absent, null nor an object.
InvokeMessage parse_invoke_message(std::string_view text);

}  // namespace tessaly::shell
