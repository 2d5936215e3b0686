// The Win32 window's size arithmetic, apart from any window: logical pixels (96 per inch) to the
// monitor's physical pixels, and the place of a centred window. The window has no frame of its
// own (its client area covers the whole window), so its outer size is its inner size.
#pragma once

namespace tessaly::shell::win32 {

inline constexpr unsigned kLogicalDpi = 96;

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect&) const = default;
};

// Logical pixels at a monitor's DPI, rounded to the nearest pixel; at least 1 for a positive
// length, whatever the DPI.
int to_physical(int logical, unsigned dpi);
PixelSize to_physical(PixelSize logical, unsigned dpi);

// The window's rectangle centred in a monitor's work area. A window larger than the work area
// keeps its size and starts at the work area's top left corner, so its title bar stays reachable.
PixelRect centered_in(const PixelRect& work_area, PixelSize window);

}  // namespace tessaly::shell::win32
