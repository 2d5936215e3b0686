#include <gtk/gtk.h>

#include <cstdio>

#include "shell/gtk/gtk_window_shell.h"

namespace tessaly::shell::gtk {

void show_startup_refusal(const std::string& message) {
  // Standard error as well, for whoever started the program from a terminal or a script.
  std::fprintf(stderr, "tessaly: %s\n", message.c_str());
  std::fflush(stderr);
  if (!gtk_init_check(nullptr, nullptr)) return;  // no display: standard error is all there is
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "tessaly");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace tessaly::shell::gtk
