/*
 * Integer arithmetic that scales lengths to a monitor's DPI and places a rectangle in a work area,
 * with no window and no state behind it.
 */
#include "shell/win32/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace tessaly::shell::win32 {

int to_physical(int logical, unsigned dpi) {
  // Half the divisor rounds to nearest: 3 at 120 DPI gives (360 + 48) / 96 = 4. The 64-bit product
  // cannot overflow.
  const std::int64_t scaled =
      (static_cast<std::int64_t>(logical) * dpi + kLogicalDpi / 2) / kLogicalDpi;
  return logical > 0 ? static_cast<int>(std::max<std::int64_t>(scaled, 1))
                     : static_cast<int>(scaled);
}

PixelSize to_physical(PixelSize logical, unsigned dpi) {
  return {to_physical(logical.width, dpi), to_physical(logical.height, dpi)};
}

PixelRect centered_in(const PixelRect& work_area, PixelSize window) {
  const int spare_x = work_area.right - work_area.left - window.width;
  const int spare_y = work_area.bottom - work_area.top - window.height;
  const int left = work_area.left + std::max(spare_x / 2, 0);
  const int top = work_area.top + std::max(spare_y / 2, 0);
  return {left, top, left + window.width, top + window.height};
}

}  // namespace tessaly::shell::win32
