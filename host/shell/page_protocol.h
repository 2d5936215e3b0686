// The page's messages connected to the bridge: every backend's window does it through here, so
// the reading of messages and the writing of answers (invoke_message.h) happen in one place.
#pragma once

#include <string_view>

#include "bridge/dispatcher.h"
#include "shell/window_shell.h"

namespace tessaly::shell {

// Answers one message text of the page in the window labelled window_label: reads it once,
// hands the call to the dispatcher, and gives `answer` the answer text (answer_text, with the
// message's id) exactly once, from whichever thread the bridge answers on.
void serve_page_message(bridge::Dispatcher& dispatcher, std::string_view window_label,
                        std::string_view text, AnswerFn answer);

// Makes serve_page_message the shell's message handler. The dispatcher must outlive the shell's
// event loop.
void serve_page_messages(WindowShell& shell, bridge::Dispatcher& dispatcher,
                         std::string window_label);

}  // namespace tessaly::shell
