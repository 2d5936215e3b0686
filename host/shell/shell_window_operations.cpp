#include "shell/shell_window_operations.h"

#include <cmath>
#include <utility>

namespace tessaly::shell {
namespace {

int logical_pixels(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

void apply_window_call(WindowShell& shell, const bridge::WindowCall& call,
                       const bridge::ReplyFn& reply) {
  using Op = bridge::WindowCall::Op;
  switch (call.op) {
    case Op::kMaximize:
      shell.maximize();
      break;
    case Op::kMinimize:
      shell.minimize();
      break;
    case Op::kIsMaximized:
      reply(bridge::Reply::value(shell.is_maximized() ? "true" : "false"));
      return;
    case Op::kSetSize:
      shell.set_size(logical_pixels(call.width), logical_pixels(call.height));
      break;
    case Op::kCenter:
      shell.center();
      break;
    case Op::kClose:
      // Answer first: the page that asked goes away with the window.
      reply(bridge::Reply::value("null"));
      shell.close();
      return;
  }
  reply(bridge::Reply::value("null"));
}

void ShellWindowOperations::perform(const bridge::WindowCall& call, bridge::ReplyFn reply) {
  shell_.dispatch(
      [this, call, reply = std::move(reply)] { apply_window_call(shell_, call, reply); });
}

}  // namespace tessaly::shell
