// The shared utilities: rectangles, random numbers, texture tiling, angles, corner values and
// the text scramble.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/util.h"
#include "morva_config.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/platform.h"

namespace {
bool Same(const IRECT& a, const IRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(UtilRects, Intersection) {
  struct CASE {
    IRECT a, b;
    bool overlap;
    IRECT out;
  };
  const CASE cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {9, 9, 20, 20}, true, {9, 9, 10, 10}},    // one pixel
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},              // shared edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},        // inside
      {{-5, -5, 5, 5}, {-10, -1, 0, 1}, true, {-5, -1, 0, 1}},
      // Only the four strict tests decide: a zero-width rectangle across b still overlaps it.
      {{0, 0, 0, 10}, {-5, 0, 5, 10}, true, {0, 0, 0, 10}},
      {{5, 5, 0, 0}, {0, 0, 10, 10}, false, {}},                 // inverted a
  };
  for (const CASE& c : cases) {
    const IRECT untouched{7, 7, 7, 7};
    IRECT out = untouched;
    EXPECT_EQ(Util_IntersectRects(c.a, c.b, &out), c.overlap);
    EXPECT_TRUE(Same(out, c.overlap ? c.out : untouched));
    EXPECT_EQ(Util_IntersectRects(c.b, c.a, nullptr), c.overlap);
  }
  // The output may be one of the inputs.
  IRECT a{0, 0, 10, 10};
  const IRECT b{5, -5, 20, 6};
  ASSERT_TRUE(Util_IntersectRects(a, b, &a));
  EXPECT_TRUE(Same(a, {5, 0, 10, 6}));
}

TEST(UtilRects, UnionIncludesEmptyAndInvertedInputs) {
  IRECT out{};
  EXPECT_TRUE(Util_UnionRects({0, 0, 10, 10}, {20, -5, 30, 5}, &out));
  EXPECT_TRUE(Same(out, {0, -5, 30, 10}));
  EXPECT_TRUE(Util_UnionRects({0, 0, 10, 10}, {50, 50, 50, 50}, &out));
  EXPECT_TRUE(Same(out, {0, 0, 50, 50}));
  EXPECT_TRUE(Util_UnionRects({0, 0, 10, 10}, {8, 8, -4, -4}, &out));
  EXPECT_TRUE(Same(out, {0, 0, 10, 10}));
  IRECT b{3, 3, 4, 4};
  EXPECT_TRUE(Util_UnionRects({0, 5, 1, 6}, b, &b));
  EXPECT_TRUE(Same(b, {0, 3, 4, 6}));
}

TEST(UtilRandom, MixesTimerGeneratorAndCounter) {
  // With a range larger than any sum, a draw is the timer's low 16 bits + the generator's next
  // value + the call counter. The timer is held still and the generator restarted from its
  // default seed; the counter is never reset, so it is read off the first draw.
  Plat_SelectBackend(PlatBackend::Headless);
  PlatClock_SetVirtual(0x12345);  // low 16 bits: 0x2345
  Crt_Srand(1);
  const uint32_t generator[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  const uint32_t first = Util_Random(0xFFFFFFFFu);
  ASSERT_GT(first, 0x2345u + 41u);
  const uint32_t counter = first - 0x2345u - 41u;
  for (uint32_t i = 1; i < 8; ++i)
    EXPECT_EQ(Util_Random(0xFFFFFFFFu), 0x2345u + generator[i] + counter + i) << i;

  // Two draws in the same millisecond from the same generator value still differ by the
  // counter; the remainder is unsigned 32-bit.
  Crt_Srand(1);
  const uint32_t a = Util_Random(1000);
  Crt_Srand(1);
  const uint32_t b = Util_Random(1000);
  EXPECT_EQ(b, (a + 1) % 1000);
  EXPECT_EQ(a, (0x2345u + 41u + counter + 8) % 1000);

  EXPECT_EQ(Util_Random(0), 0u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(Util_Random(1), 0u);
  for (uint32_t n : {2u, 3u, 7u, 100u, 65536u})
    for (int i = 0; i < 200; ++i) EXPECT_LT(Util_Random(n), n);
  PlatClock_ResetVirtual();
}

TEST(UtilTiling, ChoosesTheCheapestEdge) {
  struct CASE {
    uint32_t flags;
    int32_t width, height;
    int32_t edge, across, down;
  };
  const CASE cases[] = {
      {0x100, 30, 31, 64, 1, 1},     // 31 + 2 = 33 needs 64
      {0x120, 30, 31, 32, 1, 1},
      {0x100, 10, 10, 32, 1, 1},
      {0x100, 1000, 300, 1024, 1, 1},
      {0x100, 1022, 10, 1024, 1, 1},
      {0x100, 1023, 10, 2048, 1, 1},
      {0, 300, 100, 128, 3, 1},      // costs 163840, 122880, 98304, 131072
      {0, 254, 254, 256, 1, 1},
      {0, 255, 255, 256, 2, 2},
      {0x20, 256, 256, 256, 1, 1},
      {0x20, 200, 100, 256, 1, 1},   // 128 and 256 tie at 65536: the larger edge wins
      {0, 30, 30, 32, 1, 1},
      {0, 31, 31, 64, 1, 1},         // 4 x 4096 = 16384 at 32 against 12288 at 64
      {0, 62, 20, 64, 1, 1},
      {0, 1280, 720, 256, 6, 3},
      {0x20, 1280, 720, 256, 5, 3},
      {0, 0, 0, 256, 0, 0},
  };
  for (const CASE& c : cases) {
    int32_t across = -1, down = -1;
    EXPECT_EQ(Util_ChooseTextureTiling(c.flags, c.width, c.height, &across, &down), c.edge)
        << c.flags << " " << c.width << "x" << c.height;
    EXPECT_EQ(across, c.across) << c.flags << " " << c.width << "x" << c.height;
    EXPECT_EQ(down, c.down) << c.flags << " " << c.width << "x" << c.height;
  }
  EXPECT_EQ(Util_ChooseTextureTiling(0, 300, 100, nullptr, nullptr), 128);
  // Sizes far beyond any texture still give an answer.
  EXPECT_EQ(Util_ChooseTextureTiling(0x100, INT32_MAX, 1, nullptr, nullptr), 1 << 30);
  EXPECT_EQ(Util_ChooseTextureTiling(0, INT32_MAX, INT32_MAX, nullptr, nullptr), 256);
  EXPECT_EQ(Util_ChooseTextureTiling(0, -50, 100, nullptr, nullptr), 256);
}

TEST(UtilAngle, SweptAngleAroundTheCentre) {
  struct CASE {
    float cx, cy, tx, ty, degrees;
  };
  const CASE cases[] = {
      {0, -100, 100, -100, 270},  // from straight down to the right
      {0, -100, -100, -100, 90},
      {0, -100, 0, -200, 180},
      {-100, 0, -100, 100, 90},   // start vector to the right, target below the centre
      {-100, 0, -200, 0, 180},
      {100, 0, 100, -100, 90},    // start vector to the left
  };
  for (const CASE& c : cases) {
    const float a = Util_AngleBetween(c.cx, c.cy, c.tx, c.ty);
    EXPECT_NEAR(a, c.degrees, 0.001f) << c.cx << " " << c.cy << " " << c.tx << " " << c.ty;
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
  }
}

TEST(UtilCorners, InterpolatesAndExtrapolates) {
  const CORNERRECT source{0, 100, 0, 50, 0.0f, 1.0f, 10.0f, 11.0f};
  // A target with the source's own edges takes the source's corners.
  CORNERRECT same = source;
  same.topLeft = same.topRight = same.bottomLeft = same.bottomRight = -1;
  Util_InterpolateCorners(source, &same);
  EXPECT_FLOAT_EQ(same.topLeft, 0.0f);
  EXPECT_FLOAT_EQ(same.topRight, 1.0f);
  EXPECT_FLOAT_EQ(same.bottomLeft, 10.0f);
  EXPECT_FLOAT_EQ(same.bottomRight, 11.0f);

  CORNERRECT part{50, 150, 25, 50, 0, 0, 0, 0};  // right half, lower half and beyond
  Util_InterpolateCorners(source, &part);
  EXPECT_FLOAT_EQ(part.topLeft, 5.5f);
  EXPECT_FLOAT_EQ(part.topRight, 6.5f);
  EXPECT_FLOAT_EQ(part.bottomLeft, 10.5f);
  EXPECT_FLOAT_EQ(part.bottomRight, 11.5f);

}

// The target may be the source itself. Its edges are then the source's, so only rounding tells
// the two apart: with a top-left value far from the others, the corners come back slightly
// changed, and a version that wrote each corner before reading the next would read changed
// corners and give a bottom-right 10.7000008 instead of 10.6999998.
TEST(UtilCorners, TheTargetMayBeTheSourceItself) {
  const CORNERRECT source{0, 100, 0, 50, 1000.5f, 3.1f, -7.3f, 10.7f};
  CORNERRECT apart = source;
  Util_InterpolateCorners(source, &apart);
  ASSERT_NE(apart.topRight, source.topRight) << "these values round";

  CORNERRECT inPlace = source;
  Util_InterpolateCorners(inPlace, &inPlace);
  EXPECT_EQ(inPlace.topLeft, apart.topLeft);
  EXPECT_EQ(inPlace.topRight, apart.topRight);
  EXPECT_EQ(inPlace.bottomLeft, apart.bottomLeft);
  EXPECT_EQ(inPlace.bottomRight, apart.bottomRight);
  EXPECT_EQ(inPlace.bottomRight, 10.7f);
}

TEST(UtilText, ScrambleKeyStartsAtTheSettingAndAdvancesByTheStep) {
  std::vector<uint8_t> bytes(600, 0);
  Util_DescrambleText(bytes.data(), bytes.size(), MorvaConfig::kTextScrambleStart);
  uint8_t key = MorvaConfig::kTextScrambleStart;
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], key) << i;
    key = static_cast<uint8_t>(key + MorvaConfig::kTextScrambleStep);
  }
  Util_DescrambleText(bytes.data(), bytes.size(), MorvaConfig::kTextScrambleStart);
  for (uint8_t b : bytes) ASSERT_EQ(b, 0);
  Util_DescrambleText(nullptr, 0, 0x12);  // nothing to do
}
