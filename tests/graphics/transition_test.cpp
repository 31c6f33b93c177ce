// Screen transitions drawn by the software device: golden frames of every kind between two
// contrasting scenes, the numbers each kind's progress gives at chosen points, the captures
// (also in a letterboxed full screen), the start, the end and a device loss mid-transition.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "gfxdev_fixture.h"
#include "graphics/d3d_transition.h"
#include "graphics/graphic_cache.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "render_fixture.h"
#include "support/golden.h"

namespace {

constexpr uint32_t kOldA = 0xFF2850B0u, kOldB = 0xFFE8E0C8u;  // blue and cream squares of 80
constexpr uint32_t kNewA = 0xFFC03020u, kNewB = 0xFF183018u;  // red and dark green squares of 120

std::vector<uint32_t> OldPicture() { return TChecker(1280, 720, 80, kOldA, kOldB); }
std::vector<uint32_t> NewPicture() { return TChecker(1280, 720, 120, kNewA, kNewB); }
uint32_t OldAt(int32_t x, int32_t y) { return ((x / 80 + y / 80) % 2) ? kOldB : kOldA; }
uint32_t NewAt(int32_t x, int32_t y) { return ((x / 120 + y / 120) % 2) ? kNewB : kNewA; }

int Channel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }
// The weight (0-255) of the new picture in a pixel, from the red channel (the pictures differ
// there at every point picked by the tests).
int NewWeight(uint32_t pixel, uint32_t oldPx, uint32_t newPx) {
  const int o = Channel(oldPx, 16), n = Channel(newPx, 16), v = Channel(pixel, 16);
  return (v - o) * 255 / (n - o);
}

// Whether any (every) capture tile of a set has its texture.
bool AnyTile(bool oldSet) {
  for (const CAPTURETILE& t : TransitionState.tiles)
    if (oldSet ? t.oldTexture != nullptr : t.newTexture != nullptr) return true;
  return false;
}
bool AllTiles(bool oldSet) {
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i)
    if (!(oldSet ? TransitionState.tiles[i].oldTexture : TransitionState.tiles[i].newTexture)) return false;
  return TransitionState.tileCount > 0;
}

class Transitions : public RenderTest {
 protected:
  void TearDown() override {
    Transition_End();
    RenderTest::TearDown();
  }
  // The old scene shown (and kept as the snapshot), then replaced by the new scene in the live list.
  void TwoScenes() {
    old_ = Image(OldPicture(), 1280, 720, 1, 0.0f, 0.0f);
    Frame();
    SceneList_DeleteObject(old_);
    Image(NewPicture(), 1280, 720, 1, 0.0f, 0.0f);
  }
  // The frame at elapsed ms of a transition of the kind; the start time.
  std::vector<uint32_t> At(uint32_t start, int32_t elapsed) {
    EXPECT_EQ(Transition_Advance(start, start + static_cast<uint32_t>(elapsed)), 0);
    return Screen();
  }

  CDisplayObject* old_ = nullptr;
};

struct GOLDENCASE {
  const char* name;
  uint32_t kind;
  int32_t elapsed;
  int32_t duration;
};

TEST_F(Transitions, EveryKindHalfWayMatchesItsGoldenFrame) {
  const GOLDENCASE cases[] = {
      {"cross_fade_500", 1, 500, 1000},   {"strips_down_250", 2, 250, 1000}, {"strips_right_500", 3, 500, 1000},
      {"checker_down_100", 4, 100, 1000}, {"checker_across_700", 5, 700, 1000},
      {"zoom_out_300", 6, 300, 1000},     {"zoom_in_600", 7, 600, 1000},     {"soft_right_206", 8, 206, 1000},
      {"soft_left_500", 9, 500, 1000},    {"soft_down_400", 10, 400, 1000},  {"soft_up_400", 11, 400, 1000},
      {"spiral_in_500", 12, 500, 1000},   {"spiral_out_500", 13, 500, 1000}, {"push_down_300", 20, 300, 1000},
      {"push_up_300", 21, 300, 1000},     {"push_right_300", 22, 300, 1000}, {"push_left_300", 23, 300, 1000},
      {"fading_push_right_500", 26, 500, 1000}, {"wave_400", 30, 400, 1000}, {"wave_700", 30, 700, 1000},
  };
  for (const GOLDENCASE& c : cases) {
    SCOPED_TRACE(c.name);
    TwoScenes();
    const uint32_t start = Transition_Start(c.kind, c.duration, 0, 0);
    const std::vector<uint32_t> frame = At(start, c.elapsed);
    EXPECT_TRUE(Golden_Match(std::string("transition/") + c.name, Crop(frame, 0, 0, 1280, 720)));
    Transition_End();
    SceneList_DeleteAll();
    Frame();
  }
}

TEST_F(Transitions, ProgressAtTheEdgesOfEachKind) {
  TwoScenes();
  // Cross-fade at 500 of 1000: every byte of the blend vertices' colour is 128.
  uint32_t start = Transition_Start(1, 1000, 0, 0);
  std::vector<uint32_t> f = At(start, 500);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TransitionState.blendVertices[i].diffuse, 0x80808080u);
  EXPECT_NEAR(NewWeight(Pixel(f, 10, 10), OldAt(10, 10), NewAt(10, 10)), 128, 1);
  // At elapsed 1000 the frame is still drawn (all new); above it the transition is over.
  f = At(start, 1000);
  EXPECT_EQ(Pixel(f, 700, 500), NewAt(700, 500));
  EXPECT_EQ(Transition_Advance(start, start + 1001), 1);

  // Strips of kind 2 at 250 of 1000 (v = 15): rows 0-15, 16-30, 32-45 ... and row 240 only.
  start = Transition_Start(2, 1000, 0, 0);
  f = At(start, 250);
  for (int32_t y : {0, 15, 16, 30, 32, 45, 240}) EXPECT_EQ(Pixel(f, 50, y), NewAt(50, y)) << y;
  for (int32_t y : {31, 46, 241, 500}) EXPECT_EQ(Pixel(f, 50, y), OldAt(50, y)) << y;

  // Checker dissolve of kind 4 at 100 of 1000 (p = 26): the both-even cells ramp from 104 at
  // their top to 0 at their bottom; the mixed cells stay old.
  start = Transition_Start(4, 1000, 0, 0);
  f = At(start, 100);
  EXPECT_NEAR(NewWeight(Pixel(f, 10, 0), OldAt(10, 0), NewAt(10, 0)), 104, 4);
  EXPECT_NEAR(NewWeight(Pixel(f, 10, 30), OldAt(10, 30), NewAt(10, 30)), 0, 4);
  EXPECT_EQ(Pixel(f, 40, 10), OldAt(40, 10));

  // Soft wipe of kind 8 at 206 of 1000 (v = 270): new up to 238, a ramp to 270 cut by the tile
  // edge at 254 with alpha 128 there, old beyond.
  start = Transition_Start(8, 1000, 0, 0);
  f = At(start, 206);
  EXPECT_EQ(Pixel(f, 237, 100), NewAt(237, 100));
  EXPECT_EQ(Pixel(f, 270, 100), OldAt(270, 100));
  EXPECT_NEAR(NewWeight(Pixel(f, 254, 100), OldAt(254, 100), NewAt(254, 100)), 128, 4);

  // Spiral of kind 12 at 30 of 1000: 8 cells, so only rows 0-7 of x 0-511 are new.
  start = Transition_Start(12, 1000, 0, 0);
  f = At(start, 30);
  EXPECT_EQ(Pixel(f, 0, 0), NewAt(0, 0));
  EXPECT_EQ(Pixel(f, 511, 7), NewAt(511, 7));
  EXPECT_EQ(Pixel(f, 511, 8), OldAt(511, 8));
  EXPECT_EQ(Pixel(f, 512, 0), OldAt(512, 0));

  // The wave at elapsed 0 shows the old picture still and whole.
  start = Transition_Start(30, 1000, 0, 0);
  EXPECT_EQ(At(start, 0), OldPicture());
}

TEST_F(Transitions, KindsThatDrawNothingLeaveTheLastPictureAndADurationOfZeroShowsTheNewScene) {
  TwoScenes();
  // Kind 14: the picture last drawn stays for the whole duration.
  uint32_t start = Transition_Start(14, 1000, 0, 0);
  D3DRender_BeginFrame();
  TDrawMarker(0.0f, 0.0f, 1280.0f, 720.0f, 0xFF123456u);
  D3DRender_EndFrame(false);
  for (int32_t e : {0, 500, 1000}) EXPECT_EQ(Pixel(At(start, e), 640, 360), 0xFF123456u);
  EXPECT_EQ(Transition_Advance(start, start + 1001), 1);
  Transition_End();
  // A duration of 0 divides by nothing: the frame is the new scene, whatever the kind.
  for (uint32_t kind : {1u, 8u, 30u, 1001u}) {
    SCOPED_TRACE(kind);
    SceneList_DeleteAll();
    TwoScenes();
    start = Transition_Start(kind, 0, 0, 0);
    EXPECT_EQ(At(start, 0), NewPicture());
    Transition_End();
  }
}

TEST_F(Transitions, StarWipeParametersAndFrame) {
  StartDataFiles();
  for (int i = 1; i <= 4; ++i) {
    std::vector<uint32_t> star(24 * 24, 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        if (std::abs(x - 12) + std::abs(y - 12) < 4 + 2 * i) star[size_t(y) * 24 + x] = 0xFFFFF0A0u;
    Write("graph/SYS_STARWIPE0" + std::to_string(i) + ".bmp", TestImage_Bmp32(24, 24, star));
  }
  TwoScenes();
  D3DTransition_SetColour(0xFF80C0FFu);
  EXPECT_EQ(TransitionState.colour, 0x80C0FFu);
  const uint32_t start = Transition_Start(1001, 1000, 0, 0);
  EXPECT_FLOAT_EQ(TransitionState.trailSolid, 100.0f);
  EXPECT_FLOAT_EQ(TransitionState.trailFade, 200.0f);
  EXPECT_FLOAT_EQ(TransitionState.starSpeed, 2.86f);
  EXPECT_EQ(TransitionState.extent, 2860);
  for (CDisplayObject* o : TransitionState.starObjects) EXPECT_NE(o, nullptr);
  EXPECT_NEAR(TransitionState.starX0[0] + TransitionState.starVelocity[0] * 250.0f, 595.0f, 0.01f);
  const std::vector<uint32_t> f = At(start, 250);
  EXPECT_TRUE(Golden_Match("transition/star_left_250", Crop(f, 0, 0, 1280, 720)));
  Transition_End();
  for (CDisplayObject* o : TransitionState.starObjects) EXPECT_EQ(o, nullptr);
  SceneList_DeleteAll();
  TwoScenes();
  const uint32_t start2 = Transition_Start(1002, 1000, 0, 0);
  EXPECT_TRUE(Golden_Match("transition/star_right_500", Crop(At(start2, 500), 0, 0, 1280, 720)));
}

TEST_F(Transitions, RuleImageWipe) {
  StartDataFiles();
  // A diagonal rule: the top-left corner turns first.
  std::vector<uint32_t> rule(1280 * 720);
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const uint32_t v = static_cast<uint32_t>((x + y) * 255 / (1279 + 719));
      rule[size_t(y) * 1280 + x] = 0xFF000000u | v * 0x010101u;
    }
  Write("graph/diagonal.bmp", TestImage_Bmp32(1280, 720, rule));
  TwoScenes();
  EXPECT_EQ(Transition_StartRule("missing", 1000, 0), 0u);
  EXPECT_EQ(TransitionState.workCanvas, nullptr);
  EXPECT_FALSE(TransitionState.ruleTile);
  const int32_t entries = GraphicCache_EntriesInUse();
  const uint32_t start = Transition_StartRule("diagonal", 1000, 0);
  ASSERT_EQ(TransitionState.kind, 1000u);
  // The wipe keeps the rule's value bytes, not the picture, and reads its own two scenes.
  EXPECT_EQ(GraphicCache_EntriesInUse(), entries);
  EXPECT_FALSE(AnyTile(true));
  EXPECT_FALSE(AnyTile(false));
  std::vector<uint32_t> f = At(start, 500);
  // The blend's own rounding leaves a turned pixel within one step of its picture.
  EXPECT_NEAR(Channel(Pixel(f, 0, 0), 16), Channel(NewAt(0, 0), 16), 1);
  EXPECT_NEAR(Channel(Pixel(f, 1279, 719), 16), Channel(OldAt(1279, 719), 16), 1);
  EXPECT_TRUE(Golden_Match("transition/rule_500", Crop(f, 0, 0, 1280, 720)));
  Transition_End();
  EXPECT_EQ(TransitionState.workCanvas, nullptr);
  EXPECT_FALSE(TransitionState.ruleTile);
  EXPECT_EQ(TransitionState.ruleScenes, nullptr);
  EXPECT_EQ(TransitionState.ruleImage, nullptr);
}

// A rule image smaller than the screen: columns right of it and rows below it (the whole
// lowest row of tiles) take its nearest edge pixel.
TEST_F(Transitions, RuleImageSmallerThanTheScreen) {
  StartDataFiles();
  constexpr int kW = 600, kH = 400;
  std::vector<uint32_t> rule(size_t{kW} * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t v = static_cast<uint32_t>((x * 3 + y * 5) % 256);
      rule[size_t(y) * kW + x] = 0xFF000000u | v * 0x010101u;
    }
  Write("graph/small_rule.bmp", TestImage_Bmp32(kW, kH, rule));
  TwoScenes();
  const uint32_t start = Transition_StartRule("small_rule", 1000, 0);
  ASSERT_EQ(TransitionState.kind, 1000u);
  const std::vector<uint32_t> f = At(start, 500);
  // Below the rule a column turns as its last rule row does.
  for (int x : {0, 599, 900})
    for (int y : {399, 600, 719}) {
      const bool sameOld = OldAt(x, y) == OldAt(x, 399), sameNew = NewAt(x, y) == NewAt(x, 399);
      if (sameOld && sameNew) {
        EXPECT_EQ(Pixel(f, x, y), Pixel(f, x, 399)) << x << "," << y;
      }
    }
  EXPECT_TRUE(Golden_Match("transition/rule_small_500", Crop(f, 0, 0, 1280, 720)));
  Transition_End();
}

TEST_F(Transitions, TheEndShowsTheNewSceneAndKeepsItAsTheNextStart) {
  TwoScenes();
  const uint32_t start = Transition_Start(1, 1000, 0, 0);
  ASSERT_NE(HitArea_First(), nullptr);
  EXPECT_EQ(HitArea_First()->priority, kHitPriorityPlain);
  EXPECT_EQ(HitArea_First()->HitTest(640, 360, 0), 0);
  At(start, 300);
  Transition_End();
  EXPECT_EQ(TransitionState.kind, 0u);
  EXPECT_EQ(HitArea_First(), nullptr);
  EXPECT_EQ(Screen(), NewPicture());
  ASSERT_EQ(SnapshotSceneList.count, SceneList.count);
  for (int32_t i = 0; i < SceneList.count; ++i) EXPECT_EQ(SnapshotSceneList.slots[i], SceneList.slots[i]);
  // A second transition at once fades from the new scene.
  const uint32_t again = Transition_Start(1, 1000, 0, 0);
  EXPECT_EQ(At(again, 0), NewPicture());
}

TEST_F(Transitions, ColourFadeOfOneHoldsItsColourObjectUntilTheEnd) {
  TwoScenes();
  Frame();
  Transition_StartFadeOut(1, 1000, 0x000000);
  CDisplayObject* colour = TransitionState.colourObject;
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->layer, 33);
  EXPECT_EQ(TransitionState.kind, 0x20000001u);
  const uint32_t start = 1000;
  std::vector<uint32_t> f = At(start, 500);
  EXPECT_EQ(CDisplayObject::GetAlpha(colour), 128);
  EXPECT_NEAR(Channel(Pixel(f, 10, 10), 16), Channel(NewAt(10, 10), 16) * 127 / 255, 1);
  Transition_End();
  EXPECT_EQ(TransitionState.colourObject, nullptr);
  EXPECT_TRUE(colour->cur.stateFlags & DSTATE_DELETED);
  Frame();
  EXPECT_FALSE(SceneList_Contains(colour));
  // Fades with n 0 or 2 draw the live frame.
  for (int32_t n : {0, 2}) {
    Transition_StartFadeIn(n, 1000, 0xFFFFFF);
    EXPECT_EQ(At(start, 500), NewPicture());
    Transition_End();
  }
}

TEST_F(Transitions, SlidesLeaveOutObjectsMarkedForCapturesAndCrossFadesKeepThem) {
  TwoScenes();
  CDisplayObject* badge = Quad(40, 40, 0xFFFFFFFFu, 30, 600.0f, 340.0f);
  ASSERT_NE(badge, nullptr);
  badge->effectMask |= EFFECT_NO_UNMAPPED_CAPTURE;
  uint32_t start = Transition_Start(22, 1000, 0, 0);
  EXPECT_EQ(Pixel(At(start, 0), 610, 350), OldAt(610, 350));
  Transition_End();
  start = Transition_Start(1, 1000, 0, 0);
  EXPECT_EQ(Pixel(At(start, 0), 610, 350), 0xFFFFFFFFu);
}

TEST_F(Transitions, ADeviceLossMidTransitionRecapturesAndTheNextFrameMatches) {
  TwoScenes();
  const uint32_t start = Transition_Start(7, 1000, 0, 0);
  const std::vector<uint32_t> before = At(start, 400);
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i) {
    EXPECT_TRUE(TransitionState.tiles[i].oldTexture);
    EXPECT_TRUE(TransitionState.tiles[i].newTexture);
  }
  EXPECT_TRUE(At(start, 400) == before) << "the frame after the reset differs";
}

// The rule wipe reads its scenes from the capture tiles: a reset captures them again.
TEST_F(Transitions, ADeviceLossMidRuleWipeRecapturesAndTheNextFrameMatches) {
  StartDataFiles();
  std::vector<uint32_t> rule(size_t{300} * 200);
  for (size_t i = 0; i < rule.size(); ++i) rule[i] = 0xFF000000u | static_cast<uint32_t>(i % 251) * 0x010101u;
  Write("graph/reset_rule.bmp", TestImage_Bmp32(300, 200, rule));
  TwoScenes();
  const uint32_t start = Transition_StartRule("reset_rule", 1000, 0);
  ASSERT_EQ(TransitionState.kind, 1000u);
  const std::vector<uint32_t> before = At(start, 400);
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_TRUE(TransitionState.ruleTile);
  EXPECT_TRUE(At(start, 400) == before) << "the frame after the reset differs";
}

TEST_F(Transitions, CaptureTilesHoldTheScreenWithTheirNeighboursEdges) {
  EXPECT_EQ(TransitionState.tileCount, 18u);
  const CAPTURETILE& last = TransitionState.tiles[17];
  EXPECT_EQ(last.x, 1270);
  EXPECT_EQ(last.y, 508);
  EXPECT_EQ(last.screenRect.right, 1280);
  EXPECT_EQ(last.textureRect.right, 11);
  EXPECT_EQ(last.textureRect.bottom, 213);
  EXPECT_FLOAT_EQ(last.corners[3][0], 1523.5f);
  TwoScenes();
  Transition_Start(1, 1000, 0, 0);
  for (uint32_t i : {0u, 7u, 17u}) {
    const CAPTURETILE& t = TransitionState.tiles[i];
    const std::vector<uint32_t> texels = TReadTarget(t.oldTexture);
    for (int32_t ty = t.textureRect.top; ty < t.textureRect.bottom; ty += 5)
      for (int32_t tx = t.textureRect.left; tx < t.textureRect.right; tx += 5)
        ASSERT_EQ(texels[size_t(ty) * 256 + tx] | 0xFF000000u, OldAt(t.x - 1 + tx, t.y - 1 + ty)) << i;
  }
}

// The tiles' textures exist only while a transition uses them: a start that captures makes
// them, the end lets them go, and tiles made again (also after a device reset in between)
// draw the same frame.
TEST_F(Transitions, CaptureTilesAreMadeByTheStartThatCapturesAndGoWithTheEnd) {
  EXPECT_EQ(TransitionState.tileCount, 18u);
  EXPECT_FALSE(AnyTile(true));
  EXPECT_FALSE(AnyTile(false));
  TwoScenes();
  uint32_t start = Transition_Start(9, 1000, 0, 0);
  EXPECT_TRUE(AllTiles(true));
  EXPECT_TRUE(AllTiles(false));
  const std::vector<uint32_t> first = At(start, 500);
  Transition_End();
  EXPECT_FALSE(AnyTile(true));
  EXPECT_FALSE(AnyTile(false));

  // A reset with nothing running makes no tiles; the same transition again shows the same.
  SceneList_DeleteAll();
  TwoScenes();
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_FALSE(AnyTile(true));
  EXPECT_FALSE(AnyTile(false));
  start = Transition_Start(9, 1000, 0, 0);
  EXPECT_TRUE(At(start, 500) == first) << "tiles made again draw another frame";
  Transition_End();

  // Kinds and fades that capture nothing make none.
  for (uint32_t kind : {14u, 28u}) {
    Transition_Start(kind, 1000, 0, 0);
    EXPECT_FALSE(AnyTile(true)) << kind;
    Transition_End();
  }
  Transition_StartFadeOut(1, 500, 0);
  EXPECT_FALSE(AnyTile(true));
  Transition_End();
}

// Full screen of type 2 on 1920 x 1200: the game area is scaled by 1.5 between bars of 60.
class LetterboxedTransitions : public Transitions {
 protected:
  void SetUp() override {
    GraphicsFolder::SetUp();
    ASSERT_NO_FATAL_FAILURE(TStartLetterboxed("letterbox"));
  }
  void TearDown() override {
    Transitions::TearDown();
    TEndLetterboxed();
  }
};

TEST_F(LetterboxedTransitions, CapturesHoldTheSamePicturesAsInAWindowAndFramesAreMapped) {
  TwoScenes();
  const uint32_t start = Transition_Start(1, 1000, 0, 0);
  for (uint32_t i = 0; i < TransitionState.tileCount; ++i) {
    const CAPTURETILE& t = TransitionState.tiles[i];
    const std::vector<uint32_t> oldTexels = TReadTarget(t.oldTexture);
    const std::vector<uint32_t> newTexels = TReadTarget(t.newTexture);
    for (int32_t ty = t.textureRect.top; ty < t.textureRect.bottom; ty += 3)
      for (int32_t tx = t.textureRect.left; tx < t.textureRect.right; tx += 3) {
        ASSERT_EQ(oldTexels[size_t(ty) * 256 + tx] | 0xFF000000u, OldAt(t.x - 1 + tx, t.y - 1 + ty)) << i;
        ASSERT_EQ(newTexels[size_t(ty) * 256 + tx] | 0xFF000000u, NewAt(t.x - 1 + tx, t.y - 1 + ty)) << i;
      }
  }
  // The frame at elapsed 1000 is the new picture scaled into the game area, with black bars.
  EXPECT_EQ(Transition_Advance(start, start + 1000), 0);
  const std::vector<uint32_t> screen = TReadBackBuffer();
  ASSERT_EQ(screen.size(), size_t{1920} * 1200);
  EXPECT_EQ(screen[size_t{1920} * 30 + 960], 0xFF000000u);    // upper bar
  EXPECT_EQ(screen[size_t{1920} * 1170 + 960], 0xFF000000u);  // lower bar
  EXPECT_EQ(screen[size_t{1920} * (60 + 15) + 15], NewAt(10, 10));
  EXPECT_EQ(screen[size_t{1920} * (60 + 600) + 1500], NewAt(1000, 400));
}

}  // namespace
