// The Win32 + WebView2 window shell's one class, implemented by concern in the files of this
// folder: the window and its message loop (win32_window_shell.cpp), the web view's setup and
// failures (web_view_setup.cpp), the local origin's resources (resource_serving.cpp), the
// page's messages (page_messages.cpp), navigation and external links (navigation.cpp), printing
// (page_print.cpp) and the file dialogs (file_dialogs.cpp). Only those files include it.
#pragma once

// clang-format off
#include <windows.h>
#include <WebView2.h>
// clang-format on

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/win32/com_handler.h"
#include "shell/win32/hand_off_queue.h"
#include "shell/win32/page_print.h"
#include "shell/win32/process_failure.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/win32_window_shell.h"
#include "shell/win32/window_geometry.h"

namespace tessaly::shell::win32 {

inline constexpr UINT kRunQueuedTasks = WM_APP + 1;  // the window thread's hand-off queue
inline constexpr int kExitRuntimeFailure = 101;
// The band along a restored window's edges that resizes it (WM_NCHITTEST; the window draws no
// frame of its own). The web view leaves it free: it would otherwise take every mouse message.
inline constexpr int kResizeBorderLogical = 6;

// A string the web view allocated, freed with CoTaskMemFree.
class CoString {
 public:
  CoString() = default;
  CoString(const CoString&) = delete;
  CoString& operator=(const CoString&) = delete;
  ~CoString() { CoTaskMemFree(text_); }
  LPWSTR* out() { return &text_; }
  std::wstring_view view() const { return text_ ? std::wstring_view(text_) : std::wstring_view(); }

 private:
  LPWSTR text_ = nullptr;
};

// Started by create() in the window's file, answered in the web view's.
using EnvironmentCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
               ICoreWebView2Environment*>;

// The failure's message box, owned by `owner` (may be null), and the same line on standard error.
void show_failure(HWND owner, const std::string& message);

class Win32WindowShell final : public WindowShell {
 public:
  explicit Win32WindowShell(const WindowSettings& settings)
      : settings_(settings), thread_(GetCurrentThreadId()) {}
  ~Win32WindowShell() override {
    close_web_view();
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
  }

  bool create(std::string& error);

  void add_document_start_script(const std::string& source) override {
    scripts_.push_back(to_wide(source));
  }
  void set_message_handler(MessageHandler handler) override { handler_ = std::move(handler); }
  void load_start_page() override {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    start_requested_ = true;
    navigate_when_ready();
  }
  int run() override {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return exit_status_;
  }
  // Any thread: the window's handle is read once, atomically; a closed window drops the task.
  void dispatch(std::function<void()> task) override {
    if (queue_.push(std::move(task))) wake_window_thread();
  }

  WindowStatus maximize() override {
    if (window_ == nullptr) return window_gone();
    ShowWindow(window_, SW_MAXIMIZE);
    return WindowStatus::done();
  }
  WindowStatus minimize() override {
    if (window_ == nullptr) return window_gone();
    ShowWindow(window_, SW_MINIMIZE);
    return WindowStatus::done();
  }
  bridge::Result<bool> is_maximized() const override {
    if (window_ == nullptr) return bridge::Result<bool>::fail(window_gone().message());
    return bridge::Result<bool>::ok(IsZoomed(window_) != FALSE);
  }
  WindowStatus set_size(int width, int height) override;
  WindowStatus center() override;
  WindowStatus close() override {
    if (window_ == nullptr) return window_gone();
    PostMessageW(window_, WM_CLOSE, 0, 0);  // handled after the task that asked
    return WindowStatus::done();
  }
  WindowStatus set_print_paper(const bridge::PaperSize& paper) override {
    paper_ = paper;
    return WindowStatus::done();
  }
  void print_page(PrintDoneFn done) override {
    if (window_ == nullptr) return done(bridge::Result<bool>::fail(window_gone().message()));
    if (!view_) return done(bridge::Result<bool>::fail("the web view is not ready yet"));
    printer_.print(window_, environment_.get(), view_.get(), paper_, std::move(done));
  }
  void save_pdf(const std::filesystem::path& file, const bridge::PaperSize& paper,
                PrintDoneFn done) override {
    if (window_ == nullptr) return done(bridge::Result<bool>::fail(window_gone().message()));
    if (!view_) return done(bridge::Result<bool>::fail("the web view is not ready yet"));
    printer_.save_pdf(environment_.get(), view_.get(), paper, file, std::move(done));
  }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);
  void wake_window_thread();
  LRESULT hit_test(LPARAM l) const;
  unsigned dpi() const { return GetDpiForWindow(window_); }

  HRESULT start_environment();
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void configure_view();         // its settings, zoom and process failures (web_view_setup.cpp)
  void serve_local_origin();     // resource_serving.cpp
  void receive_page_messages();  // page_messages.cpp
  void keep_navigation_local();  // navigation.cpp
  void add_scripts();
  void navigate_when_ready();
  void fit_view();
  void focus_view();
  // Closes the web view (its controller's Close) and lets go of it and its environment.
  void close_web_view();
  // Ends the program with the message, after the runtime's callback that found the failure.
  void fail_runtime(const std::string& message);
  void post_answer(const std::string& answer);

  HRESULT on_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT on_resource(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
  void open_later(std::string address);  // with its default handler, after the callback
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);

  WindowSettings settings_;
  DWORD thread_;
  HWND window_ = nullptr;
  // The window's handle for other threads' wake-ups; null once the window is destroyed.
  std::atomic<HWND> wake_window_{nullptr};
  CreateEnvironmentFunction create_environment_ = nullptr;
  bool controller_retried_ = false;
  bool failing_ = false;
  MessageHandler handler_;
  std::vector<std::wstring> scripts_;
  int scripts_pending_ = 0;
  bool start_requested_ = false;
  bool navigated_ = false;
  int exit_status_ = 0;
  std::optional<bridge::PaperSize> paper_;
  PagePrinter printer_;
  ProcessFailurePolicy process_failures_;
  // The size asked for by set_size, applied once the window has left the maximized state.
  std::optional<PixelSize> requested_logical_size_;
  HandOffQueue queue_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
};

}  // namespace tessaly::shell::win32
