/*
 * Turns the kind of a failed process into the window's response, and words the message for a quit.
 */
#include "shell/win32/process_failure.h"

namespace tessaly::shell::win32 {

FailureResponse ProcessFailurePolicy::respond(int kind) {
  switch (static_cast<FailedProcess>(kind)) {
    case FailedProcess::kBrowserExited:
      return FailureResponse::kQuit;
    case FailedProcess::kRenderExited:
      // The flag is not cleared again, so a second render exit quits however much later it comes.
      if (reloaded_) return FailureResponse::kQuit;
      reloaded_ = true;
      return FailureResponse::kReload;
    case FailedProcess::kRenderUnresponsive:
    case FailedProcess::kFrameRenderExited:
      break;
  }
  // Kinds without an enumerator, such as 6, match no case and also end here.
  return FailureResponse::kIgnore;
}

std::string process_failure_message(int kind) {
  const std::string saved = " Start tessaly again; every record saved before is kept.";
  if (static_cast<FailedProcess>(kind) == FailedProcess::kBrowserExited) {
    return "The WebView2 browser process that shows the interface stopped unexpectedly, so "
           "tessaly has to close." +
           saved;
  }
  // Every other kind gets this text, so it fits only after respond() has answered kQuit.
  return "The interface stopped unexpectedly again after it was reloaded, so tessaly has to "
         "close." +
         saved;
}

}  // namespace tessaly::shell::win32
