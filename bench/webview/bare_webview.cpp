// The platform's floor for the webview benchmark: a bare WebKitGTK program with one window,
// a one-line page from a custom scheme, and a script-message handler that answers at once.
// The page runs the script in $BENCH_SCRIPT at document start; its console goes to stdout.
// Messages: "empty" answers "null"; "rows" answers a 300-row JSON text (about 60 KB);
// "close" ends the program. Like the interface at its start, it maximizes its window, so both
// programs are measured with windows of one size.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

namespace {

std::string rows_json() {
  std::string json = "[";
  for (int i = 0; i < 300; ++i) {
    if (i) json += ",";
    json += "{\"id\":\"row" + std::to_string(i) + "\",\"name\":\"Customer name number " +
            std::to_string(i) + "\",\"address\":\"Street of the benchmark, building " +
            std::to_string(i) + ", flat 12, 40210 Some City\",\"phone\":\"+40 721 000 " +
            std::to_string(1000 + i) + "\",\"amount\":" + std::to_string(1000 + i * 7) +
            ",\"note\":\"a note of some length for row " + std::to_string(i) +
            " of the list\",\"updateOn\":0}";
  }
  return json + "]";
}

const std::string kRows = rows_json();

void serve(WebKitURISchemeRequest* request, gpointer) {
  static const char kPage[] = "<!doctype html><p>bench</p>";
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kPage - 1);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
  char* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);
  if (message == "close") {
    gtk_main_quit();
    return TRUE;
  }
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value),
                                          message == "rows" ? kRows.c_str() : "null");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* profile = std::getenv("BENCH_PROFILE");
  std::string base = profile ? profile : "/tmp/tessaly-bench-bare";
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (base + "/data").c_str(),
                                      "base-cache-directory", (base + "/cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_message),
                   nullptr);
  if (const char* script = std::getenv("BENCH_SCRIPT")) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  webkit_settings_set_enable_write_console_messages_to_stdout(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webview");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_window_maximize(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://app/");
  gtk_main();
  return 0;
}
