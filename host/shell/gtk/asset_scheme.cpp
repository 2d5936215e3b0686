/*
 * Serves the page's own files to WebKit from memory. For each request on the scheme, answer()
 * parses the address, checks its host, looks the path up in the asset table and hands the body
 * over as a stream with its size and content type. start_page_uri() builds addresses on that same
 * host, so they pass the check. The scheme must be registered on the context before a view loads
 * such an address.
 */
#include "shell/gtk/asset_scheme.h"

#include <libsoup/soup.h>

#include "assets/asset_table.h"
#include "shell/gtk/gobject_ptr.h"

namespace tessaly::shell::gtk {
namespace {

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

void refuse(WebKitURISchemeRequest* request, const char* why) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, gpointer /*unused*/) {
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(
      webkit_uri_scheme_request_get_uri(request),
      static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr));
  // g_strcmp0 accepts a null host, so an address without one is refused like a foreign one.
  if (!uri || g_strcmp0(g_uri_get_host(uri.get()), "app") != 0) {
    refuse(request, "not an address of the application");
    return;
  }
  // The path as sent, still percent-encoded: the asset table decodes it itself.
  auto file = assets::serve(g_uri_get_path(uri.get()));

  // WebKit may read the stream after this function has returned, so the body moves to the heap.
  // The bytes point into the string without a copy, and the string is deleted with their last
  // reference.
  auto* body = new std::string(std::move(file.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  // The stream holds its own reference to the bytes.
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), file.content_type.c_str());
  // Without the header itself, fetch() in the page sees no content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", file.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string start_page_uri(const std::string& start_page) {
  if (start_page == "index.html") return std::string(kAssetOrigin) + "/";
  return std::string(kAssetOrigin) + "/" + start_page;
}

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAssetScheme, answer, nullptr, nullptr);
}

}  // namespace tessaly::shell::gtk
