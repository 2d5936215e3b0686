// Typed reading of a call's named arguments. Failures carry the argument's message.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.h"

namespace tessaly::bridge {

class Arguments {
 public:
  Arguments(std::string_view operation, const nlohmann::json& args)
      : operation_(operation), args_(args) {}

  // A required text argument.
  Result<std::string> text(std::string_view key) const;
  // A required number argument (finite).
  Result<double> number(std::string_view key) const;
  // A required object argument.
  Result<const nlohmann::json*> object(std::string_view key) const;
  // An array argument; absent or null reads as an empty array.
  Result<nlohmann::json> array_or_empty(std::string_view key) const;
  // Whether the argument is given and not null.
  bool has(std::string_view key) const;

  // The same checks, on an object nested in the arguments.
  Arguments nested(const nlohmann::json& object) const { return Arguments(operation_, object); }

 private:
  const nlohmann::json* find(std::string_view key) const;

  std::string_view operation_;
  const nlohmann::json& args_;
};

}  // namespace tessaly::bridge
