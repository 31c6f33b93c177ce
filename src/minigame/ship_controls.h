// The play screen's controls of the ship game, which the fishing game's scene shares for its
// back button: which control lies under a board point.
#pragma once

#include <cstdint>

enum : int32_t {
  kShipControlNone = 0,
  kShipControlBack = 3,
  kShipControlLeft = 4,
  kShipControlUp = 5,
  kShipControlRight = 6,
  kShipControlDown = 7,
};

// The control under (x, y), board coordinates (rectangles inclusive), or kShipControlNone.
int32_t ShipCrush_HitTestControls(int32_t x, int32_t y);
