/*
 * Builds the script source for a page by wrapping embedded function texts in parentheses and
 * calling them with literal arguments. The transport's own call expression is one argument of the
 * outer call, so it is evaluated first.
 */
#include "shell/script_api.h"

#include <nlohmann/json.hpp>

#include "shell/embedded_js.h"

namespace tessaly::shell {
namespace {

// JSON text as a JavaScript expression that can sit inside an HTML <script> element. In JSON,
// "<" only occurs inside strings, where \u003c means the same character.
std::string script_safe(std::string_view json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (char c : json_text) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

// Dumping as JSON adds the quotes and escapes; it throws if the text is not valid UTF-8.
std::string js_string(std::string_view text) { return script_safe(nlohmann::json(text).dump()); }

std::string transport_source(const Transport& transport) {
  switch (transport.kind) {
    case Transport::Kind::kHttp:
      return std::string("(") + js::transport_http + ")(" + js_string(transport.endpoint) + ", " +
             js_string(transport.token) + ")";
    case Transport::Kind::kWebMessage:
      return std::string("(") + js::transport_web_message + ")()";
    // Leaves the switch for the return below it, so the function has a result on this path too.
    case Transport::Kind::kScriptMessage:
      break;
  }
  return std::string("(") + js::transport_script_message + ")(" + js_string(kInvokeHandlerName) +
         ")";
}

}  // namespace

std::string script_api_source(std::string_view label, std::string_view settings_json,
                              const Transport& transport, PagePrinting printing) {
  const char* printer = printing == PagePrinting::kHost ? "host" : "page";
  // The settings go in as an expression, not as a quoted string, so they must already be valid
  // JSON.
  return std::string("(") + js::script_api + ")(" + js_string(label) + ", " +
         script_safe(settings_json) + ", " + transport_source(transport) + ", " +
         js_string(printer) + ");\n";
}

}  // namespace tessaly::shell
