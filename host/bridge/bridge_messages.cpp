/*
 * Builds each message by joining the texts it is given, unchanged, into a fixed sentence, so
 * operation names and keys appear in the answer exactly as the caller passed them.
 */
#include "bridge_messages.h"

namespace tessaly::bridge::messages {

namespace {
// The + chains below need a std::string operand, since a literal and a string_view cannot be
// joined directly.
std::string text(std::string_view s) { return std::string(s); }
}  // namespace

std::string not_allowed(std::string_view operation) {
  return "Command " + text(operation) + " not allowed by ACL";
}

std::string not_found(std::string_view operation) {
  return "Command " + text(operation) + " not found";
}

std::string arguments_not_an_object(std::string_view operation) {
  return "invalid args for command " + text(operation) + ": expected a JSON object";
}

std::string missing_argument(std::string_view operation, std::string_view key) {
  // For operation "greet" and key "name" this gives: invalid args `name` for command greet:
  // missing required key name.
  return "invalid args `" + text(key) + "` for command " + text(operation) +
         ": missing required key " + text(key);
}

std::string wrong_argument_type(std::string_view operation, std::string_view key,
                                std::string_view expected) {
  return "invalid args `" + text(key) + "` for command " + text(operation) + ": expected " +
         text(expected);
}

std::string no_answer(std::string_view operation) {
  return "Command " + text(operation) + " ended without an answer";
}

std::string internal_failure(std::string_view operation, std::string_view what) {
  return "Command " + text(operation) + " failed: " + text(what);
}

}  // namespace tessaly::bridge::messages
