// What the window does when one of the web view's processes fails (its ProcessFailed event):
// the interface is reloaded once when its render process has gone; when the browser process
// has gone, or the render process goes again, the program names the problem and ends (exit
// 101). Other processes (GPU, utilities, a frame's renderer) the web view replaces itself, and
// a render process that stops answering is left to recover. No web view here, so it runs under
// test.
#pragma once

#include <string>

namespace tessaly::shell::win32 {

// COREWEBVIEW2_PROCESS_FAILED_KIND, same values.
enum class FailedProcess {
  kBrowserExited = 0,
  kRenderExited = 1,
  kRenderUnresponsive = 2,
  kFrameRenderExited = 3,
};

enum class FailureResponse { kIgnore, kReload, kQuit };

class ProcessFailurePolicy {
 public:
  // `kind` as the event gives it; a kind not listed above is another process's.
  FailureResponse respond(int kind);

 private:
  bool reloaded_ = false;
};

// The message box's text when the program ends after a failure of that kind.
std::string process_failure_message(int kind);

}  // namespace tessaly::shell::win32
