// Device loss: the recovery's order, the frame after it, the cooperative level deciding an
// unforced check, and a restore that fails and is tried again.
#include <string>
#include <vector>

#include "gfxdev_fixture.h"

namespace {

// The steps are compared as a whole list, so one that is added, dropped or moved fails the tests.
// Releases stand before GfxDevice_Restore because a reset is refused while a texture in device
// memory is still held; the recreating steps need the restored device and so come after it.
const std::vector<std::string> kRecoverySteps = {
    "Movie_PreRestoreAll",           "D3DTransition_ReleaseForReset", "GraphicCache_ReleaseTextures",
    "GlyphAtlas_ReleaseTextures",    "GfxDevice_ReleaseForReset",     "GfxDevice_Restore",
    "GraphicCache_RecreateTextures", "GlyphAtlas_RecreateTextures",   "D3DTransition_RestoreAfterReset",
    "Movie_RestoreAll",
};

// SetUp leaves the device unstarted, since each test picks its own window or full-screen start.
// The trace hook appends to steps_ and nothing here empties it by itself, so a test that looks at
// a second recovery clears the list first.
class RecoveryTest : public GfxDevTest {
 protected:
  void SetUp() override {
    GfxDevTest::SetUp();
    GfxDevice_TestHook_SetRecoveryTrace([this](const char* step) { steps_.push_back(step); });
  }

  // A texture that lives through resets, filled with a pattern.
  void MakeTexture() {
    // The managed pool is what lets this texture stay alive across a reset. One in the default
    // pool would make the reset be refused.
    ASSERT_EQ(GfxDevice.device->CreateTexture(8, 8, false, GpuFormat::A8R8G8B8, GpuPool::Managed, &texture_),
              GpuResult::Ok);
    std::vector<uint32_t> pixels(64);
    // Even pixels get alpha 0x80 and odd ones 0xC0, so blending differs from column to column:
    // pixel 0 is 0x80000000 and pixel 1 is 0xC0050709.
    for (uint32_t i = 0; i < 64; ++i) pixels[i] = 0x80000000u | (i * 0x03050709u & 0x00FFFFFFu) | ((i & 1) << 30);
    ASSERT_EQ(GfxDevice_UploadPixels(pixels.data(), texture_, GPURECT{0, 0, 8, 8}, 0, 0, 32), 1);
  }

  // A frame through several draw modes, the bars included; what it left in the back buffer.
  std::vector<uint32_t> DrawFrame() {
    CGpuDevice& d = *GfxDevice.device;
    d.BeginScene();
    d.Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
    const struct {
      uint32_t mode;
      bool textured;
      uint32_t diffuse;
    } draws[] = {
        {0x00000000u, true, 0xC0FFFFFFu},  // image, linear, alpha blended
        {0x03000507u, true, 0xFF203040u},  // added colour, point sampling
        {0x00000500u, true, 0xFFFFFFFFu},  // grey
        {0x13010000u, false, 0x8040C080u}, // coloured quad
        {0x04000002u, true, 0xFFFFFFFFu},  // wrap, blend 2
        {0x00030000u, true, 0x60FFFFFFu},  // texture colour, diffuse alpha
    };
    // Each quad is 100 pixels wide and starts 70 after the last, so neighbours share 30 columns:
    // the first spans 10.5 to 110.5, the second starts at 80.5.
    float x = 10.5f;
    for (const auto& draw : draws) {
      GfxDevice_SetDrawMode(draw.mode);
      GfxDevice_SetStageTexture(draw.textured ? texture_ : nullptr);
      SCREENVERTEX v[4];
      TQuadVertices(v, x, 20.5f, x + 100.0f, 120.5f, draw.diffuse);
      // The coordinates are stretched only for the draw with the wrap flag, so that the texture's
      // repetition becomes part of the compared picture.
      if (draw.mode & DRAWMODE_WRAP)
        for (SCREENVERTEX& vertex : v) vertex.u *= 3.0f, vertex.v *= 2.0f;
      d.DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
      x += 70.0f;  // overlapping: the blending shows
    }
    GfxDevice_DrawBorders();
    GfxDevice_SetStageTexture(nullptr);
    d.EndScene();
    GfxDevice_Present();
    return TReadBackBuffer();
  }

  std::vector<std::string> steps_;
  GpuTexturePtr texture_;
};

TEST_F(RecoveryTest, ForcedRecoveryRunsInOrderAndTheNextFrameIsTheSame) {
  // Both rounds share one fixture, so each ends by dropping the texture, shutting down and putting
  // the setting back.
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen, type 2" : "windowed");
    if (fullScreen) {
      ASSERT_EQ(InitFullScreen(2, 1920, 1200), GFXINIT_OK);
    } else {
      ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
    }
    MakeTexture();
    const std::vector<uint32_t> before = DrawFrame();
    // The two hooks take the device through lost to resettable, so the forced check can restore it
    // at once.
    GfxDevice.device->TestHook_Lose();
    GfxDevice.device->TestHook_MakeResettable();
    steps_.clear();
    ASSERT_EQ(D3DRender_CheckDevice(true), 1);
    EXPECT_EQ(steps_, kRecoverySteps);
    EXPECT_EQ(GfxDevice_TestCooperativeLevel(), GpuResult::Ok);
    // Parity 1 is also the state after a fresh start: a paint does not present until the next
    // frame has.
    EXPECT_EQ(GfxDevice.presentParity, 1);
    for (const GpuShaderPtr& s : GfxDevice.shaders) EXPECT_TRUE(s);
    for (const GpuTexturePtr& s : GfxDevice.staging) EXPECT_TRUE(s);
    const std::vector<uint32_t> after = DrawFrame();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_TRUE(before == after) << "the frame after the recovery differs";
    // Two blank pictures would also be equal, so the pixel halfway through must not be zero. At
    // 1920 x 1200 that is index 1152000, the start of row 600, inside the game area.
    EXPECT_NE(before[50 * before.size() / 100], 0u);
    texture_.reset();
    GfxDevice_Shutdown();
    TGFXSETTINGS::fullScreen = false;
  }
}

TEST_F(RecoveryTest, AnUnforcedCheckFollowsTheCooperativeLevel) {
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  // The three states are taken in turn on one device: usable gives 1 without a step, lost gives 0
  // without a step, resettable gives 1 with the full recovery.
  EXPECT_EQ(D3DRender_CheckDevice(false), 1);
  EXPECT_TRUE(steps_.empty()) << "a usable device is left alone";

  GfxDevice.device->TestHook_Lose();
  EXPECT_EQ(GfxDevice_Present(), false);
  EXPECT_EQ(D3DRender_CheckDevice(false), 0);
  EXPECT_TRUE(steps_.empty()) << "lost and not yet resettable: try later";

  GfxDevice.device->TestHook_MakeResettable();
  EXPECT_EQ(D3DRender_CheckDevice(false), 1);
  EXPECT_EQ(steps_, kRecoverySteps);
  EXPECT_TRUE(GfxDevice_Present());
}

TEST_F(RecoveryTest, AFailedRestoreStopsAndIsTriedAgain) {
  // Both listed modes are large enough for type 1. The width checked at the end shows that it
  // takes 1280 x 720 and not the desktop's size.
  ASSERT_EQ(InitFullScreen(1, 1920, 1080, {{1280, 720}, {1920, 1080}}), GFXINIT_OK);
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  // The display no longer offers a mode for type 1.
  PlatHeadless_SetDesktop(1024, 768, {{1024, 768}});
  // The releases have already run when the restore fails, and none of the recreating steps may
  // follow it. The device is left without staging textures and still reports that it needs a
  // reset.
  EXPECT_EQ(D3DRender_CheckDevice(true), 0);
  ASSERT_FALSE(steps_.empty());
  EXPECT_EQ(steps_.back(), "GfxDevice_Restore");
  for (const GpuTexturePtr& s : GfxDevice.staging) EXPECT_FALSE(s);
  EXPECT_EQ(GfxDevice_TestCooperativeLevel(), GpuResult::DeviceNotReset);

  steps_.clear();
  PlatHeadless_SetDesktop(1920, 1080, {{1280, 720}, {1920, 1080}});
  // An unforced check is enough here because the cooperative level still asks for a reset. It runs
  // the whole list again, so the release steps must cope with resources that are already gone.
  EXPECT_EQ(D3DRender_CheckDevice(false), 1);
  EXPECT_EQ(steps_, kRecoverySteps);
  EXPECT_EQ(GfxDevice.device->PresentParams().width, 1280u);
}

TEST_F(RecoveryTest, ARefusedResetMakesANewDeviceThatStillPresentsToTheWindow) {
  CreateWindow();
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  // Someone still holds a texture in device memory: the reset is refused.
  GpuTexturePtr held = GfxDevice_CreateTexture(64, 64);
  ASSERT_TRUE(held);
  // The raw pointer serves only as an address to compare; the recovery may destroy the device
  // behind it.
  const CGpuDevice* old = GfxDevice.device.get();
  GfxDevice.device->TestHook_Lose();
  GfxDevice.device->TestHook_MakeResettable();
  ASSERT_EQ(D3DRender_CheckDevice(false), 1);
  EXPECT_NE(GfxDevice.device.get(), old);
  // Counted after the recovery, so the difference of one belongs to the present below alone.
  const int presents = PlatHeadless_Window().presentCount;
  EXPECT_TRUE(GfxDevice_Present());
  EXPECT_EQ(PlatHeadless_Window().presentCount, presents + 1);
}

TEST_F(RecoveryTest, SwitchingBetweenWindowAndFullScreenResetsTheDevice) {
  CreateWindow();
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  MakeTexture();
  const std::vector<uint32_t> windowed = DrawFrame();

  // Into full screen of type 2 on a 1920 x 1200 desktop, as the shell's switch does.
  PlatHeadless_SetDesktop(1920, 1200, {{1280, 720}, {1920, 1200}});
  TGFXSETTINGS::fullScreen = true;
  TGFXSETTINGS::type = 2;
  // The device is not lost here, so the check has to be forced: an unforced one would leave a
  // usable device alone and the new settings would not take effect.
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  EXPECT_EQ(GfxDevice.device->PresentParams().width, 1920u);
  std::vector<uint32_t> full = DrawFrame();
  ASSERT_EQ(full.size(), 1920u * 1200u);
  EXPECT_EQ(full[0], 0xFF000000u);              // the upper bar
  // A 16:9 game area 1920 wide is 1080 high, which leaves 120 of the 1200 rows and so a bar of 60
  // at each edge. Row 60 is the first row of the game.
  EXPECT_EQ(full[60 * 1920], 0xFF102030u);      // the game area's clear colour
  EXPECT_EQ(PlatHeadless_Window().lastPresentWidth, 1920);

  // And back.
  TGFXSETTINGS::fullScreen = false;
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  PLATRECT clip;
  EXPECT_FALSE(PlatInput_GetClipCursor(&clip));
  // The managed texture was filled once, before both switches, so an equal picture also shows that
  // its pixels survived two resets.
  EXPECT_TRUE(DrawFrame() == windowed);
  EXPECT_EQ(PlatHeadless_Window().lastPresentWidth, 1280);
}

}  // namespace
