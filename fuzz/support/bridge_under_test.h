// The host bridge as the fuzz targets call it: a dispatcher whose databases live in the work
// folder, whose window operations act on an ImmediateShell through the product's
// ShellWindowOperations and whose opener records, called one call at a time and waited for.
// Every call must be answered exactly once. A call still unanswered after a while (a statement
// that runs on and on, which no input should be blamed for) has the statements stopped, as at
// shutdown; the dispatcher is then made anew.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "dispatcher.h"
#include "immediate_shell.h"
#include "shell/shell_window_operations.h"
#include "testing/recorders.h"

namespace tessaly::fuzz {

class BridgeUnderTest {
 public:
  BridgeUnderTest();
  ~BridgeUnderTest();

  bridge::Reply call(std::string_view operation, nlohmann::json args);

  // Counts the dispatchers made so far: a change tells that the databases were closed.
  int generation() const { return generation_; }

 private:
  void start();

  ImmediateShell shell_;
  shell::ShellWindowOperations window_{shell_};
  bridge::RecordingOpener opener_;
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  int generation_ = 0;
};

}  // namespace tessaly::fuzz
