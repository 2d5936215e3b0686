/*
 * Copies of a responder, and the functions made by as_reply_fn, share one State, whose atomic flag
 * lets a single answer through and whose destructor answers when none came.
 */
#include "responder.h"

#include <atomic>

#include "bridge_messages.h"

namespace tessaly::bridge {

struct Responder::State {
  ReplyFn reply;
  std::string operation;
  std::atomic<bool> answered{false};

  void send(Reply answer) {
    // exchange returns the earlier value, so of two threads answering at once exactly one sees
    // false and goes on to call reply.
    if (answered.exchange(true)) return;
    try {
      reply(std::move(answer));
    } catch (...) {
      // The transport's failure to deliver must not travel back into the bridge's threads.
    }
  }

  ~State() {
    if (!answered.load()) send(Reply::error(messages::no_answer(operation)));
  }
};

Responder::Responder(ReplyFn reply, std::string operation) : state_(std::make_shared<State>()) {
  state_->reply = std::move(reply);
  state_->operation = std::move(operation);
}

void Responder::value(std::string json) const { state_->send(Reply::value(std::move(json))); }

void Responder::error(std::string message) const { state_->send(Reply::error(std::move(message))); }

void Responder::send(Reply reply) const { state_->send(std::move(reply)); }

ReplyFn Responder::as_reply_fn() const {
  return [state = state_](Reply reply) { state->send(std::move(reply)); };
}

}  // namespace tessaly::bridge
