// The board drawn into its target and shown in the frame (golden frame on the software device),
// and the board screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "board_fixture.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "support/golden.h"

namespace {

constexpr uint32_t kOwner = 5;

class BoardDraw : public BoardTest {
 protected:
  void TearDown() override {
    D3DRender_TestHook_SetTrace(nullptr);
    BoardTest::TearDown();
  }

  // One live frame with the board drawn and presented where the running game would do it.
  static void Frame() {
    D3DRender_TestHook_SetTrace([](RenderEvent e, int32_t) {
      if (e == RenderEvent::MiniGameDraw) MgBoard_Draw(0);
      if (e == RenderEvent::MiniGamePresent) MgBoard_Present();
    });
    D3DRender_DrawFrame(false, true, true);
    D3DRender_TestHook_SetTrace(nullptr);
  }

  std::vector<uint8_t> ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string Shot(const char* name) const { return (root_ / name).string(); }
};

std::vector<uint32_t> Checker(int32_t w, int32_t h, int32_t cell, uint32_t a, uint32_t b) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = ((x / cell + y / cell) % 2) ? b : a;
  return px;
}

RGBAIMAGE Crop(const std::vector<uint32_t>& screen, int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint32_t> part(static_cast<size_t>(w) * h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      part[static_cast<size_t>(r) * w + c] = screen[static_cast<size_t>(y + r) * stride + x + c];
  return Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), static_cast<uint32_t>(w),
                      static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4);
}

// The B, G, R bytes of board pixel (x, y) in a bottom-up 24-bit BMP of 360 x 640.
uint32_t BmpPixel(const std::vector<uint8_t>& bmp, int32_t x, int32_t y) {
  const size_t at = 54 + static_cast<size_t>(639 - y) * 1080 + static_cast<size_t>(x) * 3;
  return uint32_t{bmp[at]} | uint32_t{bmp[at + 1]} << 8 | uint32_t{bmp[at + 2]} << 16;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

TEST_F(BoardDraw, BoardOfSlotsChildMaskAndOverlayShowsAtItsPlaceOverTheScene) {
  StartGraphics();
  WriteImage("kid", 24, 24, 0xFF2060FFu);
  WriteImage("frame", 360, 24, 0xFFE0C040u);
  // The scene behind: a checker across the board's place.
  const std::vector<uint32_t> back = Checker(420, 720, 30, 0xFF404040u, 0xFF606060u);
  ASSERT_NE(SceneList_CreateObjectFromPixels(back.data(), 420, 720, 5, 0), 0u);
  CDisplayObject* scene = SceneList.slots[0];
  CDisplayObject::SetPosition(scene, 0.0f, 0.0f, false);

  ASSERT_TRUE(MgBoard_CreateTarget());
  Solid(kOwner, 0, 360, 300, 0x80102040u);                                // half-transparent panel
  Solid(kOwner, 10, 80, 80, 0xFFE02020u, 20.0f, 330.0f);                   // red under ...
  Solid(kOwner, 11, 80, 80, 0xA020C020u, 60.0f, 370.0f);                   // ... green over it
  const MGSPRITEDEF kid{MGSPRITE_POS, "kid.bmp", 0, 10.0f, 10.0f, 0, 0, 0, 0, nullptr};
  ASSERT_NE(MgBoard_CreateChild(kOwner, kid, 11, MGCHILD_RELATIVE), nullptr);
  Sprite(kOwner, 20, 100, 40, Checker(100, 40, 10, 0xFFFFFFFFu, 0xFF000000u), 200.0f, 60.0f);
  MgBoard_SetRotation(20, 30);
  Solid(kOwner, 21, 40, 40, 0xFFF0F000u, 260.0f, 160.0f);
  MgBoard_SetScale(21, 150.0f);
  // The mask pair shows what lies between its slots only inside its window.
  MgBoard_CreateMaskPair(kOwner, 30, 32, 120, 120);
  ASSERT_TRUE(MgBoard_IsUsed(30) && MgBoard_IsUsed(32));
  MgBoard_SetPos(30, 200.0f, 450.0f);
  MgBoard_SetSrcOffset(30, 200, 450);
  Sprite(kOwner, 31, 200, 200, Checker(200, 200, 20, 0xFFC040C0u, 0xFF40C0C0u), 160.0f, 420.0f);
  ASSERT_TRUE(MgBoard_LoadOverlay("frame.bmp"));

  Frame();
  const std::vector<uint32_t> screen = BackBuffer();
  ASSERT_EQ(screen.size(), size_t{1280} * 720);
  auto at = [&](int32_t bx, int32_t by) { return screen[static_cast<size_t>(by + 40) * 1280 + bx + 14]; };
  EXPECT_EQ(at(30, 340), 0xFFE02020u);                 // red alone
  EXPECT_NE(at(90, 400), 0xFFE02020u);                 // green blended over
  EXPECT_EQ(at(205, 455), 0xFF40C0C0u);                // inside the mask window
  EXPECT_EQ(at(165, 425), 0xFF000000u);                // outside it: the board's own clear
  // The overlay picture multiplies the overlay's layer, which holds no glyphs here: the board
  // under it stays as it was.
  EXPECT_EQ(at(100, 10), at(100, 100));
  EXPECT_EQ(screen[static_cast<size_t>(20) * 1280 + 5], 0xFF404040u);  // the scene beside the board
  EXPECT_TRUE(Golden_Match("minigame/board_frame", Crop(screen, 1280, 0, 0, 400, 700)));
}

TEST_F(BoardDraw, CaptureWritesTheBoardAsABottomUpBmpAlsoUnderALetterboxedDisplay) {
  std::vector<std::vector<uint8_t>> cleared, oneSlot;
  struct Mode {
    bool fullScreen;
    int32_t type, w, h;
  };
  for (const Mode& m : {Mode{false, 1, 1280, 720}, Mode{true, 2, 1920, 1200}, Mode{true, 3, 1280, 1024}}) {
    SCOPED_TRACE(m.w);
    StartGraphics(m.fullScreen, m.type, m.w, m.h);
    ASSERT_TRUE(MgBoard_CreateTarget());
    Solid(kOwner, 0, 30, 40, 0xFFFF0000u, 10.0f, 20.0f);
    Solid(kOwner, 1, 50, 50, 0xFF00FF00u, 100.0f, 100.0f);
    ASSERT_TRUE(MgBoard_Capture(Shot("cleared.bmp").c_str(), -1));
    ASSERT_TRUE(MgBoard_Capture(Shot("one.bmp").c_str(), 0));
    cleared.push_back(ReadFile(Shot("cleared.bmp")));
    oneSlot.push_back(ReadFile(Shot("one.bmp")));
    StopGraphics();
  }
  const std::vector<uint8_t>& bmp = cleared[0];
  ASSERT_EQ(bmp.size(), 54u + 640u * 1080u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 18), 360u);
  EXPECT_EQ(Le32(bmp, 22), 640u);  // positive: bottom-up
  EXPECT_EQ(bmp[28], 24);
  EXPECT_TRUE(std::all_of(bmp.begin() + 54, bmp.end(), [](uint8_t v) { return v == 0; }));

  const std::vector<uint8_t>& one = oneSlot[0];
  ASSERT_EQ(one.size(), bmp.size());
  EXPECT_TRUE(std::equal(one.begin(), one.begin() + 54, bmp.begin()));
  for (int32_t y = 0; y < 640; ++y)
    for (int32_t x = 0; x < 360; ++x) {
      const bool red = x >= 10 && x < 40 && y >= 20 && y < 60;
      ASSERT_EQ(BmpPixel(one, x, y), red ? 0xFF0000u : 0u) << x << "," << y;  // slot 1 left out
    }
  for (size_t i = 1; i < cleared.size(); ++i) {
    EXPECT_EQ(cleared[i], cleared[0]) << i;
    EXPECT_EQ(oneSlot[i], oneSlot[0]) << i;
  }
}

TEST_F(BoardDraw, WithoutATargetNothingIsCapturedOrPresented) {
  StartGraphics();
  Solid(kOwner, 0, 30, 40, 0xFFFF0000u, 10.0f, 20.0f);
  EXPECT_FALSE(MgBoard_Capture(Shot("none.bmp").c_str(), 10));
  EXPECT_FALSE(std::filesystem::exists(Shot("none.bmp")));
  // Drawing the board without its target goes into the frame's own target, unmapped.
  Frame();
  const std::vector<uint32_t> screen = BackBuffer();
  EXPECT_EQ(screen[static_cast<size_t>(30) * 1280 + 15], 0xFFFF0000u);
  EXPECT_EQ(screen[static_cast<size_t>(70) * 1280 + 29], 0xFF000000u);
  ASSERT_TRUE(MgBoard_CreateTarget());
  MgBoard_FreeTargets();
  EXPECT_EQ(MgBoard_Target(), nullptr);
  EXPECT_FALSE(MgBoard_Capture(Shot("none.bmp").c_str(), 10));
}

}  // namespace
