// Pictures the renderer draws on the software device, compared exactly with golden images, and
// the pixel facts behind them.
#include <gtest/gtest.h>

#include "graphics/graphic_cache.h"
#include "render_fixture.h"
#include "support/golden.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu, kMagenta = 0xFFFF00FFu, kBlack = 0xFF000000u;

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

using RenderDraw = RenderTest;

TEST_F(RenderDraw, ImagesAtOneToOneCopyEveryPixelExactly) {
  const std::vector<uint32_t> checker = TChecker(64, 64, 4, 0xFFE04040u, 0xFF2040C0u);
  Image(checker, 64, 64, 5, 10.0f, 10.0f);
  // Several tiles with borders: no seam and no half-pixel blur anywhere.
  const std::vector<uint32_t> gradient = TGradient(600, 300);
  Image(gradient, 600, 300, 6, 133.0f, 17.0f);
  DrawLive();
  const std::vector<uint32_t> screen = Screen();
  int32_t wrong = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) wrong += Pixel(screen, 10 + x, 10 + y) != checker[y * 64 + x];
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 600; ++x) wrong += Pixel(screen, 133 + x, 17 + y) != gradient[y * 600 + x];
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Pixel(screen, 9, 10), kBlack);
  EXPECT_EQ(Pixel(screen, 74, 73), kBlack);
  EXPECT_TRUE(Golden_Match("render/checker_one_to_one", Crop(screen, 0, 0, 84, 84)));
}

TEST_F(RenderDraw, RotationAboutZAndAboutXAndYWithPerspective) {
  CDisplayObject* turned = Image(TGradient(64, 48), 64, 48, 5, 40.0f, 40.0f);
  CDisplayObject::SetRotation(turned, 90.0f, false);
  CDisplayObject* tilted = Image(TChecker(128, 128, 16, kWhite, 0xFF3060A0u), 128, 128, 5, 168.0f, 48.0f);
  Projection_SetDepth(400.0f);
  CDisplayObject::SetRotationXYZ(tilted, 30.0f, 40.0f, 10.0f, false);
  DrawLive();
  Projection_ResetDepth();
  const std::vector<uint32_t> screen = Screen();
  // Turned a quarter counter-clockwise about its centre (72, 64): the image's top-left corner
  // (blue marker) now sits at the bottom left.
  EXPECT_GT(Blue(Pixel(screen, 50, 93)), 200u);
  EXPECT_LT(Blue(Pixel(screen, 50, 36)), 50u);
  EXPECT_EQ(Pixel(screen, 45, 64), kBlack);  // 64 wide became 48 wide: x 48 .. 95
  EXPECT_TRUE(Golden_Match("render/rotation", Crop(screen, 0, 0, 336, 224)));
}

TEST_F(RenderDraw, ChainedImageRepeatsAcrossTheScreen) {
  std::vector<uint32_t> px = TChecker(300, 40, 10, 0xFF204080u, 0xFF408020u);
  for (int32_t y = 0; y < 40; ++y) px[static_cast<size_t>(y) * 300] = kRed;  // first column
  CDisplayObject* row = Image(px, 300, 40, 5, 50.0f, 100.0f);
  row->chainValue = 1;
  CDisplayObject* all = Image(TChecker(100, 60, 20, kYellow, kBlue), 100, 60, 5, 30.0f, 20.0f);
  all->chainValue = 3;
  CDisplayObject::SetVisibilityBits(all, false, VIS_SCRIPT);
  DrawLive();
  std::vector<uint32_t> screen = Screen();
  // Copies start at -250, 50, 350, 650, 950 and 1250.
  for (int32_t x : {50, 350, 650, 950, 1250}) EXPECT_EQ(Pixel(screen, x, 110), kRed) << x;
  EXPECT_NE(Pixel(screen, 49, 110), kRed);
  EXPECT_EQ(Pixel(screen, 0, 110), px[10 * 300 + 250]);  // the copy at -250
  EXPECT_EQ(Pixel(screen, 1279, 110), px[10 * 300 + 29]);  // the copy at 1250
  EXPECT_EQ(Pixel(screen, 640, 99), kBlack);      // not repeated down
  EXPECT_TRUE(Golden_Match("render/chain_row", Crop(screen, 0, 96, 1280, 48)));

  CDisplayObject::SetVisibilityBits(all, true, VIS_SCRIPT);
  DrawLive();
  screen = Screen();
  // Both ways: the whole screen is covered, the copy grid anchored at (30, 20).
  EXPECT_EQ(Pixel(screen, 0, 0), kBlue);      // (70, 40) of the image at (-70, -40)
  EXPECT_EQ(Pixel(screen, 30, 20), kYellow);
  EXPECT_EQ(Pixel(screen, 1279, 719), kBlue);  // (49, 39) of the copy at (1230, 680)
}

TEST_F(RenderDraw, RasterWaveAsLinesAndAsRowStrips) {
  CDisplayObject* wave = Image(TGradient(64, 64), 64, 64, 5, 24.0f, 40.0f);
  CDisplayObject::SetRaster(wave, 6.0f, 0.4f, 0, false);
  // Unmapped at scale 100: one line per row.
  D3DRender_CaptureDraw(true);
  std::vector<uint32_t> screen = Screen();
  EXPECT_TRUE(Golden_Match("render/raster_lines", Crop(screen, 0, 0, 112, 144)));
  // The first row is shifted by sin(0) * 6: not at all.
  EXPECT_EQ(Pixel(screen, 24, 40) & 0xFFFF0000u, 0xFF000000u);
  EXPECT_NE(Pixel(screen, 24, 40), kBlack);
  // Stretched rows: strips of 1.5 pixels.
  CDisplayObject::SetScaleXY(wave, 100.0f, 150.0f, false);
  DrawLive();
  screen = Screen();
  EXPECT_TRUE(Golden_Match("render/raster_strips", Crop(screen, 0, 0, 112, 144)));
}

TEST_F(RenderDraw, PolygonMaskAndColouredQuads) {
  StartDataFiles();
  Write("graph/tex.bmp", TestImage_Bmp32(64, 64, TChecker(64, 64, 8, 0xFFD0D0D0u, 0xFF404080u)));
  Write("graph/mask.def", "src = tex.bmp\npolygonmask = 0, 8,0, 56,8, 0,56, 64,64\n");
  CDisplayObject* mask = SceneList_FindById(SceneList_CreateObjectAtLayer("mask", 0, 0, 5));
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(mask->shapeKind, SHAPE_POLYGON);
  CDisplayObject::SetPosition(mask, 8.0f, 8.0f, false);

  CDisplayObject* quads = Quad(40, 30, kRed, 5, 90.0f, 10.0f);
  const int32_t corners[8] = {0, 40, 40, 40, 0, 70, 40, 70};
  const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
  ASSERT_EQ(CDisplayObject::AddQuad(quads, corners, colours), 1);
  DrawLive();
  const std::vector<uint32_t> screen = Screen();
  // Coloured quads sit on whole pixels: (90, 10) is the first pixel, (130, 40) is outside.
  EXPECT_EQ(Pixel(screen, 90, 10), kRed);
  EXPECT_EQ(Pixel(screen, 129, 39), kRed);
  EXPECT_EQ(Pixel(screen, 89, 10), kBlack);
  EXPECT_EQ(Pixel(screen, 130, 39), kBlack);
  EXPECT_EQ(Pixel(screen, 90, 80), kBlack);
  EXPECT_TRUE(Golden_Match("render/polygon_and_quads", Crop(screen, 0, 0, 140, 88)));
}

TEST_F(RenderDraw, ColourFilterDrawsTheMiddleLayersIntoATargetAndShowsThemGrey) {
  ASSERT_NE(SceneList_CreateColourFilter(0x60508u, 20, 0), 0u);
  Image(TChecker(80, 60, 10, kRed, kCyan), 80, 60, 5, 20.0f, 20.0f);
  Solid(60, 60, kMagenta, 30, 120.0f, 20.0f);
  DrawLive();
  std::vector<uint32_t> screen = Screen();
  const uint32_t filtered = Pixel(screen, 25, 25);
  EXPECT_EQ(Red(filtered), Green(filtered));
  EXPECT_EQ(Green(filtered), Blue(filtered));
  EXPECT_NE(filtered, kBlack);
  EXPECT_EQ(Pixel(screen, 150, 50), kMagenta);  // above the wrapper: untouched
  EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr);
  EXPECT_TRUE(Golden_Match("render/colour_filter", Crop(screen, 0, 0, 200, 100)));

  // Hiding the filter leaves the middle layers in the target, but what comes after it still
  // reaches the screen, in this frame and the next.
  SceneList_ShowLayer(20, 0);
  for (int frame = 0; frame < 2; ++frame) {
    DrawLive();
    screen = Screen();
    EXPECT_EQ(Pixel(screen, 150, 50), kMagenta) << frame;
    EXPECT_EQ(Pixel(screen, 25, 25), kBlack) << frame;
    EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr) << frame;
  }
}

TEST_F(RenderDraw, ARenderTargetWithoutAWrapperIsHandedBackAtTheEndOfTheScene) {
  CDisplayObject* target = CDisplayObject::CreateSpecial(SHAPE_RENDER_TARGET, nullptr);
  ASSERT_NE(target, nullptr);
  target->layer = 0;
  ASSERT_NE(SceneList_Insert(target, 0), 0u);
  Solid(20, 20, kGreen, 30, 10.0f, 10.0f);
  for (int frame = 0; frame < 2; ++frame) {
    DrawLive();
    EXPECT_EQ(GraphicCache_BoundRenderTarget(), nullptr);
    EXPECT_EQ(GfxDevice.mappingSuspend, 0);
  }
  // Everything went into the texture; the screen stays black, never stale.
  EXPECT_EQ(Pixel(Screen(), 15, 15), kBlack);
}

// Each pass between the bands draws a marker square; each band holds one square object. The
// squares step down and right, so the picture shows the order: every square covers the one
// drawn before it.
TEST_F(RenderDraw, BandsAndThePassesBetweenThemDrawInOrder) {
  const uint32_t objectColours[] = {0xFFC04040u, 0xFF40C040u, 0xFF4040C0u, 0xFFC0C040u, 0xFFC040C0u};
  const int32_t layers[] = {3, 7, 34, 74, 75};
  int step = 0;
  auto place = [&step] { return 16.0f + 24.0f * static_cast<float>(step++); };
  // Objects in list order, markers as the hook reports the passes.
  D3DRender_TestHook_SetTrace([&](RenderEvent e, int32_t arg) {
    uint32_t colour = 0;
    switch (e) {
      case RenderEvent::Object: {
        for (int i = 0; i < 5; ++i) {
          if (layers[i] != arg) continue;
          CDisplayObject* o = SceneList_FindByLayer(arg, nullptr);
          const float at = place();
          CDisplayObject::SetPosition(o, at, at, false);
        }
        return;
      }
      case RenderEvent::Weather: colour = arg == 0 ? 0xFF808080u : 0xFFFFFFFFu; break;
      case RenderEvent::Particles: colour = arg == 0 ? 0xFF00FFFFu : 0xFFFF8000u; break;
      case RenderEvent::OverlayPanel: colour = 0xFF8000FFu; break;
      case RenderEvent::MiniGamePresent: colour = 0xFF0080FFu; break;
      case RenderEvent::Glyphs: colour = arg == 0 ? 0xFFFFFF80u : 0xFF80FF80u; break;
      default: return;
    }
    const float at = place();
    TDrawMarker(at, at, 48.0f, 48.0f, colour);
  });
  for (int i = 0; i < 5; ++i) Quad(48, 48, objectColours[i], layers[i], 0.0f, 0.0f);
  DrawLive();
  const std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(step, 13);
  // The last square (layer 75, after glyph layer 1) lies on top.
  EXPECT_EQ(Pixel(screen, 16 + 24 * 12 + 47, 16 + 24 * 12 + 47), objectColours[4]);
  EXPECT_EQ(Pixel(screen, 16 + 24 * 12, 16 + 24 * 12), objectColours[4]);
  EXPECT_TRUE(Golden_Match("render/band_order", Crop(screen, 0, 0, 368, 368)));
}

}  // namespace
