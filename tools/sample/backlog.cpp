// The backlog's pictures: the card behind each past line, the scroll bar's track and thumb, and
// the jump-back button (with its definition: where it stands in a line's card, and its layer).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pack.h"

namespace {

// A w x h rectangle of fill with a border of edge, its corners cut by radius.
std::vector<uint32_t> Card(int32_t w, int32_t h, uint32_t fill, uint32_t edge, int32_t radius) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t dx = x < radius ? radius - x : x >= w - radius ? x - (w - radius - 1) : 0;
      const int32_t dy = y < radius ? radius - y : y >= h - radius ? y - (h - radius - 1) : 0;
      if (dx * dx + dy * dy > radius * radius) continue;
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || dx * dx + dy * dy > (radius - 2) * (radius - 2);
      px[static_cast<size_t>(y) * w + x] = border ? edge : fill;
    }
  return px;
}

// The jump-back button: an amber plate with a white arrow pointing left.
std::vector<uint32_t> JumpButton() {
  constexpr int32_t w = 72, h = 40;
  std::vector<uint32_t> px = Card(w, h, 0xFFD08A30u, 0xFFFFE0A0u, 8);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t cy = std::abs(y - h / 2);
      const bool head = x >= 16 && x < 34 && cy <= x - 16;
      const bool shaft = x >= 30 && x < 56 && cy <= 3;
      if (head || shaft) px[static_cast<size_t>(y) * w + x] = 0xFFFFFFFFu;
    }
  return px;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

const sample_pack::Part part("backlog", [](sample_pack::PACK& p) {
  return p.Picture("bl_card", 1200, 130, true, Card(1200, 130, 0xC0B8C8F0u, 0xFFF0F4FFu, 14)) &&
         p.Picture("bl_track", 12, 640, true, Card(12, 640, 0x90404858u, 0xC0707888u, 5)) &&
         p.Picture("bl_thumb", 12, 40, true, Card(12, 40, 0xFFE8ECF8u, 0xFFFFFFFFu, 5)) &&
         p.Picture("bl_jump", 72, 40, true, JumpButton()) &&
         p.File("bl_jump.def", Text("// The jump-back button, 30, 58 into a line's card, over the darkened scene.\r\n"
                                    "src = bl_jump.epa\r\nxpos = 30\r\nypos = 58\r\ntype = 30\r\n"));
});

}  // namespace
