// The answer to one bridge call, and the function that carries it back to the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace tessaly::bridge {

// The answer to one call: a JSON text on success, a message text on failure.
struct Reply {
  bool ok = false;
  std::string body;  // JSON text of the answer when ok; the message text otherwise

  static Reply value(std::string json) { return Reply{true, std::move(json)}; }
  static Reply error(std::string message) { return Reply{false, std::move(message)}; }
};

// Bytes a transport may add around a value's text when it frames its answer. A large value is
// written with this much room to spare, so that the framing happens in place.
inline constexpr std::size_t kReplyFramingRoom = 64;

// Called exactly once per call. May be called on any thread; the transport moves it to
// wherever it must answer from.
using ReplyFn = std::function<void(Reply)>;

}  // namespace tessaly::bridge
