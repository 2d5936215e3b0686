// The scripts the host adds to every page of the main window (and the test harness to every
// document it serves), ahead of the page's own scripts. One JavaScript source for both; only
// the transport that carries a call to the host differs.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::shell {

// Name of the WebKit script-message handler that carries bridge calls in the native window.
inline constexpr char kInvokeHandlerName[] = "tessaly";
// Message of the prompt() by which the page reports its paper size; the window answers it
// itself and shows nothing.
inline constexpr char kPrintPagePrompt[] = "tessaly:print-page";

// How a call travels from the page to the host.
struct Transport {
  enum class Kind { kScriptMessage, kHttp };
  Kind kind = Kind::kScriptMessage;
  std::string endpoint;  // kHttp: path to POST calls to
  std::string token;     // kHttp: value of the X-Tessaly-Token header
};

// Script installing window.__TESSALY__ {label, settings, invoke} and the link-click handler.
// settings_json must be a JSON object text. The result is safe to place inside an HTML
// <script> element: no "<" of the data reaches the text unescaped.
std::string script_api_source(std::string_view label, std::string_view settings_json,
                              const Transport& transport);

// Script (native window only) that reports window.__tessalyPrintPage to the host, as the
// default text of a prompt() with the message kPrintPagePrompt.
std::string print_page_source();

}  // namespace tessaly::shell
