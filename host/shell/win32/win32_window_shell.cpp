#include "shell/win32/win32_window_shell.h"

// clang-format off
#include <windows.h>
#include <dwmapi.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <shlwapi.h>
#include <WebView2.h>
// clang-format on

#include <cstdio>
#include <optional>
#include <vector>

#include "assets/asset_table.h"
#include "bridge/opener_operations.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/hand_off_queue.h"
#include "shell/win32/local_origin.h"
#include "shell/win32/page_print.h"
#include "shell/win32/process_failure.h"
#include "shell/win32/webview2_loader.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/window_geometry.h"

namespace tessaly::shell::win32 {
namespace {

constexpr UINT kRunQueuedTasks = WM_APP + 1;
constexpr int kExitRuntimeFailure = 101;
// The band along the window's edges that resizes it (the window draws no frame of its own).
constexpr int kResizeBorderLogical = 6;

using EnvironmentCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
               ICoreWebView2Environment*>;
using ControllerCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
               ICoreWebView2Controller*>;
using ScriptAdded = ComHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               HRESULT, LPCWSTR>;
using MessageReceived = ComHandler<ICoreWebView2WebMessageReceivedEventHandler,
                                   IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebMessageReceivedEventArgs*>;
using ResourceRequested = ComHandler<ICoreWebView2WebResourceRequestedEventHandler,
                                     IID_ICoreWebView2WebResourceRequestedEventHandler,
                                     ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting = ComHandler<ICoreWebView2NavigationStartingEventHandler,
                                      IID_ICoreWebView2NavigationStartingEventHandler,
                                      ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = ComHandler<ICoreWebView2NewWindowRequestedEventHandler,
                                      IID_ICoreWebView2NewWindowRequestedEventHandler,
                                      ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using ProcessFailed =
    ComHandler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
               ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;
using ZoomChanged =
    ComHandler<ICoreWebView2ZoomFactorChangedEventHandler,
               IID_ICoreWebView2ZoomFactorChangedEventHandler, ICoreWebView2Controller*, IUnknown*>;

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

WindowStatus window_gone() { return WindowStatus::failed("the window has been closed"); }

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

class Win32WindowShell final : public WindowShell {
 public:
  explicit Win32WindowShell(const WindowSettings& settings)
      : settings_(settings), thread_(GetCurrentThreadId()) {}
  ~Win32WindowShell() override {
    controller_.reset();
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
  void dispatch(std::function<void()> task) override {
    if (queue_.push(std::move(task))) PostMessageW(window_, kRunQueuedTasks, 0, 0);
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

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  LRESULT hit_test(LPARAM l) const;
  unsigned dpi() const { return GetDpiForWindow(window_); }

  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void configure_view();
  void add_scripts();
  void navigate_when_ready();
  void fit_view();
  void fail_runtime(const std::string& message);
  void post_answer(const std::string& answer);

  HRESULT on_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT on_resource(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT on_navigation(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);

  WindowSettings settings_;
  DWORD thread_;
  HWND window_ = nullptr;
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

bool Win32WindowShell::create(std::string& error) {
  // Before any window: a missing loader DLL is reported on its own.
  const auto loader = load_webview2_loader();
  if (loader.create_environment == nullptr) {
    error = loader.error;
    return false;
  }
  // The manifest says the same; this covers a program started without it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // The web view's objects live in this thread's single-threaded apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    error = "cannot start COM on the window thread";
    return false;
  }

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &Win32WindowShell::window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kMainWindowClass;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.hIconSm = window_class.hIcon;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error = "cannot register the window class";
    return false;
  }

  // The monitor the window opens on: the primary one, where the start menu starts programs.
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  UINT dpi_x = kLogicalDpi;
  UINT dpi_y = kLogicalDpi;
  GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y);
  const PixelSize size = to_physical(PixelSize{settings_.width, settings_.height}, dpi_x);
  const auto& work = info.rcWork;
  const PixelRect place =
      centered_in(PixelRect{work.left, work.top, work.right, work.bottom}, size);

  // A frameless window that keeps what the system gives a framed one: the drop shadow, snapping,
  // minimize and maximize animations and Alt+F4 (see WM_NCCALCSIZE below).
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (!settings_.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  window_ = CreateWindowExW(0, kMainWindowClass, to_wide(settings_.title).c_str(), style,
                            place.left, place.top, place.right - place.left,
                            place.bottom - place.top, nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    error = "cannot create the window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (!settings_.decorated) {
    const MARGINS shadow{0, 0, 0, 1};
    DwmExtendFrameIntoClientArea(window_, &shadow);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const std::wstring profile = settings_.profile_folder.wstring();
  auto* handler =
      EnvironmentCompleted::create([this](HRESULT result, ICoreWebView2Environment* environment) {
        return on_environment(result, environment);
      });
  const HRESULT started = loader.create_environment(
      nullptr, profile.empty() ? nullptr : profile.c_str(), nullptr, handler);
  handler->Release();
  if (FAILED(started)) {
    error = runtime_failure_message(started);
    return false;
  }
  return true;
}

LRESULT CALLBACK Win32WindowShell::window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    auto* shell = static_cast<Win32WindowShell*>(create->lpCreateParams);
    shell->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shell));
  }
  auto* shell = reinterpret_cast<Win32WindowShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (shell == nullptr) return DefWindowProcW(window, message, w, l);
  return shell->handle(message, w, l);
}

LRESULT Win32WindowShell::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kRunQueuedTasks:
      queue_.run_all();
      return 0;
    case WM_NCCALCSIZE:
      if (w == TRUE && !settings_.decorated) {
        // The client area is the whole window. A maximized window overhangs the monitor by its
        // resize border: keep its client area on the monitor's work area.
        if (IsZoomed(window_)) {
          auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
          MONITORINFO info{};
          info.cbSize = sizeof info;
          GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
          params->rgrc[0] = info.rcWork;
        }
        return 0;
      }
      break;
    case WM_NCHITTEST:
      if (!settings_.decorated) return hit_test(l);
      break;
    case WM_SIZE:
      fit_view();
      if (w == SIZE_RESTORED && requested_logical_size_) {
        const PixelSize wanted = to_physical(*requested_logical_size_, dpi());
        requested_logical_size_.reset();
        SetWindowPos(window_, nullptr, 0, 0, wanted.width, wanted.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_MOVE:
    case WM_MOVING:
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      controller_.reset();
      view_.reset();
      window_ = nullptr;
      PostQuitMessage(exit_status_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

LRESULT Win32WindowShell::hit_test(LPARAM l) const {
  if (!settings_.resizable || IsZoomed(window_)) return HTCLIENT;
  POINT point{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
  RECT box;
  GetWindowRect(window_, &box);
  const int border = to_physical(kResizeBorderLogical, dpi());
  const bool left = point.x < box.left + border;
  const bool right = point.x >= box.right - border;
  const bool top = point.y < box.top + border;
  const bool bottom = point.y >= box.bottom - border;
  if (top && left) return HTTOPLEFT;
  if (top && right) return HTTOPRIGHT;
  if (bottom && left) return HTBOTTOMLEFT;
  if (bottom && right) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTCLIENT;
}

WindowStatus Win32WindowShell::set_size(int width, int height) {
  if (window_ == nullptr) return window_gone();
  if (width <= 0 || height <= 0) return WindowStatus::failed("the window size must be positive");
  if (IsZoomed(window_) || IsIconic(window_)) {
    // Restoring brings back the size from before; the new one follows in WM_SIZE.
    requested_logical_size_ = PixelSize{width, height};
    ShowWindow(window_, SW_RESTORE);
    return WindowStatus::done();
  }
  const PixelSize wanted = to_physical(PixelSize{width, height}, dpi());
  SetWindowPos(window_, nullptr, 0, 0, wanted.width, wanted.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return WindowStatus::done();
}

WindowStatus Win32WindowShell::center() {
  if (window_ == nullptr) return window_gone();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info)) {
    return WindowStatus::failed("no monitor to centre the window on");
  }
  RECT box;
  GetWindowRect(window_, &box);
  PixelSize size{box.right - box.left, box.bottom - box.top};
  if (requested_logical_size_) size = to_physical(*requested_logical_size_, dpi());
  const auto& work = info.rcWork;
  const PixelRect place =
      centered_in(PixelRect{work.left, work.top, work.right, work.bottom}, size);
  if (IsZoomed(window_)) {
    // Where the window goes when it leaves the maximized state.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_, &placement);
    placement.rcNormalPosition = RECT{place.left, place.top, place.right, place.bottom};
    SetWindowPlacement(window_, &placement);
    return WindowStatus::done();
  }
  SetWindowPos(window_, nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return WindowStatus::done();
}

HRESULT Win32WindowShell::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    fail_runtime(runtime_failure_message(FAILED(result) ? result : E_FAIL));
    return S_OK;
  }
  if (window_ == nullptr) return S_OK;
  environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
  auto* handler =
      ControllerCompleted::create([this](HRESULT done, ICoreWebView2Controller* controller) {
        return on_controller(done, controller);
      });
  const HRESULT started = environment->CreateCoreWebView2Controller(window_, handler);
  handler->Release();
  if (FAILED(started)) fail_runtime(runtime_failure_message(started));
  return S_OK;
}

HRESULT Win32WindowShell::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    fail_runtime(runtime_failure_message(FAILED(result) ? result : E_FAIL));
    return S_OK;
  }
  if (window_ == nullptr) return S_OK;
  controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
  if (FAILED(controller->get_CoreWebView2(view_.out())) || !view_) {
    fail_runtime("The web view could not be created.");
    return S_OK;
  }
  configure_view();
  fit_view();
  add_scripts();
  navigate_when_ready();
  return S_OK;
}

void Win32WindowShell::configure_view() {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.out())) && settings) {
    settings->put_IsZoomControlEnabled(FALSE);  // Ctrl+wheel, Ctrl+plus/minus/0
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    // Reload, find, print preview shortcuts, history and the like.
    if (auto settings3 = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3)) {
      settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    }
    if (auto settings5 = settings.query<ICoreWebView2Settings5>(IID_ICoreWebView2Settings5)) {
      settings5->put_IsPinchZoomEnabled(FALSE);
    }
  }
  EventRegistrationToken token;
  auto* zoom = ZoomChanged::create([](ICoreWebView2Controller* sender, IUnknown*) {
    double factor = 1.0;
    if (SUCCEEDED(sender->get_ZoomFactor(&factor)) && factor != 1.0) sender->put_ZoomFactor(1.0);
    return S_OK;
  });
  controller_->add_ZoomFactorChanged(zoom, &token);
  zoom->Release();

  view_->AddWebResourceRequestedFilter(to_wide(std::string(kLocalOrigin) + "/*").c_str(),
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  auto* resource = ResourceRequested::create(
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return on_resource(args);
      });
  view_->add_WebResourceRequested(resource, &token);
  resource->Release();

  auto* message = MessageReceived::create(
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        return on_message(args);
      });
  view_->add_WebMessageReceived(message, &token);
  message->Release();

  auto* navigation = NavigationStarting::create(
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        return on_navigation(args);
      });
  view_->add_NavigationStarting(navigation, &token);
  navigation->Release();

  auto* new_window = NewWindowRequested::create(
      [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        return on_new_window(args);
      });
  view_->add_NewWindowRequested(new_window, &token);
  new_window->Release();

  auto* process_failed =
      ProcessFailed::create([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        return on_process_failed(args);
      });
  view_->add_ProcessFailed(process_failed, &token);
  process_failed->Release();
}

void Win32WindowShell::add_scripts() {
  scripts_pending_ = static_cast<int>(scripts_.size());
  for (const auto& script : scripts_) {
    // Navigation waits until every script is in place, so the first document has them all.
    auto* added = ScriptAdded::create([this](HRESULT, LPCWSTR) {
      --scripts_pending_;
      navigate_when_ready();
      return S_OK;
    });
    if (FAILED(view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added))) {
      --scripts_pending_;
    }
    added->Release();
  }
}

void Win32WindowShell::navigate_when_ready() {
  if (navigated_ || !start_requested_ || !view_ || scripts_pending_ > 0) return;
  navigated_ = true;
  view_->Navigate(to_wide(start_page_address(settings_.start_page)).c_str());
}

void Win32WindowShell::fit_view() {
  if (!controller_ || window_ == nullptr) return;
  RECT client;
  GetClientRect(window_, &client);
  controller_->put_Bounds(client);
}

void Win32WindowShell::fail_runtime(const std::string& message) {
  show_startup_failure(message);
  exit_status_ = kExitRuntimeFailure;
  if (window_ != nullptr) {
    DestroyWindow(window_);
  } else {
    PostQuitMessage(exit_status_);
  }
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

HRESULT Win32WindowShell::on_resource(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  CoString address;
  if (FAILED(args->get_Request(request.out())) || FAILED(request->get_Uri(address.out()))) {
    return S_OK;
  }
  const auto path = local_request_path(to_utf8(address.view()));
  if (!path) return S_OK;  // not ours: the filter let it through, the network answers
  const auto file = assets::serve(*path);
  ComPtr<IStream> body = ComPtr<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(file.body.data()), static_cast<UINT>(file.body.size())));
  const std::wstring headers = L"Content-Type: " + to_wide(file.content_type);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment_->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(),
                                                        response.out()))) {
    args->put_Response(response.get());
  }
  return S_OK;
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
  if (SUCCEEDED(args->get_IsUserInitiated(&by_user)) && by_user) {
    static_cast<void>(open_externally(target));
  }
  return S_OK;
}

HRESULT Win32WindowShell::on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  args->put_Handled(TRUE);  // never a second browser window
  CoString address;
  BOOL by_user = FALSE;
  if (SUCCEEDED(args->get_Uri(address.out())) && SUCCEEDED(args->get_IsUserInitiated(&by_user)) &&
      by_user) {
    static_cast<void>(open_externally(to_utf8(address.view())));
  }
  return S_OK;
}

HRESULT Win32WindowShell::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  switch (process_failures_.respond(static_cast<int>(kind))) {
    case FailureResponse::kReload:
      if (view_) view_->Reload();
      break;
    case FailureResponse::kQuit:
      fail_runtime(process_failure_message(static_cast<int>(kind)));
      break;
    case FailureResponse::kIgnore:
      break;
  }
  return S_OK;
}

class SystemUrlOpener final : public bridge::UrlOpener {
 public:
  std::string open(const std::string& url) override { return open_externally(url); }
};

}  // namespace

std::unique_ptr<WindowShell> create_window_shell(const WindowSettings& settings,
                                                 std::string& error) {
  auto shell = std::make_unique<Win32WindowShell>(settings);
  if (!shell->create(error)) return nullptr;
  return shell;
}

void show_startup_failure(const std::string& message) {
  // Standard error as well, for whoever started the program from a console or a script.
  std::fprintf(stderr, "tessaly: %s\n", message.c_str());
  MessageBoxW(nullptr, to_wide(message).c_str(), L"tessaly", MB_OK | MB_ICONERROR);
}

std::unique_ptr<bridge::UrlOpener> make_system_url_opener() {
  return std::make_unique<SystemUrlOpener>();
}

}  // namespace tessaly::shell::win32
