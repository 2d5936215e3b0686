/*
 * Runs the main window: a GTK window holding one WebKit view, with the page's calls coming in as
 * script messages. on_invoke() passes a message's text to the handler along with a function that
 * answers it; answers from other threads come back through dispatch(), whose queue drain() empties
 * on the window thread. Apart from that locked queue, the state is used without a lock and belongs
 * to the window thread. build() must succeed before scripts are added or the page is loaded. When
 * the window is destroyed, its pointers are cleared, later window commands fail politely and run()
 * returns.
 */
#include "shell/gtk/gtk_window_shell.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <optional>
#include <tuple>

#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_printing.h"
#include "shell/script_api.h"
#include "tessaly/mutex.h"

namespace tessaly::shell::gtk {
namespace {

// A page's pending answer: the reply object WebKit handed us, kept alive until answered.
class PendingReply {
 public:
  // WebKit lends the reply and the context for the length of the signal, so both are referenced
  // here to allow an answer after it.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  // A copy would release the same two references a second time.
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Window thread only. The page's script message resolves with the answer text, which the
  // script API reads.
  void answer(const std::string& text) {
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_, text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Only the Control bit is tested, so Ctrl+Shift+plus counts too. The equal key is listed because
// on many keyboards it is the plus key without Shift.
bool is_zoom_key(const GdkEventKey* event) {
  if (!(event->state & GDK_CONTROL_MASK)) return false;
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
      return true;
    default:
      return false;
  }
}

class GtkWindowShell final : public WindowShell {
 public:
  GtkWindowShell(const WindowSettings& settings, const TestOptions& test)
      : settings_(settings), test_(test) {}

  // The idle source holds a bare pointer to this object, so it is removed first; tasks still
  // queued are dropped without running. The window's handlers are disconnected before it is
  // destroyed, or on_destroy() would run on a shell that is going away and quit the main loop.
  ~GtkWindowShell() override {
    {
      const MutexLock lock(queue_mutex_);
      if (drain_source_) g_source_remove(drain_source_);
      drain_source_ = 0;
      queue_.clear();
    }
    if (!window_) return;
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }

  // Builds the window and the web view; false with a message when that fails.
  bool build(std::string& error);

  // Runs in the top frame before the page's own scripts; frames inside the page do not get it. The
  // content manager comes from build().
  void add_document_start_script(const std::string& source) override {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_manager_, script);  // takes its own reference
    webkit_user_script_unref(script);
  }

  void set_message_handler(MessageHandler handler) override { handler_ = std::move(handler); }

  void load_start_page() override {
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    webkit_web_view_load_uri(view_, start_page_uri(settings_.start_page).c_str());
  }

  int run() override {
    // If the window was destroyed before this call, nothing would be left to end the loop, so it
    // is not started.
    if (window_) gtk_main();
    return 0;
  }

  // Queues a task from any thread. One idle source serves the whole queue: three tasks queued
  // before it runs make one source, which runs them in the order they came.
  void dispatch(std::function<void()> task) override {
    const MutexLock lock(queue_mutex_);
    queue_.push_back(std::move(task));
    if (drain_source_) return;
    // The default priority is above that of ordinary idle work and of GTK's redrawing, so a busy
    // window does not hold the tasks back.
    drain_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkWindowShell::drain, this, nullptr);
  }

  WindowStatus maximize() override {
    if (!window_) return window_gone();
    gtk_window_maximize(GTK_WINDOW(window_));
    return WindowStatus::done();
  }
  WindowStatus minimize() override {
    if (!window_) return window_gone();
    gtk_window_iconify(GTK_WINDOW(window_));
    return WindowStatus::done();
  }
  // A missing window is a failure, not "false", so the caller can tell the two apart.
  bridge::Result<bool> is_maximized() const override {
    if (!window_) return bridge::Result<bool>::fail(window_gone().message());
    return bridge::Result<bool>::ok(gtk_window_is_maximized(GTK_WINDOW(window_)));
  }
  WindowStatus set_size(int width, int height) override;
  WindowStatus center() override;
  WindowStatus close() override {
    if (!window_) return window_gone();
    gtk_window_close(GTK_WINDOW(window_));  // delivered by the event loop, after this task
    return WindowStatus::done();
  }
  // Only stores the size; on_print() applies it when the page next prints, and it stays in force
  // for later prints.
  WindowStatus set_print_paper(const bridge::PaperSize& paper) override {
    paper_ = paper;
    return WindowStatus::done();
  }
  void print_page(PrintDoneFn done) override {
    done(bridge::Result<bool>::fail("this window prints through the page's own print()"));
  }
  // Uses the paper given here and leaves the one stored by set_print_paper() alone. The result
  // arrives through the callback, after this call has returned, unless the window is already gone.
  void save_pdf(const std::filesystem::path& file, const bridge::PaperSize& paper,
                PrintDoneFn done) override {
    if (!view_ || !window_) return done(bridge::Result<bool>::fail(window_gone().message()));
    save_view_as_pdf(view_, paper, file, std::move(done));
  }

 private:
  static gboolean drain(gpointer self);
  static gboolean on_invoke(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  WindowStatus move_to_center();
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_web_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                   gpointer self);

  WindowSettings settings_;
  TestOptions test_;
  MessageHandler handler_;
  GtkWidget* window_ = nullptr;  // owned by GTK once shown; cleared when destroyed
  // Automation holds the address of this member, not its value, so the member must stay in place
  // while a driver session can ask for the view.
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;  // owned by the view
  std::optional<bridge::PaperSize> paper_;  // of the next print, once the page has named one
  // While the window manager takes the window out of the maximized state, a size and a
  // centring asked for meanwhile wait: it restores the size and place from before maximizing.
  bool leaving_maximized_ = false;
  bool center_after_leaving_maximized_ = false;
  // The last size asked for, until the window has it: centring uses it, not the current size.
  std::optional<std::pair<int, int>> requested_size_;
  // Monotonic time in microseconds; 0 means no reload so far.
  gint64 last_reload_after_crash_us_ = 0;

  Mutex queue_mutex_;
  std::deque<std::function<void()>> queue_ GUARDED_BY(queue_mutex_);
  // The idle source that will run the queue, while one is pending.
  guint drain_source_ GUARDED_BY(queue_mutex_) = 0;
};

// Builds from the inside out, since the view takes its context and content manager at
// construction. The window comes last, after the final point of failure, so a failed build leaves
// window_ null and the destructor has no window to destroy.
bool GtkWindowShell::build(std::string& error) {
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "cannot open the display";
    return false;
  }
  const auto data = (settings_.profile_folder / "data").string();
  const auto cache = (settings_.profile_folder / "cache").string();
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(data_manager.get()));
  if (!context) {
    error = "cannot create the web view's context";
    return false;
  }
  // One local document with no browsing history: no page cache, a small memory cache.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context.get());
  // view_ is still null here; its address is passed, and the driver's request reads it later.
  if (test_.allow_automation) allow_automation(context.get(), &view_);

  GObjectPtr<WebKitUserContentManager> content_manager(webkit_user_content_manager_new());
  content_manager_ = content_manager.get();
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_manager_, kInvokeHandlerName, nullptr);
  // The signal's detail, the part after "::", must equal the registered handler name, or the
  // page's messages never reach on_invoke().
  g_signal_connect(
      content_manager_,
      (std::string("script-message-with-reply-received::") + kInvokeHandlerName).c_str(),
      G_CALLBACK(on_invoke), this);

  // The view keeps its own references to the context and the content manager, so both outlive the
  // local pointers that are released when build() returns.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content_manager_,
      "is-controlled-by-automation", test_.allow_automation, nullptr));
  if (!view_) {
    error = "cannot create the web view";
    return false;
  }
  if (test_.allow_automation) close_window_on_view_close(view_);
  if (test_.console_to_stdout) {
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view_),
                                                                TRUE);
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, settings_.title.c_str());
  gtk_window_set_decorated(window, settings_.decorated);
  gtk_window_set_resizable(window, settings_.resizable);
  gtk_window_set_default_size(window, settings_.width, settings_.height);
  // The container takes over the new view's floating reference; from here the view lives and dies
  // with the window.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  // Zoom by keyboard and wheel is off: the keys and ctrl+wheel never reach the view, and the
  // zoom level stays 1.
  g_signal_connect(window_, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer) -> gboolean {
                     // TRUE stops the event at the window, before GTK passes it to the focused
                     // view.
                     return is_zoom_key(event);
                   }),
                   nullptr);
  g_signal_connect(view_, "scroll-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer) -> gboolean {
                     return (event->state & GDK_CONTROL_MASK) != 0;
                   }),
                   nullptr);
  g_signal_connect(view_, "notify::zoom-level",
                   G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                     // Catches zooming by other routes. Setting the level raises this signal
                     // again, and the check ends the loop: 1.2 is set back to 1.0, and the second
                     // call finds 1.0 and does nothing.
                     if (webkit_web_view_get_zoom_level(view) != 1.0) {
                       webkit_web_view_set_zoom_level(view, 1.0);
                     }
                   }),
                   nullptr);
  g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_ended), this);
  return true;
}

// Takes the whole queue in one swap and runs it without the lock, so a task may call dispatch()
// itself without a deadlock. As the source id is already cleared, such a task gets a new source
// and runs in a later pass.
gboolean GtkWindowShell::drain(gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  std::deque<std::function<void()>> tasks;
  {
    const MutexLock lock(shell->queue_mutex_);
    tasks.swap(shell->queue_);
    shell->drain_source_ = 0;
  }
  for (auto& task : tasks) task();
  return G_SOURCE_REMOVE;
}

gboolean GtkWindowShell::on_invoke(WebKitUserContentManager*, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  // Shared, because the answer function must be copyable and PendingReply is not. The last copy to
  // go releases the reply.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  GCharPtr text(jsc_value_to_string(value));
  auto answer = [shell, pending](std::string text) {
    // Answered at once when the bridge replies within this call on the window thread (greet,
    // refusals); otherwise carried to the window thread.
    if (g_main_context_is_owner(g_main_context_default())) {
      pending->answer(text);
    } else {
      shell->dispatch([pending, text = std::move(text)] { pending->answer(text); });
    }
  };
  if (!shell->handler_) {
    // Without a handler the page gets an error at once instead of waiting for an answer.
    webkit_script_message_reply_return_error_message(reply, "the host takes no calls");
  } else {
    shell->handler_(text ? std::string(text.get()) : std::string(), std::move(answer));
  }
  // TRUE tells WebKit that the reply is taken care of, even if it comes later.
  return TRUE;
}

gboolean GtkWindowShell::on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  // The paper goes in first: print_to_pdf() starts from the operation's current settings and adds
  // to them.
  prepare_print(operation, shell->paper_);
  if (!shell->test_.print_to_pdf.empty()) {
    print_to_pdf(operation, shell->test_.print_to_pdf);
    return TRUE;
  }
  return FALSE;  // WebKit opens the print dialog with the setup given above
}

// From a maximized window the size is applied twice: here, and again in on_state(), because the
// window manager restores the old size in between. The wanted size is remembered until
// on_configure() sees it arrive.
WindowStatus GtkWindowShell::set_size(int width, int height) {
  if (!window_) return window_gone();
  if (width <= 0 || height <= 0) return WindowStatus::failed("the window size must be positive");
  GtkWindow* window = GTK_WINDOW(window_);
  requested_size_ = std::make_pair(width, height);
  if (gtk_window_is_maximized(window)) {
    leaving_maximized_ = true;
    gtk_window_unmaximize(window);
  }
  gtk_window_resize(window, width, height);
  return WindowStatus::done();
}

WindowStatus GtkWindowShell::center() {
  if (!window_) return window_gone();
  // Moving now would be undone when the window manager restores the old place. The page hears
  // "done" although on_state() does the move later.
  if (leaving_maximized_) {
    center_after_leaving_maximized_ = true;
    return WindowStatus::done();
  }
  return move_to_center();
}

// Finishes what set_size() began on a maximized window. When the person takes the window out of
// the maximized state, leaving_maximized_ is false and nothing is changed.
gboolean GtkWindowShell::on_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  const bool left_maximized = (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
                              !(event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED);
  if (left_maximized && shell->leaving_maximized_) {
    // Cleared before the resize, so that on_configure() can recognise the size when it arrives.
    shell->leaving_maximized_ = false;
    if (shell->requested_size_) {
      gtk_window_resize(GTK_WINDOW(widget), shell->requested_size_->first,
                        shell->requested_size_->second);
    }
    if (shell->center_after_leaving_maximized_) {
      shell->center_after_leaving_maximized_ = false;
      static_cast<void>(shell->move_to_center());  // the page was answered when it asked
    }
  }
  return FALSE;
}

gboolean GtkWindowShell::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  // Forgets the wanted size once the window has it: after a request for 1024 by 700, an event with
  // 800 by 600 changes nothing and one with 1024 by 700 clears it. While the window is leaving the
  // maximized state a match is ignored, since on_state() still needs the size.
  if (shell->requested_size_ && !shell->leaving_maximized_ &&
      *shell->requested_size_ == std::make_pair(event->width, event->height)) {
    shell->requested_size_.reset();
  }
  return FALSE;
}

// Expects a live window, which center() checks. The work area leaves out panels and docks, and its
// offset places the window on the right monitor. With an area of 1920 by 1050 at (0, 30) and a
// window of 1024 by 700, x is 0 + 896 / 2 = 448 and y is 30 + 350 / 2 = 205.
WindowStatus GtkWindowShell::move_to_center() {
  GtkWindow* window = GTK_WINDOW(window_);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  GdkDisplay* display = gtk_widget_get_display(window_);
  // Before the window is realized it has no GdkWindow, so the primary monitor is used. A display
  // may name no primary one, and then the first monitor is taken.
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                   : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return WindowStatus::failed("no monitor to centre the window on");
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0;
  int height = 0;
  // A resize takes effect later, so the current size may still be the old one and would centre the
  // window wrongly.
  if (requested_size_) {
    std::tie(width, height) = *requested_size_;
  } else {
    gtk_window_get_size(window, &width, &height);
  }
  gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  return WindowStatus::done();
}

void GtkWindowShell::on_web_process_ended(WebKitWebView* view,
                                          WebKitWebProcessTerminationReason reason, gpointer self) {
  // The page went with its process, leaving an empty window: load it again, unless the last
  // such reload was a moment ago (a page that brings its process down at once would loop).
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* shell = static_cast<GtkWindowShell*>(self);
  constexpr gint64 kMinimumIntervalUs = gint64{10} * G_USEC_PER_SEC;
  const gint64 now = g_get_monotonic_time();
  // After a reload at 100 s, an end at 104 s leaves the window empty, while one at 110 s or later
  // loads the page again. The first end is reloaded whatever the clock says.
  if (shell->last_reload_after_crash_us_ &&
      now - shell->last_reload_after_crash_us_ < kMinimumIntervalUs) {
    return;
  }
  shell->last_reload_after_crash_us_ = now;
  webkit_web_view_reload(view);
}

// Runs however the window goes: closed by the person, by close() or by the driver. The null
// pointers make later commands answer that the window is gone, and quitting the loop lets run()
// return.
void GtkWindowShell::on_destroy(GtkWidget*, gpointer self) {
  auto* shell = static_cast<GtkWindowShell*>(self);
  shell->window_ = nullptr;
  shell->view_ = nullptr;
  gtk_main_quit();
}

}  // namespace

std::unique_ptr<WindowShell> create_window_shell(const WindowSettings& settings,
                                                 const TestOptions& test, std::string& error) {
  auto shell = std::make_unique<GtkWindowShell>(settings, test);
  // On failure the half-built shell is deleted here, and the message is already in error.
  if (!shell->build(error)) return nullptr;
  return shell;
}

}  // namespace tessaly::shell::gtk
