/*
 * Reads named arguments out of a call's JSON, every reader going through one lookup that answers a
 * pointer into the caller's value. The required readers treat an explicit null as present and
 * refuse it as a wrong type, while has and array_or_empty treat it like an absent key.
 */
#include "arguments.h"

#include <cmath>

#include "bridge_messages.h"

namespace tessaly::bridge {

const nlohmann::json* Arguments::find(std::string_view key) const {
  // Arguments that are not an object, such as an array, read as if every key were missing.
  if (!args_.is_object()) return nullptr;
  const auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

bool Arguments::has(std::string_view key) const {
  const auto* value = find(key);
  return value != nullptr && !value->is_null();
}

Result<std::string> Arguments::text(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr)
    return Result<std::string>::fail(messages::missing_argument(operation_, key));
  if (!value->is_string()) {
    return Result<std::string>::fail(messages::wrong_argument_type(operation_, key, "a string"));
  }
  return Result<std::string>::ok(value->get<std::string>());
}

Result<double> Arguments::number(std::string_view key) const {
  const auto* value = find(key);
  if (value == nullptr) return Result<double>::fail(messages::missing_argument(operation_, key));
  // The type test goes first because get<double> throws on a value such as a string.
  if (!value->is_number() || !std::isfinite(value->get<double>())) {
    return Result<double>::fail(messages::wrong_argument_type(operation_, key, "a number"));
  }
  return Result<double>::ok(value->get<double>());
}

Result<const nlohmann::json*> Arguments::object(std::string_view key) const {
  using R = Result<const nlohmann::json*>;
  const auto* value = find(key);
  if (value == nullptr) return R::fail(messages::missing_argument(operation_, key));
  if (!value->is_object())
    return R::fail(messages::wrong_argument_type(operation_, key, "an object"));
  // The pointer refers into the JSON given to the constructor, so it must not outlive it.
  return R::ok(value);
}

Result<nlohmann::json> Arguments::array_or_empty(std::string_view key) const {
  using R = Result<nlohmann::json>;
  const auto* value = find(key);
  if (value == nullptr || value->is_null()) return R::ok(nlohmann::json::array());
  if (!value->is_array())
    return R::fail(messages::wrong_argument_type(operation_, key, "an array"));
  return R::ok(*value);
}

}  // namespace tessaly::bridge
