// The bridge's window operations acted out on a WindowShell.
#pragma once

#include "bridge/window_operations.h"
#include "shell/window_shell.h"

namespace tessaly::shell {

// Carries each call to the window thread (in the order calls arrive) and replies there.
// The shell must outlive this object and every call in flight.
class ShellWindowOperations final : public bridge::WindowOperations {
 public:
  explicit ShellWindowOperations(WindowShell& shell) : shell_(shell) {}
  void perform(const bridge::WindowCall& call, bridge::ReplyFn reply) override;

 private:
  WindowShell& shell_;
};

// Applies one call to a shell on the window thread and answers it: the answer of its row of
// bridge::kWindowOperations when done, the shell's message when it failed. Shared with tests.
void apply_window_call(WindowShell& shell, const bridge::WindowCall& call,
                       const bridge::ReplyFn& reply);

}  // namespace tessaly::shell
