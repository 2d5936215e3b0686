// The answering end of one call. Copies share one state, and only the first answer given through
// any copy reaches the caller. If every copy is gone without an answer (a task dropped by a
// stopped queue, say), the caller still receives a message, so every call is answered exactly
// once.
#pragma once

#include <memory>
#include <string>

#include "reply.h"

namespace tessaly::bridge {

class Responder {
 public:
  Responder(ReplyFn reply, std::string operation);

  // Answers with a JSON text. No-op after the first answer. Any thread.
  void value(std::string json) const;
  // Answers with a message text. No-op after the first answer. Any thread.
  void error(std::string message) const;
  void send(Reply reply) const;

  // A ReplyFn that forwards into this responder, for collaborators that answer by ReplyFn.
  ReplyFn as_reply_fn() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tessaly::bridge
