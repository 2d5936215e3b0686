// The options the web view's environment starts with: the browser arguments every start uses
// and the runtime version this SDK was made for. An object of our own, since the SDK's helper for
// this needs WRL, which mingw lacks.
#pragma once

// clang-format off
#include <windows.h>
#include <WebView2.h>
// clang-format on

#include "shell/win32/com_handler.h"

namespace tessaly::shell::win32 {

// Browser features the window never wants: the pop-up windows of the browser's own interface,
// its PDF viewer's and the SmartScreen check of every address.
inline constexpr wchar_t kBrowserArguments[] =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// The runtime version the SDK in use (1.0.2903.40) targets: older runtimes are refused by the
// loader rather than failing later.
inline constexpr wchar_t kTargetBrowserVersion[] = L"131.0.2903.40";

// A new options object (one reference, held by the answer) for
// CreateCoreWebView2EnvironmentWithOptions.
ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace tessaly::shell::win32
