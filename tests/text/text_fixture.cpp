/*
 * Brings up a headless window, the graphics device and the text system for each test, and lets
 * tests draw glyphs and look at the resulting pixels. Setup starts the layers from the bottom up,
 * and teardown stops the text system first, then graphics, then the window. A frame test draws
 * with DrawGlyphLayer, copies the back buffer with Screen, and crops that copy or counts pixels in
 * it.
 */
#include "text_fixture.h"

#include "graphics/gfx_device.h"
#include "graphics/gfx_texture.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/graphic_def.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "storage/config.h"
#include "text/text_system.h"

namespace {
intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }
}  // namespace

void TextTest::SetUp() {
  GameFolder::SetUp();
  std::filesystem::create_directories(root_ / "graph");
  Prepare();
  ExternalConfig = 0;
  PlatHeadless_ResetWindow();
  GfxDevice_BindSettings(GFXSETTINGS{});
  PLATWINDOWDESC d;
  d.titleSjis = "text";
  d.wndProc = DefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup("text", kRendererDirect3D), 1);
  TextSys_Init();
}

void TextTest::TearDown() {
  // A test may leave an observer that points into its own objects, so it is cleared before
  // anything shuts down.
  Font_TestHook_SetRasterizeObserver(nullptr);
  TextSys_Shutdown();
  Gfx_Shutdown();
  PlatWindow_Destroy();
  PlatHeadless_ResetWindow();
  ExternalConfig = 0;
  GraphicCache_Shutdown();
  GraphicDefs_Free();
  GameFolder::TearDown();
}

void TextTest::DrawGlyphLayer(int32_t layer, bool live, uint32_t clear) {
  CGpuDevice* device = GfxDevice.device.get();
  ASSERT_NE(device, nullptr);
  device->Clear(GPU_CLEAR_TARGET, clear, 1.0f, 0);
  device->BeginScene();
  GlyphSprites3D_DrawLayer(layer, live, false);
  device->EndScene();
}

std::vector<uint32_t> TextTest::Screen() {
  GpuSurfacePtr back;
  if (!GfxDevice.device || GfxDevice.device->GetBackBuffer(&back) != GpuResult::Ok || !back) return {};
  const GPUSURFACEDESC d = back->Desc();
  back.reset();  // a held back buffer would keep a reset from succeeding
  std::vector<uint32_t> out(size_t{d.width} * d.height);
  EXPECT_TRUE(GfxDevice_ReadBackBuffer(out.data(), 0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height),
                                       static_cast<int32_t>(d.width * 4)));
  return out;
}

// Both sides are packed rows, the source 1280 pixels wide and the copy w wide. The rectangle must
// lie inside the screen, since its pixels are indexed directly.
RGBAIMAGE TextTest::Crop(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint32_t> part(static_cast<size_t>(w) * h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      part[static_cast<size_t>(r) * w + c] = screen[static_cast<size_t>(y + r) * GFX_GAME_WIDTH + x + c];
  return Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint32_t>(w),
                      static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4);
}

// The top byte is masked off on both sides, so 0xFF202838 on screen equals a colour given as
// 0x202838.
int32_t TextTest::CountNot(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h,
                           uint32_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r)
    for (int32_t c = x; c < x + w; ++c)
      if ((screen[static_cast<size_t>(r) * GFX_GAME_WIDTH + c] & 0xFFFFFF) != (colour & 0xFFFFFF)) ++n;
  return n;
}

TextTest::RasterCounter::RasterCounter() {
  // The hook keeps this counter's address, so the counter must stay in place until its destructor
  // clears the hook.
  Font_TestHook_SetRasterizeObserver([this](uint16_t) { ++calls; });
}
TextTest::RasterCounter::~RasterCounter() { Font_TestHook_SetRasterizeObserver(nullptr); }

// あ is 82 A0 in Shift-JIS and gives 0xA082, x gives 0x78, and an empty conversion gives 0.
uint16_t TCode(const char* utf8) {
  const std::string s = PlatText_Utf8ToSjis(utf8);
  if (s.empty()) return 0;
  const auto b0 = static_cast<uint8_t>(s[0]);
  if (s.size() == 1) return b0;
  return static_cast<uint16_t>(b0 | (static_cast<uint8_t>(s[1]) << 8));
}
