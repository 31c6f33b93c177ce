/*
 * Builds small ARGB pictures in memory and returns them by value. PlatArt_Cursor picks a shape:
 * three are decoded from character tables by FromRows and Ink, two are drawn by testing each
 * pixel's distance from a ring and straight strokes. PlatArt_WindowIcon uses the same segment
 * distance but turns it into soft edges. Cursor pixels are either fully opaque or fully clear;
 * only the icon has partial alpha. Nothing is cached or shared between calls apart from constant
 * tables, so calls may come in any order.
 */
#include "platform/window_art.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// The drawn shapes use fixed centres and radii that fit this size: the cross hairs' outline
// reaches pixels 0 to 30, so a size below 31 would cut it off.
constexpr int kCursorSize = 32;
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kInk = 0xFF202028;  // outlines
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRose = 0xFFE0507A;  // the game's accent
constexpr uint32_t kShade = 0xFFC8C8D4;
constexpr uint32_t kSand = 0xFFE8B040;

// Both '.' and the space in the tables fall to the default and stay transparent, as would a
// mistyped letter.
uint32_t Ink(char c) {
  switch (c) {
    case '#': return kInk;
    case 'o': return kWhite;
    case 'a': return kRose;
    case 'g': return kShade;
    case 's': return kSand;
    default: return kClear;
  }
}

// Pixel art given as rows of characters, placed at the top-left of a 32 x 32 cursor.
PLATARTIMAGE FromRows(const char* const* rows, int count, int hotX, int hotY) {
  PLATARTIMAGE img;
  img.width = kCursorSize;
  img.height = kCursorSize;
  img.hotX = hotX;
  img.hotY = hotY;
  // Rows may differ in length and number; whatever they do not cover keeps this clear fill, and
  // anything beyond 32 is cut off.
  img.pixels.assign(kCursorSize * kCursorSize, kClear);
  for (int y = 0; y < count && y < kCursorSize; ++y) {
    int len = static_cast<int>(std::strlen(rows[y]));
    for (int x = 0; x < len && x < kCursorSize; ++x) img.pixels[y * kCursorSize + x] = Ink(rows[y][x]);
  }
  return img;
}

// clang-format off
// Shape 1: the game's arrow, its tip in the accent colour.
const char* const kArrow[] = {
    "#",
    "##",
    "#a#",
    "#aa#",
    "#aaa#",
    "#aaoo#",
    "#aoooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooooooo#",
    "#oooooooooo#",
    "#ooooooooooo#",
    "#oooooo######",
    "#ooo#oo#",
    "#oo# #oo#",
    "#o#  #oo#",
    "##    #oo#",
    "#     #oo#",
    "       #oo#",
    "       #oo#",
    "        ##",
};

// Shape 2: a pointing hand, for things that can be clicked.
const char* const kHand[] = {
    "......##..........",
    ".....#oo#.........",
    ".....#oo#.........",
    ".....#oo#.........",
    ".....#oo#.........",
    ".....#oo###.......",
    ".....#oo#oo###....",
    ".....#oo#oo#oo##..",
    ".##..#oo#oo#oo#o#.",
    "#oo#.#oooooooooo#.",
    "#ooo##oooooooooo#.",
    ".#oooooooooooooo#.",
    "..#ooooooooooooo#.",
    "..#ooooooooooooo#.",
    "...#oooooooooooo#.",
    "...#ooooooooooo#..",
    "....#oooooooooo#..",
    "....#ooooooooog#..",
    ".....#oooooooog#..",
    ".....##########...",
};

// Shape 3: an hourglass, for waiting.
const char* const kHourglass[] = {
    "##############",
    "#aaaaaaaaaaaa#",
    "##############",
    ".#oooooooooo#.",
    ".#oooooooooo#.",
    "..#osssssso#..",
    "...#osssso#...",
    "....#osso#....",
    ".....#oo#.....",
    ".....#so#.....",
    "....#oooo#....",
    "...#oooooo#...",
    "..#ooosoooo#..",
    ".#oossssssoo#.",
    ".#osssssssso#.",
    "##############",
    "#aaaaaaaaaaaa#",
    "##############",
};

// clang-format on

void Plot(PLATARTIMAGE& img, int x, int y, uint32_t c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  img.pixels[y * img.width + x] = c;
}

// Projects the point onto the segment and clamps the position t to the two ends, which gives
// strokes round caps. For the segment (17,46)-(17,18) and the point (20,50), t is -112/784,
// clamped to 0, leaving the offset (3,4) and a distance of 5. A segment of zero length counts as
// its start point.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay;
  float wx = px - ax, wy = py - ay;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0.0f ? (wx * vx + wy * vy) / len2 : 0.0f;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  float dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// Shape 4: cross hairs in a ring, for aiming and picking a point.
PLATARTIMAGE CrossHair() {
  PLATARTIMAGE img;
  img.width = img.height = kCursorSize;
  // Must match the 15.0f centre used below, or clicks land beside the drawn centre.
  img.hotX = img.hotY = 15;
  img.pixels.assign(kCursorSize * kCursorSize, kClear);
  // Two passes: the outline is the same figure one pixel wider.
  for (int pass = 0; pass < 2; ++pass) {
    // The dark pass covers the whole figure before the light one, so where ring and arms meet no
    // outline cuts through the fill.
    float grow = pass == 0 ? 1.0f : 0.0f;
    uint32_t colour = pass == 0 ? kInk : kWhite;
    for (int y = 0; y < kCursorSize; ++y) {
      for (int x = 0; x < kCursorSize; ++x) {
        float dx = x - 15.0f, dy = y - 15.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        bool ring = std::fabs(r - 9.0f) <= 1.0f + grow;
        // The light arms are one pixel wide and run from radius 4 to 14; the dark pass makes them
        // three wide, from 3 to 15. The middle stays clear so the target shows through.
        bool arm =
            ((std::fabs(dx) <= 0.5f + grow) || (std::fabs(dy) <= 0.5f + grow)) && r >= 4.0f - grow && r <= 14.0f + grow;
        if (ring || arm) Plot(img, x, y, colour);
      }
    }
  }
  // Drawn last, as a single dot in the clear middle that marks the hot spot.
  Plot(img, 15, 15, kRose);
  return img;
}

// Shape 5: a barred circle, for places that cannot be used.
PLATARTIMAGE Forbidden() {
  PLATARTIMAGE img;
  img.width = img.height = kCursorSize;
  img.hotX = img.hotY = 12;
  img.pixels.assign(kCursorSize * kCursorSize, kClear);
  for (int pass = 0; pass < 2; ++pass) {
    float grow = pass == 0 ? 1.0f : 0.0f;
    uint32_t colour = pass == 0 ? kInk : kRose;
    for (int y = 0; y < kCursorSize; ++y) {
      for (int x = 0; x < kCursorSize; ++x) {
        float dx = x - 12.0f, dy = y - 12.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        bool ring = std::fabs(r - 9.0f) <= 1.5f + grow;
        // The bar's ends lie evenly about the centre (12,12). Limiting it to radius 9, the middle
        // of the ring, keeps its caps from sticking out past the ring.
        bool bar = r <= 9.0f && SegmentDistance(x, y, 5.5f, 5.5f, 18.5f, 18.5f) <= 1.5f + grow;
        if (ring || bar) Plot(img, x, y, colour);
      }
    }
  }
  return img;
}

}  // namespace

PLATARTIMAGE PlatArt_Cursor(int shape) {
  switch (shape) {
    case 1: return FromRows(kArrow, static_cast<int>(std::size(kArrow)), 0, 0);
    // The hot spot (6,0) is the tip of the raised finger in the table's top row, so it has to move
    // with the art.
    case 2: return FromRows(kHand, static_cast<int>(std::size(kHand)), 6, 0);
    case 3: return FromRows(kHourglass, static_cast<int>(std::size(kHourglass)), 7, 8);
    case 4: return CrossHair();
    case 5: return Forbidden();
    default: return PLATARTIMAGE{};
  }
}

// A rounded square in the game's colours with a white "M".
PLATARTIMAGE PlatArt_WindowIcon() {
  constexpr int n = 64;
  PLATARTIMAGE img;
  img.width = img.height = n;
  img.pixels.assign(n * n, kClear);
  const float strokes[][4] = {
      {17, 46, 17, 18},
      {17, 18, 32, 36},
      {32, 36, 47, 18},
      {47, 18, 47, 46},
  };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float cx = x + 0.5f, cy = y + 0.5f;
      // Rounded square with corners of radius 12, inset by 2.
      float qx = std::fabs(cx - 32.0f) - 18.0f, qy = std::fabs(cy - 32.0f) - 18.0f;
      float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
      // Signed distance to the rounded edge, negative inside. The straight sides lie 18 + 12 = 30
      // from the centre, which leaves the inset of 2.
      float outside = std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.0f) - 12.0f;
      if (outside > 0.5f) continue;
      // Fades over one pixel across the edge. The corner pixel centred at (5.5,5.5) is about 0.02
      // outside, so alpha is about 0.48 and is stored as 122.
      float alpha = outside < -0.5f ? 1.0f : 0.5f - outside;
      // Vertical gradient from the accent to a deep violet.
      float t = cy / n;
      int r = static_cast<int>(0xE0 * (1 - t) + 0x5A * t);
      int g = static_cast<int>(0x50 * (1 - t) + 0x2A * t);
      int b = static_cast<int>(0x7A * (1 - t) + 0x9A * t);
      float d = 1e9f;
      // Taking the nearest stroke merges the four into one shape, so the joints are not blended
      // twice.
      for (const auto& s : strokes) d = std::fmin(d, SegmentDistance(cx, cy, s[0], s[1], s[2], s[3]));
      // Solid white up to 3.5 from a stroke's centre line, then fading to nothing at 4.5; a
      // distance of 4 gives half white.
      float ink = d <= 3.5f ? 1.0f : (d < 4.5f ? 4.5f - d : 0.0f);
      r = static_cast<int>(r + (255 - r) * ink);
      g = static_cast<int>(g + (255 - g) * ink);
      b = static_cast<int>(b + (255 - b) * ink);
      uint32_t a = static_cast<uint32_t>(alpha * 255.0f + 0.5f);
      // The colour is not multiplied by alpha. Both blends keep each channel within 0 to 255, so
      // the shifted parts cannot overlap.
      img.pixels[y * n + x] =
          (a << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    }
  }
  return img;
}
