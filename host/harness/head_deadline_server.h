// An HTTP server (cpp-httplib's) whose connections must each send a request's head, the request
// line and headers, within a fixed time: from the connection's start, or on a kept-alive
// connection from the end of the previous answer. A connection that does not is closed. Left to
// the library, a client sending a header line every few seconds keeps a serving thread as long
// as it likes, and a dozen such clients keep every other request waiting.
//
// The serving threads also notice the server stopping while they wait for a client, so stop()
// ends promptly.
#pragma once

#include <httplib.h>

#include <chrono>

namespace tessaly::harness {

class HeadDeadlineServer : public httplib::Server {
 public:
  explicit HeadDeadlineServer(std::chrono::milliseconds head_deadline)
      : head_deadline_(head_deadline) {}

  // For a handler, on the thread serving its request: the connection closes once this answer
  // is written. For answering without reading the request's body, which would otherwise be
  // read as the next request.
  static void close_after_answer();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const std::chrono::milliseconds head_deadline_;
};

}  // namespace tessaly::harness
