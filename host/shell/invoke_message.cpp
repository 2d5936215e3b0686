#include "shell/invoke_message.h"

#include "bridge/page_json.h"

namespace tessaly::shell {
namespace {

InvokeMessage refused(std::string why) {
  InvokeMessage message;
  message.error = "invalid bridge call: " + std::move(why);
  return message;
}

}  // namespace

InvokeMessage parse_invoke_message(std::string_view text) {
  auto document = bridge::read_page_json(text);
  if (!document) return refused(document.message());
  if (!document.value().is_object()) return refused("not a JSON object");
  const auto operation = document.value().find("operation");
  if (operation == document.value().end() || !operation->is_string()) {
    return refused("\"operation\" must be a text");
  }
  InvokeMessage message;
  message.operation = operation->get<std::string>();
  const auto args = document.value().find("args");
  if (args == document.value().end() || args->is_null()) {
    message.args = nlohmann::json::object();
  } else if (args->is_object()) {
    message.args = std::move(*args);
  } else {
    return refused("\"args\" must be an object");
  }
  message.ok = true;
  return message;
}

}  // namespace tessaly::shell
