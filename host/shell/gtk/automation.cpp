/*
 * Hands the existing web view to a WebDriver session. The context's signal leads to
 * on_automation_started(), which names the application and connects give_view() to answer the
 * session's request for a view. The address of the caller's view pointer travels through both
 * signals as their data, so that variable must outlive them.
 */
#include "shell/gtk/automation.h"

#include "shell/gtk/gobject_ptr.h"

namespace tessaly::shell::gtk {
namespace {

WebKitWebView* give_view(WebKitAutomationSession*, gpointer view) {
  return *static_cast<WebKitWebView* const*>(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "tessaly");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(give_view), view);
}

}  // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* const* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Signal data is a non-const pointer, so const comes off here; give_view() puts it back and only
  // reads.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started),
                   const_cast<WebKitWebView**>(view));
}

void close_window_on_view_close(WebKitWebView* view) {
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                     GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(v));
                     // For a view that is in no window, GTK returns the topmost widget it finds,
                     // hence the check.
                     if (gtk_widget_is_toplevel(toplevel)) gtk_widget_destroy(toplevel);
                   }),
                   nullptr);
}

}  // namespace tessaly::shell::gtk
