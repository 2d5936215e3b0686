// A bridge call end to end, as the window and the harness make it: the message text read by the
// invoke message reader, then dispatched. Every call is answered exactly once, a successful
// answer is JSON, and nothing overflows, converts out of range or reaches outside the data
// folder. Databases the input opens are closed after each input.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "bridge_under_test.h"
#include "confined_files.h"
#include "fuzz_input.h"
#include "shell/invoke_message.h"
#include "work_folder.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::BridgeUnderTest* bridge = [] {
    fuzz::confine_sqlite_files_to(fuzz::work_folder());
    return new fuzz::BridgeUnderTest();
  }();
  const shell::InvokeMessage message = shell::parse_invoke_message(fuzz::as_text(data, size));
  if (!message.ok) return 0;
  const bridge::Reply reply = bridge->call(message.operation, message.args);
  if (reply.ok && nlohmann::json::parse(reply.body, nullptr, false).is_discarded()) {
    fuzz::fail("a successful answer that is not JSON: " + reply.body);
  }
  bridge->call("plugin:sql|close", nlohmann::json::object());
  return 0;
}
