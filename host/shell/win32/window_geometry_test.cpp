#include "shell/win32/window_geometry.h"

#include <gtest/gtest.h>

namespace tessaly::shell::win32 {
namespace {

TEST(WindowGeometry, LogicalPixelsScaleWithTheMonitor) {
  struct Case {
    unsigned dpi;
    PixelSize physical;
  };
  // The default 1024 x 600 window at the scale factors Windows offers.
  const Case cases[] = {{96, {1024, 600}},   {120, {1280, 750}},  {144, {1536, 900}},
                        {168, {1792, 1050}}, {192, {2048, 1200}}, {240, {2560, 1500}}};
  for (const Case& c : cases) {
    EXPECT_EQ(to_physical(PixelSize{1024, 600}, c.dpi), c.physical) << c.dpi;
  }
}

TEST(WindowGeometry, RoundsToTheNearestPixelAndKeepsAPixel) {
  EXPECT_EQ(to_physical(1, 120), 1);            // 1.25
  EXPECT_EQ(to_physical(3, 120), 4);            // 3.75
  EXPECT_EQ(to_physical(1, 48), 1);             // half a pixel still shows
  EXPECT_EQ(to_physical(100000, 480), 500000);  // the largest side at 500 %: no overflow
}

TEST(WindowGeometry, CentresInTheWorkAreaOfItsMonitor) {
  // A second monitor to the left of the first, with the task bar at its top.
  const PixelRect work{-1920, 40, 0, 1080};
  EXPECT_EQ(centered_in(work, {1024, 600}), (PixelRect{-1472, 260, -448, 860}));
  // Larger than the work area: pinned to its top left corner, size kept.
  EXPECT_EQ(centered_in(work, {2560, 1500}), (PixelRect{-1920, 40, 640, 1540}));
}

}  // namespace
}  // namespace tessaly::shell::win32
