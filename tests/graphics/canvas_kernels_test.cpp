#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace {

using Pixels = std::vector<uint32_t>;

struct Kernel {
  const char* name;
  BlendKernel fn;
};
const Kernel kKernels[] = {
    {"normal", Blend_Normal}, {"multiply", Blend_Multiply}, {"screen", Blend_Screen},
    {"dodge", Blend_Dodge},   {"invert", Blend_Invert},     {"add", Blend_Add},
    {"subtract", Blend_Subtract},
};

}  // namespace

TEST(CanvasKernels, FormulasAsATable) {
  // Each column: source, target, opacity. Opacity 0 and below still rewrite the target;
  // above 255 is clamped.
  struct Input {
    uint32_t s, d;
    int32_t o;
  };
  const Input in[] = {{0xFFFFFFFFu, 0x00102030u, 255},
                      {0x80C0FF40u, 0x7F8040FFu, 200},
                      {0xFF204080u, 0x12345678u, 0},
                      {0xFF204080u, 0x12345678u, -5},
                      {0xC0FF80FFu, 0x40407F80u, 300}};
  const uint32_t expect[7][5] = {
      {0xFFFDFDFDu, 0xFF9889B3u, 0xFF335577u, 0xFF335577u, 0xFFCE7EDEu},  // normal: a = 254
      {0xFF0F1F2Fu, 0xFF733FB4u, 0xFF335577u, 0xFF335577u, 0xFF3F4F7Fu},  // multiply
      {0xFFFEFEFEu, 0xFFA68BFFu, 0xFF355779u, 0xFF355779u, 0xFFCFAFDFu},  // screen
      {0xFFFFFFFFu, 0xFFB569FFu, 0xFF345678u, 0xFF345678u, 0xFFFFCBFFu},  // dodge: white gives 255
      {0xFFEDDDCDu, 0xFF7F719Au, 0xFF335577u, 0xFF335577u, 0xFF9E7F7Eu},  // invert
      {0xFFFFFFFFu, 0xFFCBA3FFu, 0xFF345678u, 0xFF345678u, 0xFFFEDEFFu},  // add saturates
      {0xFF000000u, 0xFF3500E6u, 0xFF345678u, 0xFF345678u, 0xFF002000u},  // subtract floors
  };
  for (int k = 0; k < 7; ++k) {
    for (int i = 0; i < 5; ++i) {
      Pixels src = {in[i].s}, dst = {in[i].d};
      kKernels[k].fn(dst.data(), 0, 0, 1, 1, 4, src.data(), 0, 0, 4, in[i].o);
      EXPECT_EQ(dst[0], expect[k][i]) << kKernels[k].name << " case " << i << std::hex
                                      << " got 0x" << dst[0];
    }
  }
}

TEST(CanvasKernels, OddWidthsAndRectanglesBlendEveryPixel) {
  // Target 5 x 3 in rows of 6 pixels; source 4 x 2 in rows of 4. The 3 x 2 rectangle lands at
  // (1, 1); the rest of the target keeps its bytes, alpha included.
  for (const Kernel& k : kKernels) {
    SCOPED_TRACE(k.name);
    Pixels target(6 * 3);
    for (size_t i = 0; i < target.size(); ++i) target[i] = 0x10406080u + static_cast<uint32_t>(i);
    Pixels source(4 * 2);
    for (size_t i = 0; i < source.size(); ++i) source[i] = 0xC0302010u * static_cast<uint32_t>(i + 1);
    const Pixels before = target;
    k.fn(target.data(), 1, 1, 3, 2, 24, source.data(), 1, 0, 16, 77);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 6; ++x) {
        const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        const uint32_t got = target[y * 6 + x];
        if (!inside) {
          EXPECT_EQ(got, before[y * 6 + x]) << x << "," << y;
          continue;
        }
        // The same pixel blended alone gives the same result.
        Pixels one = {before[y * 6 + x]};
        const Pixels s = {source[(y - 1) * 4 + (x - 1) + 1]};
        k.fn(one.data(), 0, 0, 1, 1, 4, s.data(), 0, 0, 4, 77);
        EXPECT_EQ(got, one[0]) << x << "," << y;
        EXPECT_EQ(got >> 24, 0xFFu);
      }
    }
    // Empty rectangles blend nothing.
    const Pixels after = target;
    k.fn(target.data(), 0, 0, 0, 3, 24, source.data(), 0, 0, 16, 255);
    k.fn(target.data(), 0, 0, 3, -1, 24, source.data(), 0, 0, 16, 255);
    EXPECT_EQ(target, after);
  }
}

TEST(CanvasKernels, DodgeStepsRowsInWholePixels) {
  // A pitch of 10 bytes is 2 pixels for Dodge: rows start at pixels 0, 2, 4.
  Pixels target(6, 0x00808080u), source(6, 0xFF000000u);
  Blend_Dodge(target.data(), 0, 0, 1, 3, 10, source.data(), 0, 0, 10, 255);
  EXPECT_EQ(target, (Pixels{0xFF808080u, 0x00808080u, 0xFF808080u, 0x00808080u, 0xFF808080u,
                            0x00808080u}));
}

TEST(Canvas, CreateAndFree) {
  CANVAS* c = Canvas_Create(3, -4, 5, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, 3);
  EXPECT_EQ(c->y, -4);
  EXPECT_EQ(c->width, 5);
  EXPECT_EQ(c->height, 2);
  ASSERT_NE(c->pixels, nullptr);
  EXPECT_EQ(Pixels(c->pixels, c->pixels + 10), Pixels(10, 0));
  Canvas_Free(c);

  // No pixel block for an empty or impossible size; the record still exists.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{INT32_MAX, INT32_MAX}}) {
    c = Canvas_Create(0, 0, w, h);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pixels, nullptr);
    Canvas_Free(c);
  }
  Canvas_Free(nullptr);
}
