// The frame around the scene: per-frame updates, the order of the passes, the end of the frame,
// the window-paint redraw, captures and full-screen mapping.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include "graphics/gfx_clients.h"
#include "graphics/mouse_cursor.h"
#include "gfxdev_fixture.h"
#include "minigame/minigame.h"
#include "render_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;

class RenderFrame : public RenderTest {
 protected:
  void TearDown() override {
    MouseCursor_Destroy();  // its idle image goes while graphics still run
    RenderTest::TearDown();
  }
};

using E = RenderEvent;

// The frame hands the mini-game's board to the mini-game room at the steps it reports.
bool BoardDrawnAndShown(const std::vector<TRENDERSTEP>& trace) {
  const auto has = [&](RenderEvent e) {
    return std::find_if(trace.begin(), trace.end(), [e](const TRENDERSTEP& s) { return s.event == e; }) != trace.end();
  };
  return GfxClients.drawBoard == &MiniGame_Draw && GfxClients.presentBoard == &MiniGame_Present &&
         has(E::MiniGameDraw) && has(E::MiniGamePresent);
}

TEST_F(RenderFrame, AnUpdatedFrameRunsTheUpdatesThenTheBandsThenTheOverlays) {
  Quad(10, 10, kRed, 2, 0.0f, 0.0f);
  Quad(10, 10, kRed, 40, 0.0f, 0.0f);
  std::vector<TRENDERSTEP>& trace = Trace();
  EXPECT_EQ(D3DRender_DrawFrame(true, true, true), 1);
  const std::vector<TRENDERSTEP> expected = {
      {E::Updates, 0},      {E::BeginScene, 0},  {E::MiniGameDraw, 0}, {E::Object, 2},  {E::Weather, 0},
      {E::Particles, 0},    {E::OverlayPanel, 0}, {E::Weather, 1},     {E::Particles, 1}, {E::MiniGamePresent, 0},
      {E::Glyphs, 0},       {E::Object, 40},     {E::Glyphs, 1},       {E::MenuPanels, 0}, {E::Borders, 0},
      {E::EndScene, 0}};
  EXPECT_EQ(trace, expected);
  EXPECT_TRUE(BoardDrawnAndShown(trace));

  // Without updates: no update step and none of the overlays.
  trace.clear();
  D3DRender_DrawFrame(false, true, true);
  EXPECT_EQ(trace.front(), (TRENDERSTEP{E::BeginScene, 0}));
  EXPECT_EQ(trace.back(), (TRENDERSTEP{E::EndScene, 0}));
  for (const TRENDERSTEP& s : trace) {
    EXPECT_NE(s.event, E::Updates);
    EXPECT_NE(s.event, E::MenuPanels);
  }
  EXPECT_TRUE(BoardDrawnAndShown(trace));
}

// The cursor's idle image appears after a frame of rest (an update) and is drawn above
// everything, after the borders, on frames with overlays only.
TEST_F(RenderFrame, TheCursorIsUpdatedAndItsIdleImageDrawnLast) {
  StartDataFiles();
  Write("graph/idle.bmp", TestImage_Bmp32(16, 16, std::vector<uint32_t>(16 * 16, kGreen)));
  Solid(64, 64, kRed, 100, 608.0f, 328.0f);
  ASSERT_NE(MouseCursor_Create(), nullptr);
  MouseCursor->SetIdleImage("idle", 1, 0);
  D3DRender_DrawFrame(false, true, true);
  ASSERT_EQ(MouseCursor->IdleImage(), nullptr);  // no update, no rest counted
  std::vector<TRENDERSTEP>& trace = Trace();
  D3DRender_DrawFrame(true, true, true);
  ASSERT_NE(MouseCursor->IdleImage(), nullptr);
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[trace.size() - 3], (TRENDERSTEP{E::Borders, 0}));
  EXPECT_EQ(trace[trace.size() - 2], (TRENDERSTEP{E::Cursor, 0}));
  EXPECT_EQ(Pixel(Screen(), 640, 360), kGreen);  // centred, above layer 100
  D3DRender_DrawFrame(false, true, true);
  EXPECT_EQ(Pixel(Screen(), 640, 360), kRed);
}

TEST_F(RenderFrame, TheWindowPaintDrawsTheMenuPanelsBeforeTheSceneEnds) {
  std::vector<TRENDERSTEP>& trace = Trace();
  EXPECT_TRUE(D3DRender_Redraw(false));
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[trace.size() - 2], (TRENDERSTEP{E::MenuPanels, 0}));
  EXPECT_EQ(trace.back(), (TRENDERSTEP{E::EndScene, 0}));
  EXPECT_TRUE(BoardDrawnAndShown(trace));
  // In full screen the frame loop draws every frame anyway: nothing here.
  trace.clear();
  EXPECT_TRUE(D3DRender_Redraw(true));
  EXPECT_TRUE(trace.empty());
}

TEST_F(RenderFrame, ACaptureLeavesOutMarkedObjectsAndTheBoard) {
  Solid(10, 10, kRed, 5, 0.0f, 0.0f);
  CDisplayObject* kept = Solid(10, 10, kGreen, 5, 20.0f, 0.0f);
  kept->effectMask |= EFFECT_NO_UNMAPPED_CAPTURE;
  std::vector<TRENDERSTEP>& trace = Trace();
  EXPECT_EQ(D3DRender_CaptureDraw(true), 1);
  std::vector<uint32_t> screen = Screen();
  EXPECT_EQ(Pixel(screen, 5, 5), kRed);
  EXPECT_EQ(Pixel(screen, 25, 5), kBlack);
  for (const TRENDERSTEP& s : trace) {
    EXPECT_NE(s.event, E::MiniGamePresent);
    EXPECT_NE(s.event, E::MenuPanels);
  }
  DrawLive();
  EXPECT_EQ(Pixel(Screen(), 25, 5), kGreen);
}

TEST_F(RenderFrame, NothingIsDrawnWhileGraphicsAreStopped) {
  Solid(10, 10, kRed, 5, 0.0f, 0.0f);
  Gfx_Shutdown();
  std::vector<TRENDERSTEP>& trace = Trace();
  EXPECT_EQ(D3DRender_DrawFrame(true, true, true), 0);
  EXPECT_EQ(D3DRender_DrawScene(true, true), 0);
  EXPECT_EQ(D3DRender_DrawSceneUnmapped(true), 0);
  EXPECT_EQ(D3DRender_DrawSceneScaled(320, 180), 0);
  EXPECT_TRUE(D3DRender_Redraw(false));
  D3DRender_BeginFrame();
  D3DRender_EndFrame(true);
  EXPECT_TRUE(trace.empty());
}

// Full screen of type 2 on a 1920 x 1200 desktop: the game area is scaled by 1.5 and centred
// between bars of 60 pixels.
class RenderFullScreen : public GraphicsFolder {
 protected:
  void SetUp() override {
    GraphicsFolder::SetUp();
    TGFXSETTINGS::external = 0;
    ASSERT_NO_FATAL_FAILURE(TStartLetterboxed("render"));
  }
  void TearDown() override {
    Gfx_Shutdown();
    PlatWindow_Destroy();
    PlatHeadless_ResetWindow();
    TEndLetterboxed();
    GraphicsFolder::TearDown();
  }
  static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y) { return px[size_t{1920} * y + x]; }
};

TEST_F(RenderFullScreen, FramesAreMappedAndCapturesAreNot) {
  std::vector<uint32_t> px(20 * 20, kRed);
  CDisplayObject* o = SceneList_FindById(SceneList_CreateObjectFromPixels(px.data(), 20, 20, 5, 0));
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetPosition(o, 100.0f, 100.0f, false);
  D3DRender_DrawFrame(true, true, true);
  std::vector<uint32_t> screen = TReadBackBuffer();
  ASSERT_EQ(screen.size(), size_t{1920} * 1200);
  EXPECT_EQ(At(screen, 150, 210), kRed);   // (100, 100) * 1.5 + (0, 60)
  EXPECT_EQ(At(screen, 179, 239), kRed);   // 30 x 30 pixels
  EXPECT_EQ(At(screen, 180, 240), kBlack);
  EXPECT_EQ(At(screen, 149, 210), kBlack);

  D3DRender_CaptureDraw(true);
  screen = TReadBackBuffer();
  EXPECT_EQ(At(screen, 100, 100), kRed);
  EXPECT_EQ(At(screen, 119, 119), kRed);
  EXPECT_EQ(At(screen, 150, 210), kBlack);

  // A colour filter keeps the capture unmapped: the wrapped picture lands where it was drawn.
  ASSERT_NE(SceneList_CreateColourFilter(0x60508u, 20, 0), 0u);
  D3DRender_CaptureDraw(true);
  screen = TReadBackBuffer();
  EXPECT_NE(At(screen, 110, 110), kBlack);
  EXPECT_EQ(At(screen, 160, 220), kBlack);
  D3DRender_DrawFrame(true, true, true);
  screen = TReadBackBuffer();
  EXPECT_NE(At(screen, 160, 220), kBlack);
  EXPECT_EQ(At(screen, 110, 110), kBlack);
  EXPECT_EQ(GfxDevice.mappingSuspend, 0);
}

}  // namespace
