// The sizes a page gives its window: the largest window side it may ask for, and the paper it
// prints on. Plain values, with nothing of the bridge's messages, so that the window shell and
// its backends include them without the rest of the bridge.
#pragma once

namespace tessaly::bridge {

// The largest window side a page may ask for, far beyond any screen. Checked while the size is
// still the page's double, so that no window shell ever converts a size outside the range of
// its integers.
inline constexpr int kMaxWindowSide = 100'000;
// The largest paper side a page may ask for: 10 metres.
inline constexpr double kMaxPaperSideMm = 10'000;

struct PaperSize {
  double width_mm = 0;
  double height_mm = 0;
};

}  // namespace tessaly::bridge
