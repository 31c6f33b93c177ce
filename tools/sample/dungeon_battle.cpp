// The dungeon battle's effect sheets (game type 7): frames of 360 pixels, six to a row, for the
// hit of no element, partner 1's first skill and the stun display. The other effect sheets are
// left out: the battle shows nothing for a sheet it cannot load.
#include <cmath>
#include <string>
#include <vector>

#include "../sample_art.h"
#include "pack.h"

namespace {

using sample_art::Canvas;
using sample_art::Capsule;
using sample_art::Circle;
using sample_art::RGBA;
using sample_art::Rgb;

constexpr int32_t kCell = 360;
constexpr int32_t kColumns = 6;

// A sheet of frames cells of kCell x height; paint(canvas, x, y, frame) draws one cell.
template <class Paint>
std::vector<uint32_t> Sheet(int32_t frames, int32_t height, Paint paint, int32_t* sheetHeight) {
  const int32_t rows = (frames + kColumns - 1) / kColumns;
  *sheetHeight = rows * height;
  Canvas c(kCell * kColumns, *sheetHeight, Rgb(0, 0, 0, 0.0f));
  for (int32_t f = 0; f < frames; ++f)
    paint(c, static_cast<float>(f % kColumns * kCell), static_cast<float>(f / kColumns * height), f);
  return c.Pixels();
}

// A ring of radius r and width w around (cx, cy).
auto RingAt(float cx, float cy, float r, float w) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w / 2; };
}

// The hit of no element: a white burst with four sparks, growing and fading over 14 frames.
void Burst(Canvas& c, float x, float y, int32_t f) {
  const float t = static_cast<float>(f) / 13.0f;
  const float cx = x + 180, cy = y + 180;
  const RGBA ring = Rgb(255, 250, 220, 1.0f - t * 0.9f);
  const float r = 20 + 120 * t;
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, RingAt(cx, cy, r, 14 - 10 * t), ring);
  if (f < 6) c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Circle(cx, cy, 30 - 4 * f), Rgb(255, 255, 255, 0.9f));
  for (int32_t k = 0; k < 4; ++k) {
    const float a = 0.785f + 1.571f * k;
    const float d0 = r * 0.6f, d1 = r * 1.2f;
    c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1,
           Capsule(cx + d0 * std::cos(a), cy + d0 * std::sin(a), cx + d1 * std::cos(a), cy + d1 * std::sin(a), 4),
           Rgb(255, 220, 120, 1.0f - t));
  }
}

// Partner 1's first skill: a bright slash across the cell, drawn in and fading over 11 frames.
void Slash(Canvas& c, float x, float y, int32_t f) {
  const float t = static_cast<float>(f) / 10.0f;
  const float reach = std::min(1.0f, t * 2.0f);
  const float ax = x + 40, ay = y + 300, bx = ax + 280 * reach, by = ay - 240 * reach;
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  const float fade = t < 0.5f ? 1.0f : 2.0f - 2.0f * t;
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Capsule(ax, ay, bx, by, 14), Rgb(140, 200, 255, 0.6f * fade));
  c.Fill(x0, y0, x0 + kCell - 1, y0 + kCell - 1, Capsule(ax, ay, bx, by, 5), Rgb(255, 255, 255, fade));
}

// The stun display: three stars circling above the ghost, one turn in 60 frames.
void Stars(Canvas& c, float x, float y, int32_t f) {
  const int32_t x0 = static_cast<int32_t>(x), y0 = static_cast<int32_t>(y);
  for (int32_t k = 0; k < 3; ++k) {
    const float a = 6.2832f * (static_cast<float>(f) / 60.0f + static_cast<float>(k) / 3.0f);
    const float sx = x + 180 + 70 * std::cos(a), sy = y + 42 + 18 * std::sin(a);
    c.Fill(x0, y0, x0 + kCell - 1, y0 + 84, Circle(sx, sy, 9), Rgb(255, 230, 90));
    c.Fill(x0, y0, x0 + kCell - 1, y0 + 84, Circle(sx - 2, sy - 2, 3), Rgb(255, 255, 255));
  }
}

static const sample_pack::Part part("dungeon_battle", [](sample_pack::PACK& p) {
  int32_t h = 0;
  std::vector<uint32_t> hit = Sheet(14, kCell, Burst, &h);
  if (!p.Picture("mg07_bt_efattrib06", kCell * kColumns, h, true, hit)) return false;
  std::vector<uint32_t> slash = Sheet(11, kCell, Slash, &h);
  if (!p.Picture("mg07_bt_efskill01", kCell * kColumns, h, true, slash)) return false;
  std::vector<uint32_t> stun = Sheet(60, 85, Stars, &h);
  return p.Picture("mg07_bt_efskill05h", kCell * kColumns, h, true, stun);
});

}  // namespace
