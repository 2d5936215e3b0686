// The paper size a page asks to print on, as its script reports it (window.__tessalyPrintPage).
#pragma once

#include <optional>
#include <string_view>

namespace tessaly::shell {

struct PaperSize {
  double width_mm = 0;
  double height_mm = 0;
};

// Reads the JSON text {"widthMm": W, "heightMm": H}. Answers nullopt for null, for anything
// else that is not such an object, and for sizes that are not positive or exceed 10 metres:
// the print then keeps the printer's own paper.
std::optional<PaperSize> parse_paper_size(std::string_view json_text);

}  // namespace tessaly::shell
