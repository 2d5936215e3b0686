#include "shell/invoke_message.h"

#include <nlohmann/json.hpp>

namespace tessaly::shell {
namespace {

InvokeMessage refused(std::string why) {
  InvokeMessage message;
  message.error = "invalid bridge call: " + std::move(why);
  return message;
}

}  // namespace

InvokeMessage parse_invoke_message(std::string_view text) {
  const auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return refused("not JSON");
  if (!document.is_object()) return refused("not a JSON object");
  const auto operation = document.find("operation");
  if (operation == document.end() || !operation->is_string()) {
    return refused("\"operation\" must be a text");
  }
  InvokeMessage message;
  message.operation = operation->get<std::string>();
  const auto args = document.find("args");
  if (args == document.end() || args->is_null()) {
    message.args_json = "{}";
  } else if (args->is_object()) {
    message.args_json = args->dump();
  } else {
    return refused("\"args\" must be an object");
  }
  message.ok = true;
  return message;
}

}  // namespace tessaly::shell
