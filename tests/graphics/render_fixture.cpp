/*
 * Test objects are built from generated pixels, listed in the scene and positioned, so that a
 * later frame draw puts them in the back buffer. That buffer is then read as packed colours and
 * cut into images for golden comparison. A single trace hook is shared by tests and the step
 * recorder, and teardown clears it.
 */
#include "render_fixture.h"

#include "gfxdev_fixture.h"
#include "graphics/gfx_drawmode.h"
#include "minigame/minigame.h"

void RenderTest::SetUp() {
  SceneTest::SetUp();
  MiniGame_Init();
}

void RenderTest::TearDown() {
  // A hook may capture this fixture or a finished test's locals by reference, so it goes before
  // the scene is torn down.
  D3DRender_TestHook_SetTrace(nullptr);
  SceneTest::TearDown();
}

CDisplayObject* RenderTest::Image(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, int32_t layer, float x,
                                  float y) {
  const uint32_t id = SceneList_CreateObjectFromPixels(pixels.data(), w, h, layer, 0);
  CDisplayObject* o = SceneList_FindById(id);
  EXPECT_NE(o, nullptr);
  // EXPECT_NE records the failure but carries on, so a caller can still receive null.
  if (o) CDisplayObject::SetPosition(o, x, y, false);
  return o;
}

CDisplayObject* RenderTest::Solid(int32_t w, int32_t h, uint32_t argb, int32_t layer, float x, float y) {
  return Image(std::vector<uint32_t>(static_cast<size_t>(w) * h, argb), w, h, layer, x, y);
}

CDisplayObject* RenderTest::Quad(int32_t w, int32_t h, uint32_t argb, int32_t layer, float x, float y) {
  CDisplayObject* o = CDisplayObject::CreateColour(0x10000000u, w, h, argb);
  EXPECT_NE(o, nullptr);
  if (!o) return nullptr;
  o->layer = layer;
  if (!SceneList_Insert(o, 0)) return nullptr;
  CDisplayObject::SetPosition(o, x, y, false);
  return o;
}

std::vector<uint32_t> RenderTest::Screen() {
  std::vector<uint32_t> px = TReadBackBuffer();
  EXPECT_EQ(px.size(), size_t{GFX_GAME_WIDTH} * GFX_GAME_HEIGHT);
  return px;
}

RGBAIMAGE RenderTest::Crop(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint32_t> part(static_cast<size_t>(w) * h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) part[static_cast<size_t>(r) * w + c] = Pixel(screen, x + c, y + r);
  // A 0xAARRGGBB value lies in little-endian memory as B, G, R, A.
  return Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint32_t>(w),
                      static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4);
}

std::vector<TRENDERSTEP>& RenderTest::Trace() {
  // The returned reference stays live: later frames append to it, and another call empties it.
  trace_.clear();
  D3DRender_TestHook_SetTrace([this](RenderEvent e, int32_t arg) { trace_.push_back({e, arg}); });
  return trace_;
}

std::vector<uint32_t> TChecker(int32_t w, int32_t h, int32_t cell, uint32_t a, uint32_t b) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = ((x / cell + y / cell) % 2) ? b : a;
  return px;
}

std::vector<uint32_t> TGradient(int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // With w = 64, x = 32 gives 8160 / 63 = 129 and x = 63 gives 255; a width of 1 divides by 1,
      // not zero.
      const uint32_t r = static_cast<uint32_t>(x * 255 / (w > 1 ? w - 1 : 1));
      const uint32_t g = static_cast<uint32_t>(y * 255 / (h > 1 ? h - 1 : 1));
      const uint32_t b = (x < 4 && y < 4) ? 255u : 0u;
      px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  return px;
}

void TDrawMarker(float x, float y, float w, float h, uint32_t argb) {
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_SetDrawMode(DRAWMODE_COLOURED_POINT);
  SCREENVERTEX v[4];
  // At x = 16 and w = 48 the edges fall at 15.5 and 63.5, enclosing whole coordinates 16 to 63.
  TQuadVertices(v, x - 0.5f, y - 0.5f, x + w - 0.5f, y + h - 0.5f, argb);
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
}
