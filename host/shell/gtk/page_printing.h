// Printing from the web view: the page box lands at the paper's corner, at full scale.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "bridge/window_sizes.h"

namespace tessaly::shell::gtk {

// Gives the print operation zero margins and, when the page named one, that paper size, so a
// page box of the paper's own size prints at scale 1 from the corner. Window thread.
void prepare_print(WebKitPrintOperation* operation, const std::optional<bridge::PaperSize>& paper);

// Prints at once to a PDF file, without a dialog (test build only). Window thread.
void print_to_pdf(WebKitPrintOperation* operation, const std::filesystem::path& file);

}  // namespace tessaly::shell::gtk
