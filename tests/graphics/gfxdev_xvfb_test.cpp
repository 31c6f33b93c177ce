// The device on a real window of a real (virtual) display with no window manager: start
// windowed, switch to full screen and back, drawing and presenting all along. Skipped without a
// display.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "gfxdev_fixture.h"
#include "platform/window_internal.h"
#include "support/display_turn.h"

namespace {

using Clock = std::chrono::steady_clock;

class RealDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (the test suite runs this under Xvfb)";
    turn_ = std::make_unique<CDisplayTurn>();
    Plat_SelectBackend(PlatBackend::Real);
    TGFXSETTINGS::fullScreen = false;
    TGFXSETTINGS::type = 2;
    TGFXSETTINGS::external = 0;
    TBindSettings();
    PLATWINDOWDESC d;
    d.titleSjis = "MORVA-gfxdev-" + std::to_string(getpid());
    d.frameX = 20;
    d.frameY = 20;
    d.wndProc = TDefProc;
    ASSERT_TRUE(PlatWindow_Create(d));
    PlatWindow_Show();
  }
  void TearDown() override {
    GfxDevice_Shutdown();
    if (turn_) {
      // The window goes but SDL's display connection stays to the end of the process: quitting
      // it unloads X extension libraries whose records the leak checker would count against us.
      PlatWindow_Destroy();
      Plat_SelectBackend(PlatBackend::Headless);
    }
    turn_.reset();
  }

  // Pumps the window until the client area has the size, or five seconds pass.
  static bool PumpUntilClient(int w, int h) {
    auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
      PlatWindow_PumpMessages();
      PLATRECT c = PlatWindow_ClientRect();
      if (c.right - c.left == w && c.bottom - c.top == h) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // A frame: clear, a red square at game (100, 100)-(200, 200), the bars; presented.
  static bool DrawAndPresent() {
    CGpuDevice& d = *GfxDevice.device;
    d.BeginScene();
    d.Clear(GPU_CLEAR_TARGET, 0xFF204060u, 1.0f, 0);
    GfxDevice_SetDrawMode(DRAWMODE_COLOURED_POINT);
    GfxDevice_SetStageTexture(nullptr);
    float x0 = 100, y0 = 100, x1 = 200, y1 = 200;
    GfxDevice_MapPoint(x0, y0);
    GfxDevice_MapPoint(x1, y1);
    TDrawQuad(x0 - 0.5f, y0 - 0.5f, x1 - 0.5f, y1 - 0.5f, 0xFFFF0000u);
    GfxDevice_DrawBorders();
    d.EndScene();
    return GfxDevice_Present();
  }

  std::unique_ptr<CDisplayTurn> turn_;
};

TEST_F(RealDevice, WindowAndFullScreenSwitchesResetTheDeviceAndKeepDrawing) {
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  ASSERT_TRUE(DrawAndPresent());
  std::vector<uint32_t> frame = TReadBackBuffer();
  ASSERT_EQ(frame.size(), 1280u * 720u);
  EXPECT_EQ(frame[150 * 1280 + 150], 0xFFFF0000u);
  EXPECT_EQ(frame[0], 0xFF204060u);

  // Into full screen (type 2, the desktop's size), as the shell's switch does it.
  const PLATSIZE desk = PlatWindow_DesktopSize();
  TGFXSETTINGS::fullScreen = true;
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_TRUE(PlatWindow_IsFullScreen());
  EXPECT_TRUE(PumpUntilClient(desk.width, desk.height));
  GPUPRESENTPARAMS p = GfxDevice.device->PresentParams();
  EXPECT_FALSE(p.windowed);
  EXPECT_EQ(p.width, static_cast<uint32_t>(desk.width));
  EXPECT_EQ(p.height, static_cast<uint32_t>(desk.height));
  // The picture is drawn for the window the X server really has (here, with no window manager
  // to do it, the window covered the desktop itself), not one SDL only believes in.
  PLATRECT real{};
  ASSERT_TRUE(PlatX11_ClientArea(PlatWin_SdlWindow(), &real));
  EXPECT_EQ(real.right - real.left, static_cast<int>(p.width));
  EXPECT_EQ(real.bottom - real.top, static_cast<int>(p.height));
  ASSERT_TRUE(DrawAndPresent());
  frame = TReadBackBuffer();
  ASSERT_EQ(frame.size(), size_t(desk.width) * desk.height);
  float cx = 150, cy = 150;
  GfxDevice_MapPoint(cx, cy);
  EXPECT_EQ(frame[size_t(cy) * desk.width + size_t(cx)], 0xFFFF0000u);
  if (GfxDevice.borderQuadCount > 0 && GfxDevice.offsetY >= 1.0f) {
    EXPECT_EQ(frame[0], 0xFF000000u);  // a bar
  }
  PLATRECT clip;
  EXPECT_TRUE(PlatInput_GetClipCursor(&clip));

  // Back to the window.
  TGFXSETTINGS::fullScreen = false;
  ASSERT_EQ(D3DRender_CheckDevice(true), 1);
  EXPECT_FALSE(PlatWindow_IsFullScreen());
  EXPECT_TRUE(PumpUntilClient(1280, 720));
  EXPECT_TRUE(GfxDevice.device->PresentParams().windowed);
  EXPECT_FALSE(PlatInput_GetClipCursor(&clip));
  ASSERT_TRUE(DrawAndPresent());
  frame = TReadBackBuffer();
  ASSERT_EQ(frame.size(), 1280u * 720u);
  EXPECT_EQ(frame[150 * 1280 + 150], 0xFFFF0000u);
  for (int i = 0; i < 10; ++i) {
    PlatWindow_PumpMessages();
    EXPECT_TRUE(DrawAndPresent());
  }
}

}  // namespace
