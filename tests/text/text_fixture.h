// A game folder with graphics started on the headless platform (software device) and the
// text system on top, for the glyph and text-box tests. Files the text system reads at start
// (bitmap fonts) are written by the test's Prepare() before it starts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_folder.h"
#include "support/png_io.h"
#include "text/font.h"
#include "text/glyph_sprites.h"

class TextTest : public GameFolder {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void Prepare() {}

 public:
  // Clears the back buffer to colour and draws one glyph layer, unmapped.
  static void DrawGlyphLayer(int32_t layer, bool live, uint32_t clear = 0xFF000000u);
  // The whole back buffer (0xFFRRGGBB, rows of 1280) and a part of it as an image.
  static std::vector<uint32_t> Screen();
  static RGBAIMAGE Crop(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h);
  // Pixels of the rectangle that differ from colour.
  static int32_t CountNot(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint32_t colour);
  // Counts the rasteriser's calls while alive.
  struct RasterCounter {
    RasterCounter();
    ~RasterCounter();
    int32_t calls = 0;
  };
};

// One colour on all four corners.
struct TCOLORS {
  uint32_t c[4];
  explicit TCOLORS(uint32_t v) : c{v, v, v, v} {}
  TCOLORS(uint32_t a, uint32_t b, uint32_t c2, uint32_t d) : c{a, b, c2, d} {}
};

// The engine's code of a UTF-8 character: its Shift-JIS bytes, low byte first.
uint16_t TCode(const char* utf8);
