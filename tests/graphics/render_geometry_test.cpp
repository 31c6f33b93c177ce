// The geometry the renderer keeps per object: the shown rectangle, scale about the origin,
// rotation with perspective, when it is rebuilt, and the per-object draw rules.
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

using RenderGeometry = RenderTest;

// Corner k (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of quad q.
float BaseX(const CDisplayObject* o, int q, int k) { return o->cur.basePos[q * 8 + k]; }
float BaseY(const CDisplayObject* o, int q, int k) { return o->cur.basePos[q * 8 + 4 + k]; }

TEST_F(RenderGeometry, TheClipRectangleAndSourceOffsetChooseWhatIsShown) {
  const std::vector<uint32_t> px = TGradient(40, 40);
  CDisplayObject* o = Image(px, 40, 40, 5, 10.0f, 10.0f);

  CDisplayObject::SetClipRect(o, 50, 50, 80, 80, false);  // wholly outside the image
  DrawLive();
  EXPECT_EQ(o->cur.visibleArea, 0);
  EXPECT_EQ(Pixel(Screen(), 20, 20), kBlack);

  CDisplayObject::SetClipRect(o, 10, 10, 20, 20, false);
  DrawLive();
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(o->cur.visibleArea, 1);
  EXPECT_EQ(Pixel(screen, 20, 20), px[10 * 40 + 10]);
  EXPECT_EQ(Pixel(screen, 29, 29), px[19 * 40 + 19]);
  EXPECT_EQ(Pixel(screen, 19, 20), kBlack);
  EXPECT_EQ(Pixel(screen, 30, 29), kBlack);

  // The source offset moves the picture under a fixed frame: column 5 shows at x = 10.
  CDisplayObject::SetClipRect(o, 0, 0, 40, 40, false);
  CDisplayObject::SetSourceOffset(o, 5, 0, false);
  DrawLive();
  screen = Screen();
  EXPECT_EQ(Pixel(screen, 10, 10), px[5]);
  EXPECT_EQ(Pixel(screen, 44, 10), px[39]);
  EXPECT_EQ(Pixel(screen, 45, 10), kBlack);
}

TEST_F(RenderGeometry, ScaleOneHundredAndNoRotationKeepTheTileCorners) {
  CDisplayObject* o = Image(TGradient(600, 300), 600, 300, 5, 0.0f, 0.0f);
  ASSERT_GT(o->quadCount, 1);
  DrawLive();
  EXPECT_EQ(o->dirtyBits & (DIRTY_TRANSFORM | DIRTY_SOURCE), 0u);
  float right = 0.0f, bottom = 0.0f;
  for (int q = 0; q < o->quadCount; ++q) {
    ASSERT_TRUE(o->cur.tilePresent[q]);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(o->cur.basePos[q * 8 + k], o->cur.quadPos[q * 8 + k]) << q << " " << k;
    right = std::max(right, BaseX(o, q, 3));
    bottom = std::max(bottom, BaseY(o, q, 3));
  }
  EXPECT_EQ(BaseX(o, 0, 0), 0.0f);
  EXPECT_EQ(BaseY(o, 0, 0), 0.0f);
  EXPECT_EQ(right, 600.0f);
  EXPECT_EQ(bottom, 300.0f);
}

TEST_F(RenderGeometry, ScaleWorksAboutTheOrigin) {
  CDisplayObject* o = Solid(30, 20, kRed, 5, 0.0f, 0.0f);
  ASSERT_EQ(o->quadCount, 1);
  CDisplayObject::SetOrigin(o, 20.0f, 10.0f);
  CDisplayObject::SetScaleXY(o, 200.0f, 50.0f, false);
  D3DRender_BuildGeometry(o);
  EXPECT_FLOAT_EQ(BaseX(o, 0, 0), -20.0f);
  EXPECT_FLOAT_EQ(BaseY(o, 0, 0), 5.0f);
  EXPECT_FLOAT_EQ(BaseX(o, 0, 3), 40.0f);
  EXPECT_FLOAT_EQ(BaseY(o, 0, 3), 15.0f);
}

// Hand-worked corners: a rotation of 90 about z turns a point 100 right of the origin to 100
// above it; about x or y the far side shrinks by (D - z) / D.
TEST_F(RenderGeometry, RotationTurnsCornersAboutTheOriginWithPerspective) {
  struct CASE {
    const char* what;
    float rx, ry, rz;
    int corner;
    double x, y;
  };
  const double s60 = std::sin(60.0 * 3.14159265358979 / 180.0);
  // Image 200 x 100, origin (100, 50), depth 1000.
  const CASE cases[] = {
      {"z 90 turns counter-clockwise", 0, 0, 90, 1, 100.0 - 50.0, 50.0 - 100.0},
      {"y 60, near left side grows", 0, 60, 0, 0, 100.0 - 50.0 * (1000.0 + 100.0 * s60) / 1000.0,
       50.0 - 50.0 * (1000.0 + 100.0 * s60) / 1000.0},
      {"y 60, far right side shrinks", 0, 60, 0, 3, 100.0 + 50.0 * (1000.0 - 100.0 * s60) / 1000.0,
       50.0 + 50.0 * (1000.0 - 100.0 * s60) / 1000.0},
      {"x 60, bottom edge recedes", 60, 0, 0, 3, 100.0 + 100.0 * (1000.0 - 50.0 * s60) / 1000.0,
       50.0 + 25.0 * (1000.0 - 50.0 * s60) / 1000.0},
  };
  Projection_SetDepth(1000.0f);
  for (const CASE& c : cases) {
    CDisplayObject* o = Solid(200, 100, kRed, 5, 0.0f, 0.0f);
    ASSERT_EQ(o->quadCount, 1);
    CDisplayObject::SetRotationXYZ(o, c.rx, c.ry, c.rz, false);
    D3DRender_BuildGeometry(o);
    // The tile quad of a bordered image: corner 1 is (200, 0) in object space.
    EXPECT_NEAR(BaseX(o, 0, c.corner), c.x, 2e-3) << c.what;
    EXPECT_NEAR(BaseY(o, 0, c.corner), c.y, 2e-3) << c.what;
    CDisplayObject::MarkDeleted(o);
  }
  Projection_ResetDepth();
}

TEST_F(RenderGeometry, ASnapshotDrawShowsTheGeometryLastBuilt) {
  CDisplayObject* o = Solid(20, 20, kGreen, 5, 100.0f, 100.0f);
  Frame();  // built, shown, snapshot taken
  CDisplayObject::SetScale(o, 300.0f, false);
  D3DRender_DrawFrame(false, false, true);
  EXPECT_NE(o->dirtyBits & DIRTY_TRANSFORM, 0u);  // not rebuilt by the snapshot draw
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(Pixel(screen, 100, 100), kGreen);
  EXPECT_EQ(Pixel(screen, 90, 90), kBlack);
  DrawLive();
  screen = Screen();
  EXPECT_EQ(Pixel(screen, 90, 90), kGreen);

  // A deleted object leaves the live scene at once but stays in the one last shown.
  CDisplayObject::MarkDeleted(o);
  DrawLive();
  EXPECT_EQ(Pixel(Screen(), 110, 110), kBlack);
  D3DRender_DrawFrame(false, false, true);
  EXPECT_EQ(Pixel(Screen(), 110, 110), kGreen);
}

// Texture coordinates and rows are placed by the texture's extent; an object without one
// shows nothing (no division by zero, no stray vertices).
TEST_F(RenderGeometry, AnObjectWithoutATextureExtentDrawsNothing) {
  StartDataFiles();
  Write("graph/tex.bmp", TestImage_Bmp32(32, 32, std::vector<uint32_t>(32 * 32, kRed)));
  Write("graph/mask.def", "src = tex.bmp\npolygonmask = 0, 0,0, 32,0, 0,32, 32,32\n");
  CDisplayObject* mask = SceneList_FindById(SceneList_CreateObjectAtLayer("mask", 0, 0, 5));
  ASSERT_NE(mask, nullptr);
  CDisplayObject::SetPosition(mask, 10.0f, 10.0f, false);
  CDisplayObject* wave = Solid(32, 32, kRed, 5, 60.0f, 10.0f);
  CDisplayObject::SetRaster(wave, 4.0f, 0.5f, 0, false);
  CDisplayObject* strip = Solid(32, 32, kRed, 5, 110.0f, 60.0f);
  strip->chainValue = 1;
  const int32_t probes[3][2] = {{20, 20}, {70, 20}, {120, 70}};
  DrawLive();
  std::vector<uint32_t> screen = Screen();
  for (auto [x, y] : probes) ASSERT_EQ(Pixel(screen, x, y), kRed) << x;

  mask->tileWidth = 0;
  mask->dirtyBits |= DIRTY_SOURCE;
  wave->tileHeight = 0;
  strip->width = 0;
  DrawLive();
  screen = Screen();
  EXPECT_EQ(mask->cur.visibleArea, 0);
  for (auto [x, y] : probes) EXPECT_EQ(Pixel(screen, x, y), kBlack) << x;
}

TEST_F(RenderGeometry, TheWavePhaseAdvancesOnlyOnUpdatedFrames) {
  CDisplayObject* o = Solid(16, 16, kRed, 5, 0.0f, 0.0f);
  CDisplayObject::SetRaster(o, 3.0f, 0.5f, 10, false);
  const float step = 10.0f * 0.5f / 33.3f;
  D3DRender_DrawFrame(true, true, true);
  EXPECT_FLOAT_EQ(o->cur.rasterPhase, step);
  D3DRender_DrawFrame(false, true, true);
  EXPECT_FLOAT_EQ(o->cur.rasterPhase, step);
  D3DRender_DrawFrame(true, true, true);
  EXPECT_FLOAT_EQ(o->cur.rasterPhase, step + step);
  D3DRender_DrawSceneScaled(320, 180);  // thumbnails leave the wave alone
  EXPECT_FLOAT_EQ(o->cur.rasterPhase, step + step);
}

TEST_F(RenderGeometry, ChildrenAreDrawnBeforeOrAfterTheirParent) {
  CDisplayObject* parent = Solid(40, 40, kGreen, 5, 100.0f, 100.0f);
  auto child = [&](uint32_t colour, float x, uint32_t attach) {
    std::vector<uint32_t> px(20 * 20, colour);
    CDisplayObject* c = CDisplayObject::CreateFromPixels(px.data(), 20, 20, 5, false);
    EXPECT_NE(c, nullptr);
    CDisplayObject::SetPosition(c, x, 90.0f, false);
    EXPECT_EQ(CDisplayObject::InsertChild(parent, c, attach), 1);
    return c;
  };
  child(kRed, 90.0f, ATTACH_BEFORE);
  child(kBlue, 130.0f, 0);
  DrawLive();
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(Pixel(screen, 105, 105), kGreen);  // the parent covers the child drawn before it
  EXPECT_EQ(Pixel(screen, 95, 95), kRed);
  EXPECT_EQ(Pixel(screen, 135, 105), kBlue);   // the later child covers the parent

  // A hidden parent hides its whole tree.
  CDisplayObject::SetVisibilityBits(parent, false, VIS_SCRIPT);
  DrawLive();
  screen = Screen();
  EXPECT_EQ(Pixel(screen, 95, 95), kBlack);
  EXPECT_EQ(Pixel(screen, 135, 105), kBlack);
}

}  // namespace
