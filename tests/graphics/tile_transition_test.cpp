// The tile transition: the region kit on its own (overlaps summed and capped, holes merged,
// pieces and their corner values), then the wipes' frames between a black and a white scene,
// where a pixel's red value is the alpha drawn there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/tile_transition.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "render_fixture.h"

namespace {

TILEREGION R(float l, float t, float r, float b, float tl, float tr, float bl, float br) {
  return TILEREGION{l, r, t, b, {tl, tr, bl, br}, nullptr, 0};
}

std::vector<TILEREGION> List(CRegionSet& set, int list) {
  std::vector<TILEREGION> out;
  set.ResetCursors();
  while (const TILEREGION* r = set.Next(list)) out.push_back(*r);
  return out;
}

// The value of the resolved regions at the point: the one region that holds it, interpolated.
// Fails the test when no region or more than one holds it.
float ValueAt(const std::vector<TILEREGION>& regions, float x, float y) {
  int holders = 0;
  float value = -1.0f;
  for (const TILEREGION& r : regions) {
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    ++holders;
    const float fx = (x - r.left) / (r.right - r.left), fy = (y - r.top) / (r.bottom - r.top);
    const float top = r.corners[0] + (r.corners[1] - r.corners[0]) * fx;
    const float bottom = r.corners[2] + (r.corners[3] - r.corners[2]) * fx;
    value = top + (bottom - top) * fy;
  }
  EXPECT_EQ(holders, 1) << "at " << x << ", " << y;
  return value;
}

float Area(const std::vector<TILEREGION>& regions) {
  float a = 0.0f;
  for (const TILEREGION& r : regions) a += (r.right - r.left) * (r.bottom - r.top);
  return a;
}

TEST(RegionSet, OverlapsSumTheirValuesCappedAndTheRestKeepsItsOwn) {
  struct CASE {
    const char* what;
    TILEREGION a, b;
    float x, y, expected;  // a point and the value list 3 gives it
  };
  const CASE cases[] = {
      {"overlap of two flat regions", R(0, 0, 100, 100, 100, 100, 100, 100), R(50, 0, 150, 100, 60, 60, 60, 60), 75, 50,
       160},
      {"the sum is capped at 255", R(0, 0, 100, 100, 200, 200, 200, 200), R(50, 0, 150, 100, 128, 128, 128, 128), 75,
       50, 255},
      {"the rest of a keeps a's values", R(0, 0, 100, 100, 100, 100, 100, 100), R(50, 0, 150, 100, 60, 60, 60, 60), 25,
       50, 100},
      {"the rest of b keeps b's values", R(0, 0, 100, 100, 100, 100, 100, 100), R(50, 0, 150, 100, 60, 60, 60, 60), 125,
       50, 60},
      {"ramps interpolate at the overlap's corners", R(0, 0, 100, 100, 0, 100, 0, 100), R(0, 50, 100, 100, 50, 50, 50, 50),
       50, 75, 100},
      {"a hole in the middle leaves a frame of four pieces", R(0, 0, 100, 100, 10, 10, 10, 10),
       R(40, 40, 60, 60, 20, 20, 20, 20), 50, 10, 10},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CRegionSet set;
    ASSERT_TRUE(set.Append(1, &c.a));
    ASSERT_TRUE(set.Append(2, &c.b));
    set.Intersect();
    const std::vector<TILEREGION> out = List(set, 3);
    EXPECT_NEAR(ValueAt(out, c.x, c.y), c.expected, 0.01f);
    // Disjoint and covering the union exactly.
    const float inter = std::max(0.0f, std::min(c.a.right, c.b.right) - std::max(c.a.left, c.b.left)) *
                        std::max(0.0f, std::min(c.a.bottom, c.b.bottom) - std::max(c.a.top, c.b.top));
    const float areaA = (c.a.right - c.a.left) * (c.a.bottom - c.a.top);
    const float areaB = (c.b.right - c.b.left) * (c.b.bottom - c.b.top);
    EXPECT_FLOAT_EQ(Area(out), areaA + areaB - inter);
  }
}

TEST(RegionSet, HolesThatTouchAreMergedBeforeCutting) {
  // Two holes side by side with equal tops and bottoms become one: the region falls into four
  // pieces around it (left, right, top, bottom), not more.
  CRegionNode node;
  node.SetData(R(0, 0, 100, 100, 0, 100, 0, 100));
  ASSERT_TRUE(node.AddHole(R(20, 20, 50, 60, 0, 0, 0, 0)));
  ASSERT_TRUE(node.AddHole(R(50, 20, 80, 60, 0, 0, 0, 0)));
  ASSERT_TRUE(node.AddHole(R(20, 60, 80, 70, 0, 0, 0, 0)));  // below both: merges once they are one
  node.Subtract();
  ASSERT_NE(node.holes, nullptr);
  EXPECT_EQ(node.holes->next, nullptr);
  EXPECT_EQ(node.holes->region.left, 20.0f);
  EXPECT_EQ(node.holes->region.right, 80.0f);
  EXPECT_EQ(node.holes->region.bottom, 70.0f);
  std::vector<TILEREGION> pieces;
  node.ResetPieces();
  while (CRegionNode* p = node.NextPiece()) pieces.push_back(p->region);
  ASSERT_EQ(pieces.size(), 4u);
  const TILEREGION expected[4] = {R(0, 0, 20, 100, 0, 20, 0, 20), R(80, 0, 100, 100, 80, 100, 80, 100),
                                  R(20, 0, 80, 20, 20, 80, 20, 80), R(20, 70, 80, 100, 20, 80, 20, 80)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pieces[i].left, expected[i].left);
    EXPECT_EQ(pieces[i].top, expected[i].top);
    EXPECT_EQ(pieces[i].right, expected[i].right);
    EXPECT_EQ(pieces[i].bottom, expected[i].bottom);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(pieces[i].corners[k], expected[i].corners[k]);
  }
  CRegionNode::FreeList(node.holes);
  CRegionNode::FreeList(node.pieces);
  node.holes = node.pieces = nullptr;
}

TEST(RegionSet, ListZeroEmptiesEverythingAndBadListsAreRefused) {
  CRegionSet set;
  const TILEREGION r = R(0, 0, 10, 10, 1, 1, 1, 1);
  EXPECT_TRUE(set.Append(1, &r));
  EXPECT_TRUE(set.Append(3, &r));
  EXPECT_FALSE(set.Append(4, &r));
  EXPECT_FALSE(set.Append(-1, &r));
  EXPECT_EQ(List(set, 1).size(), 1u);
  EXPECT_TRUE(set.Append(0, nullptr));
  EXPECT_TRUE(List(set, 1).empty());
  EXPECT_TRUE(List(set, 3).empty());
  EXPECT_EQ(set.Next(7), nullptr);
}

class TileTransition : public RenderTest {
 protected:
  void TearDown() override {
    Gfx_Redraw();
    RenderTest::TearDown();
  }
  // Black shown, white built.
  void BlackToWhite() {
    CDisplayObject* black = Solid(1280, 720, 0xFF000000u, 1, 0.0f, 0.0f);
    Frame();
    SceneList_DeleteObject(black);
    Solid(1280, 720, 0xFFFFFFFFu, 1, 0.0f, 0.0f);
  }
  // The alpha drawn at each probed column of row y.
  std::vector<int> Row(uint32_t now, int32_t y, const std::vector<int32_t>& xs) {
    EXPECT_EQ(Transition_AdvanceTiles(now), 0);
    const std::vector<uint32_t> screen = Screen();
    std::vector<int> out;
    for (int32_t x : xs) out.push_back(static_cast<int>(Pixel(screen, x, y) >> 16 & 0xFF));
    return out;
  }
};

TEST_F(TileTransition, UniformWipesAddUpAndEndAfterBoth) {
  BlackToWhite();
  const uint32_t start = Transition_StartTiles(1, 1, 500, 500, 0);
  EXPECT_EQ(Row(start + 250, 300, {0, 640, 1279}), (std::vector<int>{64, 64, 64}));
  EXPECT_EQ(Row(start + 750, 719, {0, 640, 1279}), (std::vector<int>{192, 192, 192}));
  EXPECT_EQ(Row(start + 1000, 0, {0, 640, 1279}), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Transition_AdvanceTiles(start + 1001), 1);
}

TEST_F(TileTransition, SweepingWipesAndTheirOverlap) {
  BlackToWhite();
  // Pattern 2 alone at 300 of 1000: full (128) up to 294, a ramp down to 0 at 422.
  uint32_t start = Transition_StartTiles(2, 9, 1000, 5000, 0);
  std::vector<int> row = Row(start + 300, 100, {0, 200, 293, 358, 421, 422, 600});
  EXPECT_EQ(row[0], 128);
  EXPECT_EQ(row[1], 128);
  EXPECT_EQ(row[2], 128);
  EXPECT_NEAR(row[3], 64, 1);
  EXPECT_LE(row[4], 1);
  EXPECT_EQ(row[5], 0);
  EXPECT_EQ(row[6], 0);
  // Pattern 2 then 3, wipes of 500, the second 300 later, at 400: 128, then 127 where the
  // ramps overlap, then 128.
  start = Transition_StartTiles(2, 3, 500, 300, 0);
  row = Row(start + 400, 500, {0, 500, 997, 1000, 1060, 1125, 1128, 1279});
  EXPECT_EQ(row, (std::vector<int>{128, 128, 128, 127, 127, 127, 128, 128}));
  // A pattern outside 1-5 adds nothing while it runs and half once it is done.
  start = Transition_StartTiles(9, 9, 100, 100, 0);
  EXPECT_EQ(Row(start + 50, 10, {10, 1000}), (std::vector<int>{0, 0}));
  EXPECT_EQ(Row(start + 150, 10, {10, 1000}), (std::vector<int>{128, 128}));
  EXPECT_EQ(Row(start + 200, 10, {10, 1000}), (std::vector<int>{128, 128}));
  EXPECT_EQ(Transition_AdvanceTiles(start + 201), 1);
  // A wipe of no length is complete at once.
  start = Transition_StartTiles(4, 5, 0, 0, 0);
  EXPECT_EQ(Row(start, 10, {10, 1000}), (std::vector<int>{255, 255}));
}

// The tile transition has no end of its own: the redraw that ends it lets the capture tiles
// go. A device reset while it runs captures both scenes again.
TEST_F(TileTransition, ItsTilesSurviveAResetAndGoWithTheRedrawThatEndsIt) {
  BlackToWhite();
  const uint32_t start = Transition_StartTiles(2, 3, 500, 300, 0);
  const std::vector<int32_t> xs = {0, 500, 997, 1000, 1125, 1279};
  const std::vector<int> before = Row(start + 400, 500, xs);
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_EQ(Row(start + 400, 500, xs), before);
  Gfx_Redraw();
  for (const CAPTURETILE& t : TransitionState.tiles) {
    EXPECT_FALSE(t.oldTexture);
    EXPECT_FALSE(t.newTexture);
  }
  EXPECT_EQ(Pixel(Screen(), 640, 360), 0xFFFFFFFFu);
}

TEST_F(TileTransition, TimesWhoseSumPassesTheIntegerRangeStillRun) {
  BlackToWhite();
  // The whole length is past 2^31 - 1 ms: the transition runs on and is not over at once.
  uint32_t start = Transition_StartTiles(1, 1, 1000, 2147483647, 0);
  EXPECT_EQ(Row(start + 1500, 10, {10, 1000}), (std::vector<int>{128, 128}));
  start = Transition_StartTiles(1, 1, 2147483647, 1, 0);
  EXPECT_EQ(Transition_AdvanceTiles(start + 17), 0);
  // Far below the range: over at once.
  start = Transition_StartTiles(1, 1, -2147483647 - 1, -1, 0);
  EXPECT_EQ(Transition_AdvanceTiles(start), 1);
}

}  // namespace
