/*
 * Sets up WebKit print operations and prints them to PDF without a dialog. save_view_as_pdf()
 * makes an operation for a view, gives it paper and margins through prepare_print() and starts it
 * with print_to_pdf(). The work goes on after the call returns: the "failed" signal stores a
 * message, and "finished" cleans up and answers the caller. The two middle steps also serve an
 * operation that the page started, and must come in that order.
 */
#include "shell/gtk/page_printing.h"

#include <memory>
#include <string>
#include <utility>

#include "shell/gtk/gobject_ptr.h"

namespace tessaly::shell::gtk {
namespace {

// A paper size is a plain GTK structure, not a GObject, so it needs its own release function.
struct PaperSizeFree {
  void operator()(GtkPaperSize* size) const { gtk_paper_size_free(size); }
};

// Gives a copy to change and set back, or fresh settings when the operation has none. Values set
// earlier are kept, which lets print_to_pdf() build on prepare_print().
GObjectPtr<GtkPrintSettings> settings_of(WebKitPrintOperation* operation) {
  GtkPrintSettings* current = webkit_print_operation_get_print_settings(operation);
  return GObjectPtr<GtkPrintSettings>(current ? gtk_print_settings_copy(current)
                                              : gtk_print_settings_new());
}

// A print to a PDF file in progress: the operation, kept until it has finished, and what it
// answers.
struct PdfPrint {
  GObjectPtr<WebKitPrintOperation> operation;
  std::function<void(bridge::Result<bool>)> done;
  std::string failure;  // the message of the "failed" signal, before "finished"
};

// Only notes the message, as the answer is given at "finished". An empty text there means success,
// so an error without a message gets a text of its own.
void on_pdf_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* print = static_cast<PdfPrint*>(data);
  print->failure = error && error->message ? error->message : "the PDF could not be printed";
}

// Takes the PdfPrint back and deletes it on return. The handlers are disconnected first because
// their data goes with it, and the callback is moved out to be called last.
void on_pdf_finished(WebKitPrintOperation* operation, gpointer data) {
  std::unique_ptr<PdfPrint> print(static_cast<PdfPrint*>(data));
  g_signal_handlers_disconnect_by_data(operation, data);
  auto done = std::move(print->done);
  auto failure = std::move(print->failure);
  // The operation goes once its signal has been delivered, not inside it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer operation) -> gboolean {
        g_object_unref(operation);
        return G_SOURCE_REMOVE;
      },
      print->operation.release(), nullptr);
  // The answer is given once, on success or failure.
  if (failure.empty()) {
    done(bridge::Result<bool>::ok(true));
  } else {
    done(bridge::Result<bool>::fail("the PDF could not be printed: " + failure));
  }
}

}  // namespace

// Works on copies of the operation's setup and settings. Without a paper the size and orientation
// stay as they were, but the margins become 0 and the scale 100 percent in either case.
void prepare_print(WebKitPrintOperation* operation, const std::optional<bridge::PaperSize>& paper) {
  GtkPageSetup* current = webkit_print_operation_get_page_setup(operation);
  GObjectPtr<GtkPageSetup> setup(current ? gtk_page_setup_copy(current) : gtk_page_setup_new());
  auto settings = settings_of(operation);
  if (paper) {
    std::unique_ptr<GtkPaperSize, PaperSizeFree> size(gtk_paper_size_new_custom(
        "tessaly-page", "Tessaly page", paper->width_mm, paper->height_mm, GTK_UNIT_MM));
    // Portrait means the sides are used as given: 297 by 210 mm makes a sheet 297 mm wide, with no
    // turning.
    gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_paper_size(setup.get(), size.get());
    gtk_print_settings_set_paper_size(settings.get(), size.get());
    gtk_print_settings_set_orientation(settings.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  }
  gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_print_settings_set_scale(settings.get(), 100);
  webkit_print_operation_set_page_setup(operation, setup.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
}

void print_to_pdf(WebKitPrintOperation* operation, const std::filesystem::path& file) {
  auto settings = settings_of(operation);
  // GLib makes a file address only from an absolute path, so a relative one is completed from the
  // current folder first.
  GCharPtr uri(g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, nullptr));
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
  // Starts the print without a dialog and does not wait for the file.
  webkit_print_operation_print(operation);
}

}  // namespace tessaly::shell::gtk

namespace tessaly::shell::gtk {

void save_view_as_pdf(WebKitWebView* view, const std::optional<bridge::PaperSize>& paper,
                      const std::filesystem::path& file,
                      std::function<void(bridge::Result<bool>)> done) {
  // No owner is left in this function: on_pdf_finished() deletes the object, which holds the
  // operation's reference until then.
  auto* print = new PdfPrint{
      GObjectPtr<WebKitPrintOperation>(webkit_print_operation_new(view)), std::move(done), {}};
  WebKitPrintOperation* operation = print->operation.get();
  // Connected before the print starts, so that neither signal can be missed.
  g_signal_connect(operation, "failed", G_CALLBACK(on_pdf_failed), print);
  g_signal_connect(operation, "finished", G_CALLBACK(on_pdf_finished), print);
  prepare_print(operation, paper);
  print_to_pdf(operation, file);
}

}  // namespace tessaly::shell::gtk
