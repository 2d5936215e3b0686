/*
 * Renders recorded messages as one self-contained HTML page. Each cell is first turned into plain
 * text by text_of or joined_parameters and then passed through html_escape as it is added to the
 * markup, so the two text helpers return unescaped text. The result depends on the given list
 * alone.
 */
#include "operator_page.h"

namespace tessaly::standin {

namespace {

// Null becomes an empty text and other non-strings become compact JSON. The replace handler keeps
// invalid UTF-8 inside them from throwing.
std::string text_of(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.is_null() ? std::string()
                         : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// {"body":["A","B"],"button":["C"]} becomes "body: A, B; button: C". Anything but an object gives
// an empty text.
std::string joined_parameters(const Json& parameters) {
  std::string out;
  if (!parameters.is_object()) return out;
  for (const auto& [kind, texts] : parameters.items()) {
    if (!out.empty()) out += "; ";
    out += kind + ": ";
    bool first = true;
    for (const Json& text : texts) {
      if (!first) out += ", ";
      out += text_of(text);
      first = false;
    }
  }
  return out;
}

}  // namespace

// Works in a single pass, so the "&" of an entity just written is not escaped again. Both quote
// characters are covered, which makes the result usable inside attribute values too.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string render_operator_page(const std::vector<Json>& messages) {
  std::string html =
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Tessaly stand-in</title>"
      "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
      "td,th{border:1px solid #ccc;padding:4px 8px;text-align:left}</style></head><body>\n"
      "<h1>Tessaly stand-in services</h1>\n<h2>WhatsApp messages</h2>\n";
  if (messages.empty()) {
    html += "<p>No messages yet.</p>\n";
  } else {
    html += "<table><tr><th>time</th><th>to</th><th>template</th><th>parameters</th></tr>\n";
    // Newest first relies on the list being in order of arrival; the time field is not compared.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      const Json& m = *it;
      // A missing field falls back to null and so to an empty cell. Each message must be a JSON
      // object, since value() throws on other types.
      html += "<tr><td>" + html_escape(text_of(m.value("time", Json()))) + "</td><td>" +
              html_escape(text_of(m.value("to", Json()))) + "</td><td>" +
              html_escape(text_of(m.value("template", Json()))) + "</td><td>" +
              html_escape(joined_parameters(m.value("parameters", Json()))) + "</td></tr>\n";
    }
    html += "</table>\n";
  }
  html +=
      "<p>As JSON: <a href=\"/__standin/whatsapp/messages\">/__standin/whatsapp/messages</a>"
      "</p>\n</body></html>\n";
  return html;
}

}  // namespace tessaly::standin
