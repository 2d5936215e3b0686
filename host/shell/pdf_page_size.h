// Page sizes of a saved PDF to the hundredth of a point. The web views' PDF writers round each
// page to whole points (100 mm becomes 283 pt, 0.16 mm short); this sets every page box of such a
// file to the paper's exact size, keeping each page's top-left corner where it is, so everything
// on the page keeps its distance from the paper's top and left edges.
#pragma once

#include <string>

#include "bridge/result.h"
#include "bridge/window_sizes.h"

namespace tessaly::shell {

// The PDF `pdf` with every /MediaBox made `paper`'s size about its top-left corner and its
// cross-reference table moved along. Fails, naming why, for a file it does not know how to
// change: no page box, or no classic cross-reference table at its end (a cross-reference
// stream, or incremental updates).
bridge::Result<std::string> with_exact_page_size(const std::string& pdf,
                                                 const bridge::PaperSize& paper);

}  // namespace tessaly::shell
