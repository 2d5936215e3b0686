// The loopback test harness: the product's asset table and bridge over HTTP on 127.0.0.1.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bridge/dispatcher.h"
#include "bridge/testing/recorders.h"

namespace tessaly::harness {

struct HarnessOptions {
  std::string settings_json;                 // the interface settings object handed to every page
  std::string token;                         // the per-run secret the bridge endpoints require
  bridge::Dispatcher* dispatcher = nullptr;  // not owned
  const bridge::RecordingWindow* window = nullptr;  // not owned; read by /__tessaly/window-ops
  const bridge::RecordingOpener* opener = nullptr;  // not owned; read by /__tessaly/opened-urls
  class QueuedDialogs* dialogs = nullptr;  // not owned; /__tessaly/dialog-answers and /dialogs
  // How long a bridge call's request waits for the answer before it is answered without one
  // (the call itself may still complete later).
  std::chrono::seconds answer_wait{60};
};

class HarnessServer {
 public:
  explicit HarnessServer(HarnessOptions options);
  ~HarnessServer();
  HarnessServer(const HarnessServer&) = delete;
  HarnessServer& operator=(const HarnessServer&) = delete;

  // Binds 127.0.0.1:port (0 = any free port). Answers the port, or -1 when it cannot bind.
  int bind(int port);
  // Serves until stop(); call after bind().
  void listen();
  // Ends listen(). Any thread.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessaly::harness
