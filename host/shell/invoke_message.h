// The texts of one bridge call, the same over every transport (the window's script messages or
// web messages, the harness's HTTP bodies):
//   the page's message   {"operation": NAME, "args": {...}}, and "id": N (a whole number) when
//                        the transport numbers its calls (Transport::Kind::kWebMessage);
//   the host's answer    {"ok": true, "value": ANSWER} or {"ok": false, "message": TEXT}, with
//                        the message's "id" when it had one.
// The page's side of these texts is host/shell/js (script_api.js and the transports).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/reply.h"

namespace tessaly::shell {

struct InvokeMessage {
  bool ok = false;
  std::optional<std::uint64_t> id;  // the call's number, when it has one (even when not ok)
  std::string operation;            // when ok
  nlohmann::json args;  // when ok: the args object ({} when absent), for Dispatcher::call
  std::string error;    // when not ok: why the text is not a call
};

// Reads a message as the bridge reads page JSON (bridge/page_json.h), once: the arguments it
// holds go to Dispatcher::call as they are. Fails (never throws) when the text is not JSON,
// nests too deeply, is not an object, has an "id" that is not a whole number, has no textual
// "operation", or has "args" that are neither absent, null nor an object.
InvokeMessage parse_invoke_message(std::string_view text);

// The answer text of a reply, carrying `id` when the message had one; a value's text is framed
// in place. A message text with ill-formed UTF-8 has it replaced by U+FFFD.
std::string answer_text(bridge::Reply reply, std::optional<std::uint64_t> id = std::nullopt);

}  // namespace tessaly::shell
