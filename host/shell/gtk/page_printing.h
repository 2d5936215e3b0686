// Printing from the web view: the page box lands at the paper's corner, at full scale.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "bridge/result.h"
#include "bridge/window_sizes.h"

namespace tessaly::shell::gtk {

// Gives the print operation zero margins and, when the page named one, that paper size, so a
// page box of the paper's own size prints at scale 1 from the corner. Window thread.
void prepare_print(WebKitPrintOperation* operation, const std::optional<bridge::PaperSize>& paper);

// Prints at once to a PDF file, without a dialog. Window thread.
void print_to_pdf(WebKitPrintOperation* operation, const std::filesystem::path& file);

// Prints the web view's page to a PDF file without a dialog, on `paper` with zero margins at
// scale 1 (prepare_print). Calls done once, on the window thread, when the print has finished:
// true, or the message of its failure. Window thread.
void save_view_as_pdf(WebKitWebView* view, const std::optional<bridge::PaperSize>& paper,
                      const std::filesystem::path& file,
                      std::function<void(bridge::Result<bool>)> done);

}  // namespace tessaly::shell::gtk
