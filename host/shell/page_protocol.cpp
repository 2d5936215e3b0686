/*
 * Joins the reading of a page's message, the dispatcher's call and the writing of the answer. Text
 * that is not a call is answered at once without reaching the dispatcher.
 */
#include "shell/page_protocol.h"

#include <utility>

#include "shell/invoke_message.h"

namespace tessaly::shell {

void serve_page_message(bridge::Dispatcher& dispatcher, std::string_view window_label,
                        std::string_view text, AnswerFn answer) {
  auto message = parse_invoke_message(text);
  if (!message.ok) return answer(answer_text(bridge::Reply::error(message.error), message.id));
  // The callback owns the answer function and a copy of the id, because the bridge may reply after
  // this function has returned and the message is gone.
  dispatcher.call(window_label, message.operation, std::move(message.args),
                  [answer = std::move(answer), id = message.id](bridge::Reply reply) {
                    answer(answer_text(std::move(reply), id));
                  });
}

void serve_page_messages(WindowShell& shell, bridge::Dispatcher& dispatcher,
                         std::string window_label) {
  // The handler owns its label but only refers to the dispatcher.
  shell.set_message_handler(
      [&dispatcher, label = std::move(window_label)](const std::string& text, AnswerFn answer) {
        serve_page_message(dispatcher, label, text, std::move(answer));
      });
}

}  // namespace tessaly::shell
