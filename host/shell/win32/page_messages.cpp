// The page's bridge calls over web messages, from the interface's own origin only, and the
// answers posted back to it on the window thread.
#include "shell/win32/win32_window.h"

#include "shell/win32/local_origin.h"

namespace tessaly::shell::win32 {
namespace {

using MessageReceived = ComHandler<ICoreWebView2WebMessageReceivedEventHandler,
                                   IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebMessageReceivedEventArgs*>;

}  // namespace

void Win32WindowShell::receive_page_messages() {
  EventRegistrationToken token;
  const auto message = MessageReceived::create(
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        return on_message(args);
      });
  view_->add_WebMessageReceived(message.get(), &token);
}

void Win32WindowShell::post_answer(const std::string& answer) {
  if (view_) view_->PostWebMessageAsString(to_wide(answer).c_str());
}

HRESULT Win32WindowShell::on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  // Only the interface's own pages may call the host.
  CoString source;
  if (FAILED(args->get_Source(source.out())) ||
      !local_request_path(to_utf8(source.view())).has_value()) {
    return S_OK;
  }
  CoString text;
  if (FAILED(args->TryGetWebMessageAsString(text.out()))) return S_OK;
  if (!handler_) return S_OK;
  handler_(to_utf8(text.view()), [this](std::string answer) {
    if (GetCurrentThreadId() == thread_) {
      post_answer(answer);
    } else {
      dispatch([this, answer = std::move(answer)] { post_answer(answer); });
    }
  });
  return S_OK;
}

}  // namespace tessaly::shell::win32
