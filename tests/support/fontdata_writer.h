// Bitmap-font files (fontdata.NNN) for tests and the sample game: a 32-byte header and the
// glyph records, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FONTDATAGLYPH {
  uint16_t code;                 // from 256 up: a double-byte bitmap
  std::vector<uint8_t> bitmap;   // padded or cut to the record's size
};

struct FONTDATADESC {
  uint32_t height = 24;
  uint32_t singleWidth = 12;
  uint32_t doubleBytes = 0;  // 0: height x height
  uint32_t singleBytes = 0;  // 0: height x singleWidth
  std::vector<FONTDATAGLYPH> glyphs;
};

std::vector<uint8_t> FontData_Build(const FONTDATADESC& desc);
// A w x h coverage bitmap whose value at (x, y) is f(x, y), for painted glyphs.
template <class F>
std::vector<uint8_t> FontData_Paint(uint32_t w, uint32_t h, F f) {
  std::vector<uint8_t> b(static_cast<size_t>(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) b[static_cast<size_t>(y) * w + x] = f(x, y);
  return b;
}
