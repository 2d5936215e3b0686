/*
 * Answers the "greet" command: the handler turns its argument into a JSON string or an error for
 * the responder, and registration binds the name to it.
 */
#include "app_commands.h"

#include <string>

#include "arguments.h"

namespace tessaly::bridge {
namespace {

// Message texts of the application commands.
std::string greeting(std::string_view name) {
  return "Hello, " + std::string(name) + "! Tessaly greets you from the host.";
}

void greet(const OperationCall& call) {
  const auto name = Arguments(call.operation, call.args).text("name");
  if (!name) return call.responder.error(name.message());
  // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw out of
  // dump.
  call.responder.value(nlohmann::json(greeting(name.value()))
                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

bool register_app_commands(OperationRegistry& registry) {
  return registry.add_group(OperationGroup::kCommand, {{"greet", greet}});
}

}  // namespace tessaly::bridge
