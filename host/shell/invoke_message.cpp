#include "shell/invoke_message.h"

#include "bridge/page_json.h"

namespace tessaly::shell {
namespace {

InvokeMessage refused(std::string why, std::optional<std::uint64_t> id = std::nullopt) {
  InvokeMessage message;
  message.id = id;
  message.error = "invalid bridge call: " + std::move(why);
  return message;
}

}  // namespace

InvokeMessage parse_invoke_message(std::string_view text) {
  auto document = bridge::read_page_json(text);
  if (!document) return refused(document.message());
  if (!document.value().is_object()) return refused("not a JSON object");
  auto& object = document.value();

  std::optional<std::uint64_t> id;
  if (const auto found = object.find("id"); found != object.end()) {
    if (!found->is_number_unsigned()) return refused("\"id\" must be a whole number");
    id = found->get<std::uint64_t>();
  }
  const auto operation = object.find("operation");
  if (operation == object.end() || !operation->is_string()) {
    return refused("\"operation\" must be a text", id);
  }
  InvokeMessage message;
  message.id = id;
  message.operation = operation->get<std::string>();
  const auto args = object.find("args");
  if (args == object.end() || args->is_null()) {
    message.args = nlohmann::json::object();
  } else if (args->is_object()) {
    message.args = std::move(*args);
  } else {
    return refused("\"args\" must be an object", id);
  }
  message.ok = true;
  return message;
}

std::string answer_text(bridge::Reply reply, std::optional<std::uint64_t> id) {
  std::string head = "{";
  if (id) {
    head += "\"id\":";
    head += std::to_string(*id);
    head += ',';
  }
  if (reply.ok) {
    // The value's text becomes the answer where it lies (a list of rows is not copied to a new
    // text): its buffer has room for the framing (bridge::kReplyFramingRoom).
    head += "\"ok\":true,\"value\":";
    std::string text = std::move(reply.body);
    text.insert(0, head);
    text += '}';
    return text;
  }
  // A message may quote the page's own text; ill-formed UTF-8 in it becomes U+FFFD.
  return head + "\"ok\":false,\"message\":" +
         nlohmann::json(reply.body).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         "}";
}

}  // namespace tessaly::shell
