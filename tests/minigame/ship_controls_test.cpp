// The ship game's control hit test: each control's corners are inside, one pixel beyond is not.
#include <gtest/gtest.h>

#include "minigame/ship_controls.h"

namespace {

TEST(ShipControls, CornersInsideAndOneBeyondOutside) {
  const struct {
    int32_t code, left, top, right, bottom;
  } rects[] = {{3, 14, 11, 61, 58}, {5, 153, 477, 204, 513}, {4, 104, 526, 139, 578},
               {6, 218, 526, 253, 578}, {7, 153, 591, 204, 627}};
  for (const auto& r : rects) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(ShipCrush_HitTestControls(r.left, r.top), r.code);
    EXPECT_EQ(ShipCrush_HitTestControls(r.right, r.bottom), r.code);
    EXPECT_EQ(ShipCrush_HitTestControls(r.left - 1, r.top), kShipControlNone);
    EXPECT_EQ(ShipCrush_HitTestControls(r.right, r.bottom + 1), kShipControlNone);
  }
  EXPECT_EQ(ShipCrush_HitTestControls(180, 550), kShipControlNone);  // between the pad's arms
}

}  // namespace
