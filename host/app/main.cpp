// tessaly: the product. Reads no command line and no environment of its own (the XDG base
// directories are the platform's); exits 0 when the main window closes, 101 when it cannot start.
#include "app/gtk_backend.h"

int main() { return tessaly::app::run_host(tessaly::app::gtk_backend()); }
