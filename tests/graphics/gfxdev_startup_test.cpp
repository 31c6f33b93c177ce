// Device start-up: what it makes, the read-back and render-target checks and their
// thresholds, failures releasing everything, and shutdown.
#include "gfxdev_fixture.h"

namespace {

// Makes exactly `equal` of the 255 counted pixels match (the rest differ in red's top bit).
void KeepEqual(uint32_t* pixels, int equal) {
  // Pixels from index `equal` up are changed: 127 leaves 0 to 126 alone and alters 127 to 255.
  // Flipping a bit makes a correct pixel wrong whatever its value, which writing a constant would
  // not.
  for (int k = equal; k < 256; ++k) pixels[k] ^= 0x00800000u;
}

TEST_F(GfxDevTest, WindowedStartMakesEverythingAndPassesItsChecks) {
  // The value -1 means that a check did not run, which a count of 0 could not tell apart from a
  // check in which no pixel matched.
  int untouched[3] = {-1, -1, -1};
  GFXSTARTUPHOOKS hooks;
  hooks.readBack = [&](GfxStartupCheck check, uint32_t* pixels) {
    // The software device reads back the ramp exactly, alpha included.
    int exact = 0;
    // Pixel i of the ramp is the opaque grey of level i, so pixel 0x7F must read 0xFF7F7F7F.
    for (uint32_t i = 0; i < 256; ++i) exact += pixels[i] == (0xFF000000u | i * 0x010101u);
    untouched[static_cast<int>(check)] = exact;
  };
  // The hooks must be in place before GfxDevice_Init, since the checks run inside it.
  GfxDevice_TestHook_SetStartup(hooks);

  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  EXPECT_EQ(untouched[0], 256);
  EXPECT_EQ(untouched[1], 256);
  EXPECT_EQ(untouched[2], -1) << "the 1280 x 720 check runs only when 1280 x 1280 fails";
  EXPECT_EQ(GfxDevice.RenderTargetLevel, 1);
  EXPECT_EQ(GfxDevice.backBufferFormat, GpuFormat::X8R8G8B8);
  EXPECT_EQ(GfxDevice.textureFormat, GpuFormat::A8R8G8B8);
  for (const GpuTexturePtr& t : GfxDevice.staging) ASSERT_TRUE(t);
  for (int i = 0; i < GFX_STAGING_COUNT; ++i) {
    GPUSURFACEDESC d;
    GfxDevice.staging[i]->GetLevelDesc(0, &d);
    // The sizes double from 16, so index 2 is 64 and index 4 is 256. Uploads pick a staging
    // texture by this rule.
    EXPECT_EQ(d.width, 16u << i);
    EXPECT_EQ(d.height, 16u << i);
    EXPECT_EQ(d.pool, GpuPool::SystemMemory);
  }
  for (const GpuShaderPtr& s : GfxDevice.shaders) EXPECT_TRUE(s);
  EXPECT_EQ(GfxDevice.presentParity, 1);
  EXPECT_EQ(GfxDevice.drawMode, 0u);
  EXPECT_TRUE(GfxDevice.device->PresentParams().windowed);
  // The start-up draws left the back buffer cleared except the last check's 16 x 16 square.
  std::vector<uint32_t> back = TReadBackBuffer();
  // Row 17, column 17 lies just outside the last check's square, so it must show the cleared
  // opaque black.
  EXPECT_EQ(back[17 * 1280 + 17], 0xFF000000u);
}

TEST_F(GfxDevTest, StartReleasesItsBackBufferReferencesSoAResetSucceeds) {
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  // What the recovery releases before a reset: then the device must reset at once.
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_ReleaseForReset();
  // The reset is refused while anything in device memory is held. Ok therefore shows that the
  // start-up checks gave back the surfaces they took.
  EXPECT_EQ(GfxDevice.device->Reset(GfxDevice.device->PresentParams()), GpuResult::Ok);
}

TEST_F(GfxDevTest, ReadBackNeeds127EqualPixels) {
  // The cases stand on both sides of the limit: 127 equal pixels pass and 126 fail, with all and
  // none as the extremes.
  struct Case {
    int equal;
    int32_t result;
  } cases[] = {{255, GFXINIT_OK}, {127, GFXINIT_OK}, {126, GFXINIT_CANNOT_SHOW}, {0, GFXINIT_CANNOT_SHOW}};
  for (const Case& c : cases) {
    GFXSTARTUPHOOKS hooks;
    hooks.readBack = [&](GfxStartupCheck check, uint32_t* pixels) {
      // The hook spoils this check alone. The render-target checks see their true pixels, so they
      // cannot affect the result.
      if (check == GfxStartupCheck::ReadBack) KeepEqual(pixels, c.equal);
    };
    GfxDevice_TestHook_SetStartup(hooks);
    EXPECT_EQ(GfxDevice_Init(false), c.result) << c.equal << " equal";
    if (c.result != GFXINIT_OK) {
      // A failed start leaves nothing behind.
      EXPECT_FALSE(GfxDevice.device);
      EXPECT_FALSE(GfxDevice.factory);
      for (const GpuTexturePtr& t : GfxDevice.staging) EXPECT_FALSE(t);
      for (const GpuShaderPtr& s : GfxDevice.shaders) EXPECT_FALSE(s);
    }
    // Runs after a failed start as well, so shutdown must accept a device that was not made.
    GfxDevice_Shutdown();
  }
}

TEST_F(GfxDevTest, RenderTargetLevelFollowsTheChecks) {
  // Level 1 means that 1280 x 1280 works, 2 that only 1280 x 720 does, and 0 neither. The limit
  // here is 128 equal pixels, one more than the plain read-back needs. A failed check lowers the
  // level but does not fail the start.
  struct Case {
    const char* what;
    bool squareOrPow2Only;
    int squareEqual;    // pixels left equal by the 1280 x 1280 check
    int gameAreaEqual;  // by the 1280 x 720 check
    int32_t level;
    bool gameAreaTried;
  } cases[] = {
      {"any size", false, 255, 255, 1, false},
      {"1280 x 1280 at the threshold", false, 128, 255, 1, false},
      {"only the game area", false, 127, 128, 2, true},
      {"neither", false, 127, 127, 0, true},
      {"square-only caps, 1280 x 1280 works", true, 255, 255, 1, false},
      {"square-only caps, 1280 x 1280 fails", true, 127, 255, 0, false},
  };
  for (const Case& c : cases) {
    bool gameAreaTried = false;
    GFXSTARTUPHOOKS hooks;
    hooks.caps = [&](GPUCAPS* caps) {
      // With this cap a 1280 x 720 target is ruled out beforehand, so a failed square check leads
      // straight to level 0 and the second check is not tried.
      if (c.squareOrPow2Only) caps->textureCaps |= GPU_TEXCAPS_POW2;
    };
    hooks.readBack = [&](GfxStartupCheck check, uint32_t* pixels) {
      if (check == GfxStartupCheck::RenderTargetSquare) KeepEqual(pixels, c.squareEqual);
      if (check == GfxStartupCheck::RenderTargetGameArea) {
        // Set inside the hook, so it records that the check really ran and not merely what level
        // came out.
        gameAreaTried = true;
        KeepEqual(pixels, c.gameAreaEqual);
      }
    };
    GfxDevice_TestHook_SetStartup(hooks);
    EXPECT_EQ(GfxDevice_Init(false), GFXINIT_OK) << c.what;
    EXPECT_EQ(GfxDevice.RenderTargetLevel, c.level) << c.what;
    EXPECT_EQ(gameAreaTried, c.gameAreaTried) << c.what;
    GfxDevice_Shutdown();
  }
}

TEST_F(GfxDevTest, SmallTextureLimitFailsTheStart) {
  GFXSTARTUPHOOKS hooks;
  // Too small a limit gives GFXINIT_FAILED, not the GFXINIT_CANNOT_SHOW of a failed read-back, and
  // again leaves no device.
  hooks.caps = [](GPUCAPS* caps) { caps->maxTextureHeight = 1024; };
  GfxDevice_TestHook_SetStartup(hooks);
  EXPECT_EQ(GfxDevice_Init(false), GFXINIT_FAILED);
  EXPECT_FALSE(GfxDevice.device);
}

TEST_F(GfxDevTest, FullScreenStartUsesTheDisplayAndTheWindowFollows) {
  CreateWindow();
  // Another bit is set besides bit 0, so the 1 expected in lineAntialias shows that the other bit
  // is masked off.
  TGFXSETTINGS::external = 0x41;  // bit 0: antialiased lines
  ASSERT_EQ(InitFullScreen(2, 1920, 1200), GFXINIT_OK);
  GPUPRESENTPARAMS p = GfxDevice.device->PresentParams();
  EXPECT_FALSE(p.windowed);
  EXPECT_EQ(p.width, 1920u);
  EXPECT_EQ(p.height, 1200u);
  EXPECT_EQ(GfxDevice.lineAntialias, 1u);
  PLATHEADLESSWINDOW w = PlatHeadless_Window();
  EXPECT_TRUE(w.fullScreen);
  EXPECT_EQ(w.fullScreenType, 2);
}

// 1024 x 768 is high enough but 256 pixels too narrow, and 800 x 600 is too small both ways. The
// failure must release the factory as well as the device.
TEST_F(GfxDevTest, FullScreenStartFailsWithoutASuitableMode) {
  // Type 1 needs a display mode of at least 1280 x 720.
  EXPECT_EQ(InitFullScreen(1, 1024, 768, {{800, 600}, {1024, 768}}), GFXINIT_FAILED);
  EXPECT_FALSE(GfxDevice.device);
  EXPECT_FALSE(GfxDevice.factory);
}

TEST_F(GfxDevTest, ShutdownReleasesEverythingAndFreesTheCursorClip) {
  CreateWindow();
  ASSERT_EQ(InitFullScreen(2, 1920, 1200), GFXINIT_OK);
  PLATRECT clip;
  // Makes sure that full screen did set a clip; otherwise finding none after the shutdown would
  // prove nothing.
  ASSERT_TRUE(PlatInput_GetClipCursor(&clip));
  EXPECT_EQ(GfxDevice_Shutdown(), 1);
  EXPECT_FALSE(PlatInput_GetClipCursor(&clip));
  EXPECT_FALSE(GfxDevice.device);
  EXPECT_FALSE(GfxDevice.factory);
  for (const GpuShaderPtr& s : GfxDevice.shaders) EXPECT_FALSE(s);
  // Asking for the level without a device is allowed and gives DeviceNotReset, not Ok.
  EXPECT_EQ(GfxDevice_TestCooperativeLevel(), GpuResult::DeviceNotReset);
  // Without a device nothing is presented, but the parity still turns.
  GfxDevice_ArmPresentToggle();
  // Arming sets the parity to 1 and the present turns it to 0, even though it returns false.
  EXPECT_FALSE(GfxDevice_Present());
  EXPECT_EQ(GfxDevice.presentParity, 0);
}

TEST_F(GfxDevTest, PresentGoesToTheWindowAndPaintPresentsOnlyBetweenFrames) {
  CreateWindow();
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  EXPECT_EQ(GfxDevice.presentParity, 1);
  EXPECT_FALSE(GfxDevice_PresentOnPaint());  // armed: the frame is still to come
  // Zero also shows that the start-up checks did not present anything to the window.
  EXPECT_EQ(PlatHeadless_Window().presentCount, 0);
  EXPECT_TRUE(GfxDevice_Present());
  EXPECT_EQ(GfxDevice.presentParity, 0);
  EXPECT_EQ(PlatHeadless_Window().presentCount, 1);
  EXPECT_EQ(PlatHeadless_Window().lastPresentWidth, 1280);
  // With parity 0 the frame has been shown, so a paint may present it again. Doing so turns the
  // parity back to 1, and a second paint would be refused until the next frame's present.
  EXPECT_TRUE(GfxDevice_PresentOnPaint());
  EXPECT_EQ(GfxDevice.presentParity, 1);
  EXPECT_EQ(PlatHeadless_Window().presentCount, 2);
}

}  // namespace
