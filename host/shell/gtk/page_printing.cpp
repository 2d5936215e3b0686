#include "shell/gtk/page_printing.h"

#include "shell/gtk/gobject_ptr.h"

namespace tessaly::shell::gtk {
namespace {

struct PaperSizeFree {
  void operator()(GtkPaperSize* size) const { gtk_paper_size_free(size); }
};

GObjectPtr<GtkPrintSettings> settings_of(WebKitPrintOperation* operation) {
  GtkPrintSettings* current = webkit_print_operation_get_print_settings(operation);
  return GObjectPtr<GtkPrintSettings>(current ? gtk_print_settings_copy(current)
                                              : gtk_print_settings_new());
}

}  // namespace

void prepare_print(WebKitPrintOperation* operation, const std::optional<bridge::PaperSize>& paper) {
  GtkPageSetup* current = webkit_print_operation_get_page_setup(operation);
  GObjectPtr<GtkPageSetup> setup(current ? gtk_page_setup_copy(current) : gtk_page_setup_new());
  auto settings = settings_of(operation);
  if (paper) {
    std::unique_ptr<GtkPaperSize, PaperSizeFree> size(gtk_paper_size_new_custom(
        "tessaly-page", "Tessaly page", paper->width_mm, paper->height_mm, GTK_UNIT_MM));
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
  GCharPtr uri(g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, nullptr));
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_print(operation);
}

}  // namespace tessaly::shell::gtk
