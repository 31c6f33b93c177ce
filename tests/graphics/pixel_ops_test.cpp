#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "graphics/pixel.h"
#include "platform/gpu/gpu_fast.h"

namespace {
using Pixels = std::vector<uint32_t>;
}

TEST(PixelHsv, ConversionTable) {
  struct Case {
    uint32_t rgb, hsv;
  };
  const Case toHsv[] = {
      {0xFF0000, 0x0000FFFF},  // pure red: hue 0
      {0xFF0080, 0x014AFFFF},  // hue 330
      {0x00FF00, 0x0078FFFF},  // hue 120
      {0x0000FF, 0x00F0FFFF},  // hue 240
      {0xFF00FF, 0x012CFFFF},  // red and blue tie: blue counts as largest
      {0xFFFF00, 0x003CFFFF},  // red and green tie: green counts as largest
      {0xFFFFFF, 0x000000FF},  // greys: value only
      {0x808080, 0x00000080},
      {0x000000, 0x00000000},
      {0x123456, 0x00D2C956},
      {0xC86432, 0x0014BFC8},
      {0x32C864, 0x008CBFC8},
      {0x6432C8, 0x0104BFC8},
      {0x010002, 0x010EFF02},
      {0xAB010002, 0x010EFF02},  // the alpha byte is ignored
  };
  for (const Case& c : toHsv) EXPECT_EQ(Pixel_RgbToHsv(c.rgb), c.hsv) << std::hex << c.rgb;

  const Case toRgb[] = {
      {0x0000FF, 0x00F0FFFF},  // hue 240, full saturation and value: pure blue
      {0xFF0000, 0x0000FFFF},
      {0xC89563, 0x001E80C8},
      {0x3C6415, 0x005AC864},
      {0xC8FAE1, 0x009632FA},
      {0x00050A, 0x00D2FF0A},
      {0xB46DB4, 0x012C64B4},
      {0xFF0005, 0x0167FFFF},
      {0xFF0055, 0x0190FFFF},  // hue past 359 falls in the last sector
      {0x636363, 0x004D0063},  // no saturation: grey of the value
  };
  for (const Case& c : toRgb) EXPECT_EQ(Pixel_HsvToRgb(c.hsv), c.rgb) << std::hex << c.hsv;
}

TEST(PixelFilters, ColouriseMonoSepiaTables) {
  const Pixels src = {0x80C86432u, 0xFF808080u, 0x0032C864u, 0xFF6432C8u};
  Pixels out(src.size());
  Pixel_Colourise(0xFF0000, src.data(), 2, 2, out.data());
  EXPECT_EQ(out, (Pixels{0x80C83232u, 0xFF808080u, 0x00C83232u, 0xFFC83232u}));
  Pixel_Colourise(0x0000FF, src.data(), 4, 1, out.data());
  EXPECT_EQ(out, (Pixels{0x803232C8u, 0xFF808080u, 0x003232C8u, 0xFF3232C8u}));

  const Pixels grey = {0xFFFFFFFFu, 0x80C86432u, 0x00000000u, 0x12FF0000u, 0x3400FF00u,
                       0x560000FFu, 0xFF649664u};
  out.resize(grey.size());
  Pixel_Mono(grey.data(), 7, 1, out.data());
  EXPECT_EQ(out, (Pixels{0xFFFFFFFFu, 0x807D7D7Du, 0x00000000u, 0x124C4C4Cu, 0x34999999u,
                         0x56181818u, 0xFF828282u}));
  Pixel_Sepia(grey.data(), 1, 7, out.data());
  EXPECT_EQ(out, (Pixels{0xFFDCC3A4u, 0x806B5F50u, 0x00000000u, 0x12423A31u, 0x34817260u,
                         0x56191612u, 0xFF706353u}));

  // In place, and nothing happens for an empty size.
  Pixels inPlace = grey;
  Pixel_Mono(inPlace.data(), 7, 1, inPlace.data());
  EXPECT_EQ(inPlace[1], 0x807D7D7Du);
  Pixel_Sepia(inPlace.data(), 0, 7, inPlace.data());
  Pixel_Colourise(0xFF, inPlace.data(), 7, -1, inPlace.data());
  EXPECT_EQ(inPlace[0], 0xFFFFFFFFu);
}

TEST(PixelBorder, ClearEdgeAlphaAndAddBorder) {
  Pixels px(5 * 3, 0xFF112233u);
  Pixel_ClearEdgeAlpha(px.data(), 5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x)
      EXPECT_EQ(px[y * 5 + x], (y == 1 && x > 0 && x < 4) ? 0xFF112233u : 0x00112233u);

  // A single column: every pixel is on the edge; the border repeats it on both sides.
  const Pixels col = {1, 2, 3};
  uint32_t* b = Pixel_AddBorder(col.data(), 1, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixels(b, b + 15), (Pixels{1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
  Image_Free(b);
  EXPECT_EQ(Pixel_AddBorder(col.data(), 0, 3), nullptr);
}

// Spreading the decoder's own buffer gives the bordered copy's pixels at every shape, also at
// the size of a full-screen picture.
TEST(PixelBorder, SpreadingInPlaceMatchesTheCopy) {
  const int32_t sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {7, 5}, {255, 3}, {1280, 720}};
  for (const auto& s : sizes) {
    const size_t n = static_cast<size_t>(s[0]) * s[1];
    Pixels src(n);
    for (size_t i = 0; i < n; ++i) src[i] = static_cast<uint32_t>(i * 2654435761u);
    uint32_t* copy = Pixel_AddBorder(src.data(), s[0], s[1]);
    const size_t bordered = static_cast<size_t>(s[0] + 2) * (s[1] + 2);
    Pixels own(bordered, 0xDEADBEEFu);
    ASSERT_TRUE(copy);
    std::copy(src.begin(), src.end(), own.begin());
    ASSERT_TRUE(Pixel_SpreadBorder(own.data(), s[0], s[1]));
    EXPECT_TRUE(std::equal(own.begin(), own.end(), copy)) << s[0] << " x " << s[1];
    Image_Free(copy);
  }
  uint32_t one = 1;
  EXPECT_FALSE(Pixel_SpreadBorder(&one, 0, 1));
  EXPECT_FALSE(Pixel_SpreadBorder(nullptr, 1, 1));
}

TEST(PixelRuleBlend, RampTable) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(Pixel_RuleRamp(0, i), 0) << i;
    EXPECT_EQ(Pixel_RuleRamp(255, i), 255) << i;  // even rule value 255 reaches g = 255
  }
  struct Case {
    int progress, rule, weight;
  };
  const Case cases[] = {{128, 100, 145}, {128, 0, 255}, {64, 10, 128}, {200, 255, 37},
                        {1, 0, 0},       {100, 50, 168}, {170, 255, 0}, {-20, 0, 0},
                        {999, 255, 255}};
  for (const Case& c : cases) EXPECT_EQ(Pixel_RuleRamp(c.progress, c.rule), c.weight);
  // Low rule values turn first; the weight never falls as progress grows.
  for (int p = 0; p < 255; ++p) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_LE(Pixel_RuleRamp(p, i), Pixel_RuleRamp(p + 1, i));
      if (i < 255) {
        ASSERT_GE(Pixel_RuleRamp(p, i), Pixel_RuleRamp(p, i + 1));
      }
    }
  }
}

TEST(PixelRuleBlend, BlendsTheRectangleThroughTheRuleImage) {
  const int32_t w = 4, h = 3;
  const Pixels oldImg(w * h, 0x11C86432u), newImg(w * h, 0x2232C864u);
  // Rule image of its own size and pitch: 2 x 2 pixels in rows of 3 pixels.
  const Pixels rule = {0, 255, 0xDEAD, 100, 10, 0xBEEF};
  Pixels out(w * h, 0x77000000u);
  const int progress = 128;
  Pixel_RuleBlend(oldImg.data(), newImg.data(), rule.data(), 2, 2, 12, out.data(), 1, 0, 3, 3,
                  w * 4, progress);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const uint32_t got = out[y * w + x];
      EXPECT_EQ(got >> 24, 0x77u);  // alpha never written
      if (x == 0) {
        EXPECT_EQ(got, 0x77000000u);  // outside the rectangle
        continue;
      }
      // Pixels past the rule image take its nearest pixel.
      const uint32_t value = rule[std::min(y, 1) * 3 + std::min(x, 1)] & 0xFF;
      const uint32_t k = Pixel_RuleRamp(progress, static_cast<int32_t>(value));
      uint32_t expect = 0x77000000u;
      for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t n = (newImg[0] >> sh) & 0xFF, o = (oldImg[0] >> sh) & 0xFF;
        expect |= (((n * k) >> 8) + ((o * (255 - k)) >> 8)) << sh;
      }
      EXPECT_EQ(got, expect);
    }
  }
  // At progress 0 the old image and at 255 the new one, each darkened by 255/256.
  Pixel_RuleBlend(oldImg.data(), newImg.data(), rule.data(), 2, 2, 12, out.data(), 0, 0, w, h,
                  w * 4, -5);
  EXPECT_EQ(out[5], 0x77C76331u);
  Pixel_RuleBlend(oldImg.data(), newImg.data(), rule.data(), 2, 2, 12, out.data(), 0, 0, w, h,
                  w * 4, 300);
  EXPECT_EQ(out[5], 0x7731C763u);
  // Without a rule image every pixel fades alike.
  Pixel_RuleBlend(oldImg.data(), newImg.data(), nullptr, 0, 0, 0, out.data(), 0, 0, w, h, w * 4,
                  200);
  for (uint32_t p : out) EXPECT_EQ(p, out[0]);
}

// The vector rule blend against the plain one: every weight the ramp can give, each with
// every pair of old and new bytes; then rectangles that reach past the rule image on every
// side, with widths that leave tails, rule pixels with stray high bits and no rule image.
TEST(PixelRuleBlend, VectorCodeGivesThePlainCodesBytes) {
  if (GpuFast_Level() < 2) GTEST_SKIP() << "no vector rule blend on this processor";
  struct ForceLevel {
    explicit ForceLevel(int level) { GpuFast_ForceLevel(level); }
    ~ForceLevel() { GpuFast_ForceLevel(-1); }
  };
  const auto blendBoth = [](const Pixels& oldImg, const Pixels& newImg, const uint32_t* rule, int32_t rw,
                            int32_t rh, int32_t ruleRowBytes, const Pixels& start, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t rowBytes, int32_t progress) {
    Pixels plain = start, vector = start;
    {
      ForceLevel level(0);
      Pixel_RuleBlend(oldImg.data(), newImg.data(), rule, rw, rh, ruleRowBytes, plain.data(), x, y, w, h,
                      rowBytes, progress);
    }
    {
      ForceLevel level(2);
      Pixel_RuleBlend(oldImg.data(), newImg.data(), rule, rw, rh, ruleRowBytes, vector.data(), x, y, w, h,
                      rowBytes, progress);
    }
    return plain == vector;
  };
  // Every (old, new) byte pair in the blue channel, swapped in green, mixed in red; alpha
  // bytes differ so a write of the alpha byte shows.
  constexpr int32_t kSide = 256;
  Pixels oldImg(kSide * kSide), newImg(kSide * kSide), start(kSide * kSide);
  for (uint32_t row = 0; row < kSide; ++row) {
    for (uint32_t col = 0; col < kSide; ++col) {
      const size_t i = row * kSide + col;
      oldImg[i] = (row ^ 0x5Au) << 24 | (col ^ row) << 16 | row << 8 | col;
      newImg[i] = (col ^ 0xA5u) << 24 | (255 - col) << 16 | col << 8 | row;
      start[i] = static_cast<uint32_t>(i * 2654435761u);
    }
  }
  // One rule value per weight the ramp can reach.
  bool seen[256] = {};
  for (int32_t progress = 0; progress < 256; ++progress) {
    for (int32_t value = 0; value < 256; ++value) {
      const uint8_t k = Pixel_RuleRamp(progress, value);
      if (seen[k]) continue;
      seen[k] = true;
      const Pixels rule(1, 0xABCD0000u | static_cast<uint32_t>(value));
      ASSERT_TRUE(blendBoth(oldImg, newImg, rule.data(), 1, 1, 4, start, 0, 0, kSide, kSide, kSide * 4, progress))
          << "weight " << int{k} << " (progress " << progress << ", rule value " << value << ")";
    }
  }
  // A rule image with every value (and junk above the low byte) smaller than the
  // rectangle, which starts inside the picture and leaves a tail of 5 pixels a row.
  constexpr int32_t kRuleW = 200, kRuleH = 90;
  Pixels rule(kRuleW * kRuleH);
  for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint32_t>(i * 40503u) << 8 | (i * 7 % 256);
  const struct {
    int32_t x, y, w, h;
  } rects[] = {{0, 0, kSide, kSide}, {3, 5, 237, 100}, {190, 80, 61, 40}, {210, 0, 13, 7}, {0, 0, 7, 3}};
  for (int32_t progress : {0, 37, 128, 201, 255}) {
    for (const auto& rc : rects) {
      SCOPED_TRACE(std::to_string(progress) + " at " + std::to_string(rc.x) + "," + std::to_string(rc.y) + " " +
                   std::to_string(rc.w) + "x" + std::to_string(rc.h));
      EXPECT_TRUE(blendBoth(oldImg, newImg, rule.data(), kRuleW, kRuleH, kRuleW * 4, start, rc.x, rc.y, rc.w, rc.h,
                            kSide * 4, progress));
      EXPECT_TRUE(blendBoth(oldImg, newImg, nullptr, 0, 0, 0, start, rc.x, rc.y, rc.w, rc.h, kSide * 4, progress));
    }
  }
  // The output may be the old picture itself.
  Pixels inPlace = oldImg, expect = oldImg;
  {
    ForceLevel level(0);
    Pixel_RuleBlend(oldImg.data(), newImg.data(), rule.data(), kRuleW, kRuleH, kRuleW * 4, expect.data(), 0, 0,
                    kSide, kSide, kSide * 4, 150);
  }
  {
    ForceLevel level(2);
    Pixel_RuleBlend(inPlace.data(), newImg.data(), rule.data(), kRuleW, kRuleH, kRuleW * 4, inPlace.data(), 0, 0,
                    kSide, kSide, kSide * 4, 150);
  }
  EXPECT_TRUE(inPlace == expect);
}

// A rule of one byte a pixel, read with the images and the output at their own pitches (a
// tile cut from full-screen pictures), blends as the rule's 32-bit pixels do, at every level.
TEST(PixelRuleBlend, ByteRuleWithItsOwnPitchesMatchesThePixelRule) {
  struct ForceLevel {
    explicit ForceLevel(int level) { GpuFast_ForceLevel(level); }
    ~ForceLevel() { GpuFast_ForceLevel(-1); }
  };
  constexpr int32_t kImageW = 64, kImageH = 24, kRuleW = 37, kRuleH = 11;
  Pixels oldImg(kImageW * kImageH), newImg(kImageW * kImageH), rule(kRuleW * kRuleH);
  std::vector<uint8_t> bytes(rule.size());
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (uint32_t& p : oldImg) p = next();
  for (uint32_t& p : newImg) p = next();
  for (size_t i = 0; i < rule.size(); ++i) bytes[i] = static_cast<uint8_t>(rule[i] = next() >> 7);
  struct Rect {
    int32_t x, y, w, h;  // in the images; the rule's own (0, 0) lies at (x, y)
  } rects[] = {{0, 0, kImageW, kImageH}, {5, 3, 40, 20}, {50, 13, 14, 11}, {1, 1, 7, 2}};
  for (int level : {0, 2}) {
    if (level > GpuFast_Level()) continue;
    ForceLevel force(level);
    for (const Rect& rc : rects) {
      for (int32_t progress : {0, 90, 255}) {
        SCOPED_TRACE(std::to_string(level) + ": " + std::to_string(rc.x) + "," + std::to_string(rc.y) + " at " +
                     std::to_string(progress));
        // The pixel rule through the old call: the rectangle of the images, the rule from it.
        Pixels expect(kImageW * kImageH, 0xAA000000u), got(size_t{16} * kImageH, 0xAA000000u);
        const size_t at = static_cast<size_t>(rc.y) * kImageW + rc.x;
        Pixel_RuleBlend(oldImg.data() + at, newImg.data() + at, rule.data(), kRuleW, kRuleH, kRuleW * 4,
                        expect.data() + at, 0, 0, rc.w, rc.h, kImageW * 4, progress);
        // The byte rule into an output of its own pitch (wider rows of 16 pixels for the narrow ones).
        const int32_t outW = rc.w <= 16 ? 16 : kImageW;
        got.assign(static_cast<size_t>(outW) * kImageH, 0xAA000000u);
        Pixel_RuleBlendBytes(oldImg.data() + at, newImg.data() + at, kImageW * 4, bytes.data(), kRuleW, kRuleH,
                             kRuleW, got.data(), outW * 4, rc.w, rc.h, progress);
        for (int32_t y = 0; y < rc.h; ++y)
          for (int32_t x = 0; x < rc.w; ++x)
            ASSERT_EQ(got[static_cast<size_t>(y) * outW + x], expect[at + static_cast<size_t>(y) * kImageW + x])
                << x << "," << y;
      }
    }
  }
}

TEST(PixelBlend, KindsAsATable) {
  const uint32_t pairs[][2] = {{0x80FF8000u, 0xC0204060u},
                               {0xFF808080u, 0xFF808080u},
                               {0x00123456u, 0x00654321u},  // both transparent
                               {0x40FF0010u, 0xFF10FF7Fu},
                               {0xFFFF00FFu, 0x33000000u}};
  const uint32_t expect[13][5] = {
      {0xE09F6428u, 0xFF808080u, 0x003B3B3Bu, 0xFF4BBF63u, 0xFFFF00FFu},  // normal
      {0xC0202000u, 0xFF404040u, 0x00070D0Bu, 0xFF100007u, 0x33000000u},  // multiply
      {0xC0FFA060u, 0xFFC0C0C0u, 0x00706A6Cu, 0xFFFFFF88u, 0x33FF00FFu},  // screen
      {0xC0FF8060u, 0xFFFFFFFFu, 0x006C5431u, 0xFFFFFF87u, 0x33FF00FFu},  // dodge
      {0xC0DFBF9Fu, 0xFF7F7F7Fu, 0x009ABCDEu, 0xFFEF0080u, 0x33FFFFFFu},  // invert
      {0xC0FFC060u, 0xFFFFFFFFu, 0x00777777u, 0xFFFFFF8Fu, 0x33FF00FFu},  // add
      {0xC0000060u, 0xFF000000u, 0x00530F00u, 0xFF00FF6Fu, 0x33000000u},  // subtract
      {0xC0FFC060u, 0xFFFFFFFFu, 0x00777777u, 0xFFFFFF8Fu, 0x33FF00FFu},  // true add
      {0xE03E4852u, 0xFF808080u, 0x003B3B3Bu, 0xFF10FF7Fu, 0xFFCC00CCu},  // behind
      {0x80FF8000u, 0xFF808080u, 0x00123456u, 0x40FF0010u, 0xFFFF00FFu},  // write
      {0x80204060u, 0xFF808080u, 0x00654321u, 0x4010FF7Fu, 0xFF000000u},  // alpha write
      {0x60204060u, 0xFF808080u, 0x00654321u, 0x4010FF7Fu, 0x33000000u},  // alpha multiply
      {0xD0645342u, 0xFF808080u, 0x003B3B3Bu, 0xFF2DDF71u, 0x99D300D3u},  // half normal
  };
  for (int kind = 0; kind < 13; ++kind) {
    // Each pair in its own column of a 5 x 1 rectangle.
    Pixels src(5), dst(5);
    for (int i = 0; i < 5; ++i) {
      src[i] = pairs[i][0];
      dst[i] = pairs[i][1];
    }
    Pixel_Blend(dst.data(), 0, 0, 20, src.data(), 0, 0, 20, 5, 1, kind);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(dst[i], expect[kind][i]) << "kind " << kind << " pair " << i << std::hex
                                         << " got 0x" << dst[i];
  }
  // Kinds past 12 do nothing.
  Pixels dst = {0x12345678u};
  const Pixels src = {0xFFFFFFFFu};
  Pixel_Blend(dst.data(), 0, 0, 4, src.data(), 0, 0, 4, 1, 1, 13);
  Pixel_Blend(dst.data(), 0, 0, 4, src.data(), 0, 0, 4, 1, 1, -1);
  EXPECT_EQ(dst[0], 0x12345678u);
}

TEST(PixelBlend, PlacesTheSourceRectangleByRowBytes) {
  // Destination 4 x 3 (rows of 16 bytes); source 3 x 3 in rows of 5 pixels (20 bytes).
  Pixels dst(4 * 3, 0);
  Pixels src(5 * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | static_cast<uint32_t>(i);
  Pixel_Blend(dst.data(), 2, 1, 16, src.data(), 1, 1, 20, 2, 2, PIXEL_BLEND_WRITE);
  EXPECT_EQ(dst, (Pixels{0, 0, 0, 0,                          //
                         0, 0, 0xFF000006u, 0xFF000007u,      //
                         0, 0, 0xFF00000Bu, 0xFF00000Cu}));
  // Invert never reads the source.
  Pixel_Blend(dst.data(), 0, 0, 16, nullptr, 0, 0, 0, 1, 1, PIXEL_BLEND_INVERT);
  EXPECT_EQ(dst[0], 0x00FFFFFFu);
}
