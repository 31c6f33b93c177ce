// The play screen of the sample game's first stage drawn on the software device with the built
// sample art: notes in flight from their directions and a tilted long note, compared exactly
// with the stored frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "../minigame/board_fixture.h"
#include "concert_fixture.h"
#include "graphics/renderer.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "support/golden.h"

namespace fs = std::filesystem;

namespace {

class ConcertFrame : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    MgRecord_Clear();
    MgTween_ClearAll();
    MgRandom_SetHook([](uint32_t n, bool) { return n > 1 ? 1u : 0u; });
  }
  void TearDown() override {
    if (game.state != 0) game.End();
    MgRandom_SetHook(nullptr);
    MgTween_ClearAll();
    MgRecord_Clear();
    BoardTest::TearDown();
  }
  static void Frame() {
    D3DRender_TestHook_SetTrace([](RenderEvent e, int32_t) {
      if (e == RenderEvent::MiniGameDraw) MgBoard_Draw(0);
      if (e == RenderEvent::MiniGamePresent) MgBoard_Present();
    });
    D3DRender_DrawFrame(false, true, true);
    D3DRender_TestHook_SetTrace(nullptr);
  }
  static RGBAIMAGE Board() {
    const std::vector<uint32_t> screen = BackBuffer();
    std::vector<uint32_t> part(static_cast<size_t>(kBoardWidth) * kBoardHeight);
    for (int32_t r = 0; r < kBoardHeight; ++r)
      for (int32_t c = 0; c < kBoardWidth; ++c)
        part[static_cast<size_t>(r) * kBoardWidth + c] =
            screen[static_cast<size_t>(r + kBoardScreenY) * 1280 + c + kBoardScreenX];
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), kBoardWidth, kBoardHeight, kBoardWidth * 4);
  }

  CTestConcert game;
};

TEST_F(ConcertFrame, PlayScreenWithNotesInFlightAndATiltedLongNote) {
  const fs::path built = fs::path(MORVA_BINARY_DIR) / "game";
  ASSERT_TRUE(fs::exists(built / "archive.dat")) << "the sample game is built into " << built;
  for (const char* f : {"archive.dat", "archive.ini", "GameData.dat"})
    fs::copy_file(built / f, root_ / f, fs::copy_options::overwrite_existing);
  StartGraphics();
  StartDataFiles();
  game.param = 1;
  game.stage = 1;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.UpdateUntil(5));
  ASSERT_TRUE(MgBoard_IsUsed(0) && MgBoard_IsUsed(301) && MgBoard_IsUsed(331)) << "the sample art is there";
  game.Click(170, 600);
  ASSERT_TRUE(game.UpdateUntil(10));
  // Stage 1: a tap every 30 frames from frame 120 and a long note (direction 16) from frame 600
  // to 660, here left unpressed; the next tap comes into view at 640.
  const CONCERTCHART& chart = game.Chart();
  ASSERT_EQ(chart.notes[16].noteFrame, 600);
  ASSERT_EQ(chart.notes[16].direction, 16);
  for (int32_t f = -60; f <= 645; ++f) {
    game.clock = f;
    if (f >= 120 && f < 600 && f % 30 == 0) game.Click(180, 300);
    game.Update();
  }
  EXPECT_TRUE(chart.notes[16].flags & CONCERTNOTE_SHOWN);
  EXPECT_TRUE(chart.notes[17].flags & CONCERTNOTE_SHOWN);
  Frame();
  EXPECT_TRUE(Golden_Match("minigame/concert_play", Board()));
}

}  // namespace
