// The program's own pictures: the window icon and the five cursor shapes of the game
// (shapes 1 to 5). Drawn here in code; pixels are 32-bit 0xAARRGGBB values, rows top-down.
#pragma once

#include <cstdint>
#include <vector>

struct PLATARTIMAGE {
  int width = 0;
  int height = 0;
  int hotX = 0;  // the pointer's active point (cursors)
  int hotY = 0;
  std::vector<uint32_t> pixels;
};

PLATARTIMAGE PlatArt_WindowIcon();
// Shapes 1 to 5; an empty image for any other number.
PLATARTIMAGE PlatArt_Cursor(int shape);
