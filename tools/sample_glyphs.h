// The sample game's bitmap font fontdata.000: external glyphs painted from shapes (a heart,
// a note and a star) at the story text's size, so the story can print pictures as characters.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/fontdata_writer.h"

namespace sample_glyphs {

inline constexpr uint32_t kHeight = 28;
inline constexpr uint16_t kHeart = 0xFF01;
inline constexpr uint16_t kNote = 0xFF02;
inline constexpr uint16_t kStar = 0xFF03;

// Coverage of a shape given as an inside test, 4 x 4 samples per pixel.
template <class Inside>
std::vector<uint8_t> Paint(Inside inside) {
  std::vector<uint8_t> b(size_t{kHeight} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kHeight; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Shape space: -1..1 across the cell, y down.
          const double u = ((x + (sx + 0.5) / 4.0) / kHeight) * 2.0 - 1.0;
          const double v = ((y + (sy + 0.5) / 4.0) / kHeight) * 2.0 - 1.0;
          hits += inside(u, v) ? 1 : 0;
        }
      b[size_t{y} * kHeight + x] = static_cast<uint8_t>(std::min(255, hits * 16));
    }
  return b;
}

inline bool Heart(double u, double v) {
  const double x = u * 1.25, y = -(v * 1.25) + 0.25;
  const double a = x * x + y * y - 1.0;
  return a * a * a - x * x * y * y * y <= 0.0;
}

inline bool Note(double u, double v) {
  const double hx = u + 0.3, hy = v - 0.55;  // the head, tilted
  const bool head = (hx * 0.8 + hy * 0.45) * (hx * 0.8 + hy * 0.45) / 0.09 +
                        (-hx * 0.45 + hy * 0.8) * (-hx * 0.45 + hy * 0.8) / 0.04 <= 1.0;
  const bool stem = u >= -0.02 && u <= 0.1 && v >= -0.85 && v <= 0.55;
  const bool flag = u >= 0.1 && v >= -0.85 && v <= -0.85 + 0.5 * (0.6 - u) && u <= 0.6;
  return head || stem || flag;
}

inline bool Star(double u, double v) {
  const double pi = 3.14159265358979323846;
  const double r = std::sqrt(u * u + v * v);
  double a = std::atan2(u, -v);  // 0 at the top point
  if (a < 0) a += 2 * pi;
  const double sector = 2 * pi / 5;
  const double t = std::fmod(a, sector) / sector;  // 0 at a point, 0.5 between two
  const double edge = 0.95 * (1.0 - 0.62 * (1.0 - std::fabs(1.0 - 2.0 * t)));
  return r <= edge;
}

inline std::vector<uint8_t> FontFile() {
  FONTDATADESC d;
  d.height = kHeight;
  d.singleWidth = kHeight / 2;
  d.glyphs = {{kHeart, Paint(Heart)}, {kNote, Paint(Note)}, {kStar, Paint(Star)}};
  return FontData_Build(d);
}

}  // namespace sample_glyphs
