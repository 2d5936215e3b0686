// Errors as values for the stand-in: a Failure carries the HTTP status, the status word used in
// Firestore-style error bodies and a message meant for a developer reading the answer.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tessaly/result.h"

namespace tessaly::standin {

struct Failure {
  int http_status = 500;
  std::string status;  // e.g. "INVALID_ARGUMENT", "NOT_FOUND"
  std::string message;

  static Failure invalid(std::string message) {
    return {400, "INVALID_ARGUMENT", std::move(message)};
  }
  static Failure unauthenticated(std::string message) {
    return {401, "UNAUTHENTICATED", std::move(message)};
  }
  static Failure permission_denied(std::string message) {
    return {403, "PERMISSION_DENIED", std::move(message)};
  }
  static Failure not_found(std::string message) { return {404, "NOT_FOUND", std::move(message)}; }
  static Failure already_exists(std::string message) {
    return {409, "ALREADY_EXISTS", std::move(message)};
  }
  static Failure too_large(std::string message) {
    return {413, "PAYLOAD_TOO_LARGE", std::move(message)};
  }
  static Failure unimplemented(std::string message) {
    return {501, "UNIMPLEMENTED", std::move(message)};
  }
  static Failure internal(std::string message) { return {500, "INTERNAL", std::move(message)}; }
};

// Empty when the step succeeded.
using Status = std::optional<Failure>;

// A value or the reason there is none.
template <class T>
using Result = tessaly::Result<T, Failure>;

}  // namespace tessaly::standin
