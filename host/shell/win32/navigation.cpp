// Navigation stays on the interface's own origin; links the user follows to mailto:, tel:,
// http: and https: addresses open with their default handler (ShellExecuteW), once the web
// view's handler has cancelled the navigation and returned: the shell may show windows of its
// own, and nothing modal runs inside the runtime's callbacks.
#include "shell/win32/win32_window.h"

// clang-format off
#include <shellapi.h>
// clang-format on

#include <memory>
#include <string>

#include "bridge/opener_operations.h"
#include "shell/win32/local_origin.h"

namespace tessaly::shell::win32 {
namespace {

using NavigationStarting = ComHandler<ICoreWebView2NavigationStartingEventHandler,
                                      IID_ICoreWebView2NavigationStartingEventHandler,
                                      ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = ComHandler<ICoreWebView2NewWindowRequestedEventHandler,
                                      IID_ICoreWebView2NewWindowRequestedEventHandler,
                                      ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;

// Opens an address with its default handler, for the four schemes the page may open.
std::string open_externally(const std::string& address) {
  if (!bridge::is_openable_url(address)) return "only mailto:, tel:, http: and https: addresses";
  // The shell's handlers may use COM on this thread, whichever thread it is.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", to_wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (SUCCEEDED(com)) CoUninitialize();
  if (result <= 32) return "no program opens the address (error " + std::to_string(result) + ")";
  return {};
}

class SystemUrlOpener final : public bridge::UrlOpener {
 public:
  std::string open(const std::string& url) override { return open_externally(url); }
};

}  // namespace

void Win32WindowShell::keep_navigation_local() {
  EventRegistrationToken token;
  const auto navigation = NavigationStarting::create(
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        return on_navigation(args);
      });
  view_->add_NavigationStarting(navigation.get(), &token);

  const auto new_window = NewWindowRequested::create(
      [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        return on_new_window(args);
      });
  view_->add_NewWindowRequested(new_window.get(), &token);
}

HRESULT Win32WindowShell::on_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  CoString address;
  if (FAILED(args->get_Uri(address.out()))) return args->put_Cancel(TRUE);
  const std::string target = to_utf8(address.view());
  if (local_request_path(target)) return S_OK;
  // The window shows the interface alone: other addresses go to their default handler, when
  // the user followed a link to them.
  args->put_Cancel(TRUE);
  BOOL by_user = FALSE;
  if (SUCCEEDED(args->get_IsUserInitiated(&by_user)) && by_user) open_later(target);
  return S_OK;
}

void Win32WindowShell::open_later(std::string address) {
  dispatch([address = std::move(address)] { static_cast<void>(open_externally(address)); });
}

HRESULT Win32WindowShell::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  args->put_Handled(TRUE);  // never a second browser window
  CoString address;
  BOOL by_user = FALSE;
  if (SUCCEEDED(args->get_Uri(address.out())) && SUCCEEDED(args->get_IsUserInitiated(&by_user)) &&
      by_user) {
    open_later(to_utf8(address.view()));
  }
  return S_OK;
}

std::unique_ptr<bridge::UrlOpener> make_system_url_opener() {
  return std::make_unique<SystemUrlOpener>();
}

}  // namespace tessaly::shell::win32
