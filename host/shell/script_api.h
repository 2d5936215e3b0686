// The script the host adds to every page of the main window (and the test harness to every
// document it serves), ahead of the page's own scripts. One JavaScript source (host/shell/js) for
// every backend and the harness; only the transport that carries a call's text to the host and
// its answer text back differs. The texts themselves are those of invoke_message.h.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::shell {

// Name of the WebKit script-message handler that carries bridge calls in the GTK window.
inline constexpr char kInvokeHandlerName[] = "tessaly";

// How a call travels from the page to the host.
struct Transport {
  enum class Kind {
    kScriptMessage,  // WebKitGTK: a script message to kInvokeHandlerName, answered by its reply
    kWebMessage,     // WebView2: window.chrome.webview.postMessage, each call with an "id"; the
                     // answers come back as web messages (PostWebMessageAsString), in any order
    kHttp,           // the harness: POST to `endpoint` with the X-Tessaly-Token header
  };
  Kind kind = Kind::kScriptMessage;
  std::string endpoint;  // kHttp: path to POST calls to
  std::string token;     // kHttp: value of the X-Tessaly-Token header
};

// Who prints the page, as window.__TESSALY__.printing tells it ("page" or "host"):
//   kPage  the page calls print() and the web view's print request takes the paper the page
//          named (WebKitGTK, the harness);
//   kHost  the page calls plugin:print|print_page instead, and window.print() does the same
//          (WebView2: the host's print dialog and print settings).
enum class PagePrinting { kPage, kHost };

// Script installing window.__TESSALY__ {label, settings, printing, invoke} and the link-click
// handler. settings_json must be a JSON object text. The result is safe to place inside an HTML
// <script> element: no "<" of the data reaches the text unescaped.
std::string script_api_source(std::string_view label, std::string_view settings_json,
                              const Transport& transport,
                              PagePrinting printing = PagePrinting::kPage);

}  // namespace tessaly::shell
