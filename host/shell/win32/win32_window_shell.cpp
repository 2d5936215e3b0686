// The main window and its message loop: a frameless top-level window with the system's shadow,
// sized in logical pixels per monitor DPI, the window operations, and the hand-off of tasks from
// other threads. The web view in it: web_view_setup.cpp.
#include "shell/win32/win32_window_shell.h"

#include "shell/win32/win32_window.h"

// clang-format off
#include <dwmapi.h>
#include <shellscalingapi.h>
// clang-format on

#include <cstdio>

#include "shell/win32/environment_options.h"

namespace tessaly::shell::win32 {

bool Win32WindowShell::create(std::string& error) {
  // Before any window: a missing loader DLL is reported on its own.
  const auto loader = load_webview2_loader();
  if (loader.create_environment == nullptr) {
    error = loader.error;
    return false;
  }
  create_environment_ = loader.create_environment;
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

  // The size at the primary monitor's DPI, where the start menu starts programs; the position
  // is the system's (WM_DPICHANGED rescales a window the system places on another monitor).
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  UINT dpi_x = kLogicalDpi;
  UINT dpi_y = kLogicalDpi;
  GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y);
  const PixelSize size = to_physical(PixelSize{settings_.width, settings_.height}, dpi_x);

  // A frameless window that keeps what the system gives a framed one: the drop shadow, snapping,
  // minimize and maximize animations and Alt+F4 (see WM_NCCALCSIZE below).
  DWORD style = WS_OVERLAPPEDWINDOW;
  if (!settings_.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  window_ =
      CreateWindowExW(0, kMainWindowClass, to_wide(settings_.title).c_str(), style, CW_USEDEFAULT,
                      CW_USEDEFAULT, size.width, size.height, nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    error = "cannot create the window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  wake_window_.store(window_);
  if (!settings_.decorated) {
    const MARGINS shadow{0, 0, 0, 1};
    DwmExtendFrameIntoClientArea(window_, &shadow);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const HRESULT started = start_environment();
  if (FAILED(started)) {
    error = runtime_failure_message(started);
    return false;
  }
  return true;
}

HRESULT Win32WindowShell::start_environment() {
  const std::wstring profile = settings_.profile_folder.wstring();
  const auto options = make_environment_options();
  const auto handler =
      EnvironmentCompleted::create([this](HRESULT result, ICoreWebView2Environment* environment) {
        return on_environment(result, environment);
      });
  return create_environment_(nullptr, profile.empty() ? nullptr : profile.c_str(), options.get(),
                             handler.get());
}

void Win32WindowShell::wake_window_thread() {
  // A full message queue drains while the window thread runs; after a few tries the wake-up is
  // given back, so the next task posts it again.
  constexpr int kTries = 3;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const HWND window = wake_window_.load();
    if (window == nullptr) return;
    if (PostMessageW(window, kRunQueuedTasks, 0, 0)) return;
    Sleep(static_cast<DWORD>(attempt));
  }
  queue_.wake_failed();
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
  return shell->handle(window, message, w, l);
}

// `window` is the message's own: window_ is null from WM_DESTROY on, while the last messages
// (WM_NCDESTROY among them) still come.
LRESULT Win32WindowShell::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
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
    case WM_SETFOCUS:
      focus_view();  // so typing reaches the page after a dialog or Alt+Tab
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(w) != WA_INACTIVE) focus_view();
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
      close_web_view();  // while its parent window still exists
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      close_web_view();
      window_ = nullptr;
      wake_window_.store(nullptr);
      PostQuitMessage(exit_status_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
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

std::unique_ptr<WindowShell> create_window_shell(const WindowSettings& settings,
                                                 std::string& error) {
  auto shell = std::make_unique<Win32WindowShell>(settings);
  if (!shell->create(error)) return nullptr;
  return shell;
}

void show_failure(HWND owner, const std::string& message) {
  // Standard error as well, for whoever started the program from a console or a script.
  std::fprintf(stderr, "tessaly: %s\n", message.c_str());
  MessageBoxW(owner, to_wide(message).c_str(), L"tessaly", MB_OK | MB_ICONERROR);
}

void show_startup_failure(const std::string& message) { show_failure(nullptr, message); }

}  // namespace tessaly::shell::win32
