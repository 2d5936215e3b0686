// The toolkit's file chooser (the desktop's own through GtkFileChooserNative) as the bridge's
// file dialogs, shown over the main window on the window thread.
#include <gtk/gtk.h>

#include <memory>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_window_shell.h"

namespace tessaly::shell::gtk {
namespace {

// The visible top-level window the dialog belongs to, or nullptr.
GtkWindow* main_window() {
  // The list is ours to free but the windows in it are not. The search stops at the first visible
  // window, and a null result opens the dialog without a parent.
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* each = windows; each != nullptr && found == nullptr; each = each->next) {
    auto* window = GTK_WINDOW(each->data);
    if (gtk_widget_get_visible(GTK_WIDGET(window))) found = window;
  }
  g_list_free(windows);
  return found;
}

// What one open dialog needs until its response: the reference that created it and the callback.
// show() allocates it and on_response() deletes it.
struct OpenDialog {
  GtkFileChooserNative* dialog;
  bridge::FileChosenFn chosen;
};

// Takes the state back from the signal, so it is deleted on return. A response other than accept,
// such as cancel, leaves the file empty, and the callback still runs, so the asker gets an answer
// either way.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<OpenDialog> open(static_cast<OpenDialog*>(data));
  std::optional<std::filesystem::path> file;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The name is a newly allocated string, and null when the choice has no local path; that
    // counts as no file chosen.
    GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (name) file = std::filesystem::path(name.get());
  }
  open->chosen(std::move(file));
  // GTK does not own a native dialog, so this reference kept it alive while shown and is given up
  // here.
  g_object_unref(open->dialog);
}

void show(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) {
  const bool saving = request.kind == bridge::FileDialogRequest::Kind::kSave;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.c_str(), main_window(),
      saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      saving ? "_Save" : "_Open", "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (saving) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.suggested_name.empty()) {
      gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
    }
  }
  if (!request.start_folder.empty()) {
    gtk_file_chooser_set_current_folder(chooser, request.start_folder.c_str());
  }
  for (const auto& each : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // the chooser takes it over
    gtk_file_filter_set_name(filter, each.name.c_str());
    // Endings come without the dot: "pdf" becomes the pattern "*.pdf".
    for (const auto& ending : each.endings)
      gtk_file_filter_add_pattern(filter, ("*." + ending).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // The dialog is modal but does not block: show() returns at once, and the state must live on the
  // heap until the response.
  auto* open = new OpenDialog{dialog, std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

class FileChooserDialogs final : public bridge::FileDialogs {
 public:
  explicit FileChooserDialogs(WindowShell& shell) : shell_(shell) {}
  void choose(const bridge::FileDialogRequest& request, bridge::FileChosenFn chosen) override {
    // The request is copied because the caller's reference may be gone when the task runs. The
    // lambda is mutable so that the callback can be moved out of it.
    shell_.dispatch(
        [request, chosen = std::move(chosen)]() mutable { show(request, std::move(chosen)); });
  }

 private:
  WindowShell& shell_;
};

}  // namespace

std::unique_ptr<bridge::FileDialogs> make_file_dialogs(WindowShell& shell) {
  return std::make_unique<FileChooserDialogs>(shell);
}

}  // namespace tessaly::shell::gtk
