/*
 * Finds the control under a point by walking a table of rectangles that do not overlap, so their
 * order does not matter; the corner (61, 58) still counts as back.
 */
#include "minigame/ship_controls.h"

namespace {

struct CONTROLRECT {
  int32_t code, left, top, right, bottom;
};

constexpr CONTROLRECT kControls[] = {
    {kShipControlBack, 14, 11, 61, 58},     {kShipControlUp, 153, 477, 204, 513},
    {kShipControlLeft, 104, 526, 139, 578}, {kShipControlRight, 218, 526, 253, 578},
    {kShipControlDown, 153, 591, 204, 627},
};

}  // namespace

int32_t ShipCrush_HitTestControls(int32_t x, int32_t y) {
  for (const CONTROLRECT& r : kControls)
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return r.code;
  return kShipControlNone;
}
