// The web view in the window: its environment and controller, its settings, the scripts added
// before the first navigation, and what happens when one of its processes fails.
#include "shell/win32/win32_window.h"

#include <string>

#include "shell/win32/local_origin.h"

namespace tessaly::shell::win32 {
namespace {

using ControllerCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
               ICoreWebView2Controller*>;
using ScriptAdded = ComHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               HRESULT, LPCWSTR>;
using ProcessFailed =
    ComHandler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
               ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;
using ZoomChanged =
    ComHandler<ICoreWebView2ZoomFactorChangedEventHandler,
               IID_ICoreWebView2ZoomFactorChangedEventHandler, ICoreWebView2Controller*, IUnknown*>;

}  // namespace

HRESULT Win32WindowShell::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    fail_runtime(runtime_failure_message(FAILED(result) ? result : E_FAIL));
    return S_OK;
  }
  if (window_ == nullptr || failing_) return S_OK;
  environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
  const auto handler =
      ControllerCompleted::create([this](HRESULT done, ICoreWebView2Controller* controller) {
        return on_controller(done, controller);
      });
  const HRESULT started = environment->CreateCoreWebView2Controller(window_, handler.get());
  if (FAILED(started)) fail_runtime(runtime_failure_message(started));
  return S_OK;
}

HRESULT Win32WindowShell::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (window_ == nullptr || failing_) return S_OK;
  if (FAILED(result) || controller == nullptr) {
    const HRESULT error = FAILED(result) ? result : E_FAIL;
    // A runtime that was updated or whose browser process went away while starting works again
    // from a new environment; the invalid-state error (the window or the profile is in use) does
    // not, and neither does a second failure.
    if (!controller_retried_ && error != HRESULT_FROM_WIN32(ERROR_INVALID_STATE)) {
      controller_retried_ = true;
      environment_.reset();
      const HRESULT started = start_environment();
      if (SUCCEEDED(started)) return S_OK;
      fail_runtime(runtime_failure_message(started));
      return S_OK;
    }
    fail_runtime(runtime_failure_message(error));
    return S_OK;
  }
  controller_ = ComPtr<ICoreWebView2Controller>::share(controller);
  if (FAILED(controller->get_CoreWebView2(view_.out())) || !view_) {
    fail_runtime("The web view could not be created.");
    return S_OK;
  }
  configure_view();
  fit_view();
  focus_view();  // the operator can type into sign-in at once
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
  const auto zoom = ZoomChanged::create([](ICoreWebView2Controller* sender, IUnknown*) {
    double factor = 1.0;
    if (SUCCEEDED(sender->get_ZoomFactor(&factor)) && factor != 1.0) sender->put_ZoomFactor(1.0);
    return S_OK;
  });
  controller_->add_ZoomFactorChanged(zoom.get(), &token);

  serve_local_origin();
  receive_page_messages();
  keep_navigation_local();

  const auto process_failed =
      ProcessFailed::create([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        return on_process_failed(args);
      });
  view_->add_ProcessFailed(process_failed.get(), &token);
}

void Win32WindowShell::add_scripts() {
  // Without its scripts the page has no bridge: a script that cannot be added ends the start.
  const auto script_failed = [this](HRESULT error) {
    fail_runtime("The interface's scripts could not be added to the web view (error " +
                 hresult_text(error) + ").");
  };
  scripts_pending_ = static_cast<int>(scripts_.size());
  for (const auto& script : scripts_) {
    // Navigation waits until every script is in place, so the first document has them all.
    const auto added = ScriptAdded::create([this, script_failed](HRESULT result, LPCWSTR) {
      if (FAILED(result)) {
        script_failed(result);
        return S_OK;
      }
      --scripts_pending_;
      navigate_when_ready();
      return S_OK;
    });
    const HRESULT started = view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.get());
    if (FAILED(started)) return script_failed(started);
  }
}

void Win32WindowShell::navigate_when_ready() {
  if (navigated_ || failing_ || !start_requested_ || !view_ || scripts_pending_ > 0) return;
  navigated_ = true;
  const HRESULT started =
      view_->Navigate(to_wide(start_page_address(settings_.start_page)).c_str());
  if (FAILED(started)) {
    fail_runtime("The web view could not open the interface (error " + hresult_text(started) +
                 ").");
  }
}

void Win32WindowShell::fit_view() {
  if (!controller_ || window_ == nullptr) return;
  // Minimized: hidden, so the page keeps its size and stops drawing.
  if (IsIconic(window_)) {
    controller_->put_IsVisible(FALSE);
    return;
  }
  RECT client;
  GetClientRect(window_, &client);
  if (settings_.resizable && !settings_.decorated && !IsZoomed(window_)) {
    const int border = to_physical(kResizeBorderLogical, dpi());
    InflateRect(&client, -border, -border);
  }
  controller_->put_Bounds(client);
  controller_->put_IsVisible(TRUE);
}

void Win32WindowShell::focus_view() {
  if (controller_ && window_ != nullptr && !IsIconic(window_)) {
    controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
}

void Win32WindowShell::close_web_view() {
  if (controller_) controller_->Close();
  view_.reset();
  controller_.reset();
  environment_.reset();
}

void Win32WindowShell::fail_runtime(const std::string& message) {
  if (failing_) return;
  failing_ = true;
  exit_status_ = kExitRuntimeFailure;
  if (window_ == nullptr) {
    close_web_view();
    show_startup_failure(message);
    PostQuitMessage(exit_status_);
    return;
  }
  // Never a modal window inside the runtime's callback: the web view is closed and the box
  // shown once the callback has returned, then the window goes.
  dispatch([this, message] {
    close_web_view();
    show_failure(window_, message);
    if (window_ != nullptr) DestroyWindow(window_);
  });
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

}  // namespace tessaly::shell::win32
