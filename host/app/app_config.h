// The application configuration, fixed at build time: nothing here is read at run time.
#pragma once

#include <string_view>

namespace tessaly::app {

struct AppConfig {
  std::string_view product_name = "tessaly";
  std::string_view version = "0.1.0";
  // Names the per-user folders: the config folder (company databases, settings.json) and the
  // web view profile.
  std::string_view identifier = "com.tessaly.app";
  // Content-security policy of the served pages: none.
  std::string_view content_security_policy;

  // Settings of the Windows (WebView2) backend, kept so that both backends read one
  // configuration. The WebKitGTK backend has no browser command line and uses the system's
  // WebKit, so neither applies to it.
  std::string_view webview2_extra_browser_arguments =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
  std::string_view webview2_fixed_runtime_folder;  // none: the installed runtime
};

inline constexpr AppConfig kAppConfig{};

// Exit status when the host cannot start (no window is shown).
inline constexpr int kExitStartupFailure = 101;

}  // namespace tessaly::app
