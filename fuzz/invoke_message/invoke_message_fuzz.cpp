// The invoke message reader: whatever text a page posts, it answers a call or a reason, never
// throws and never runs out of stack; a call's arguments are an object, and the answer text of a
// refusal is JSON.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_input.h"
#include "shell/invoke_message.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const shell::InvokeMessage message = shell::parse_invoke_message(fuzz::as_text(data, size));
  if (!message.ok) {
    if (message.error.empty()) fuzz::fail("a refused message without a reason");
    const std::string answer = shell::answer_text(bridge::Reply::error(message.error), message.id);
    if (nlohmann::json::parse(answer, nullptr, false).is_discarded()) {
      fuzz::fail("the answer text of a refusal is not JSON: " + answer);
    }
    return 0;
  }
  if (!message.args.is_object()) {
    fuzz::fail("the arguments handed on are not an object: " +
               message.args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return 0;
}
