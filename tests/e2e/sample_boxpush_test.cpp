// The box-pushing game in the built sample game, played headless on the virtual clock from the
// mini-game corner (its first entry: partner 3, smashes allowed, paying into slot 900, which the
// corner adds to its total): Space starts stage 1 from the stage select, two right arrows deliver
// its cargo, the payment reaches the corner, the select then offers stage 2, and giving up there
// pays the cargo score alone. (The story must not run on beside a game: its patting scene ends
// any running game.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "minigame/board.h"
#include "minigame/minigame.h"
#include "minigame/soukoban_game.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "support/golden.h"
#include "text/text_system.h"
#include "support/harness.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

class SampleBoxPush : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_boxpush");
    // Without the movie library the title movie is left out.
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
  }
  void TearDown() override {
    MiniGame_Stop();
    TextSys_Shutdown();
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }
  // The board drawn alone (every slot of the game), as a bottom-up 24-bit BMP read back.
  RGBAIMAGE Board() {
    const fs::path shot = dir_ / "board.bmp";
    EXPECT_TRUE(MgBoard_Capture(shot.string().c_str(), 383));
    std::ifstream f(shot, std::ios::binary);
    const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    RGBAIMAGE image;
    if (bmp.size() != 54u + 640u * 1080u) {
      ADD_FAILURE() << "board capture of " << bmp.size() << " bytes";
      return image;
    }
    image.width = 360;
    image.height = 640;
    image.rgba.resize(size_t{360} * 640 * 4);
    for (size_t y = 0; y < 640; ++y)
      for (size_t x = 0; x < 360; ++x) {
        const uint8_t* p = &bmp[54 + (639 - y) * 1080 + x * 3];
        uint8_t* q = &image.rgba[(y * 360 + x) * 4];
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = 255;
      }
    return image;
  }

  fs::path dir_;
  CHarness h;
};

TEST_F(SampleBoxPush, ClearStageOneThenGiveUpOnStageTwo) {
  {
    ASSERT_TRUE(h.LoadFolder(dir_.string()));
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    TextSys_Init();
    // The corner's first entry is the box-pushing game: Space starts it.
    ASSERT_TRUE(SampleGame_GoToCorner());
    ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 22) > 0; }, 200)) << "the corner";
    EXPECT_EQ(h.Bank(1, 21), 1);
    h.Key(h.Passes() + 2, PLAT_VK_SPACE);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_SELECT; }, 200));
    // What the game paid: the corner moves each payment of slot 900 into its total b2[1901].
    const int64_t paidBefore = h.Bank(2, 1901);
    auto paid = [&] { return Int64Slots[900] + h.Bank(2, 1901) - paidBefore; };
    auto* g = static_cast<CMiniGameSoukoban*>(MiniGame_GetGame(1));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(MiniGame_Type(), 1);
    EXPECT_EQ(g->param, 3);
    EXPECT_EQ(g->stage, 1);
    EXPECT_EQ(g->smashesLeft, 1) << "extra 3 allows smashes";

    // Space starts the stage: the plate turns away, the start banner, then play.
    h.Key(h.Passes() + 2, PLAT_VK_SPACE);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_PLAY; }, 600));
    EXPECT_EQ(g->cargoRemaining, 1);
    // Stage 1 in play: the character in the middle, the cargo and the exit to its right.
    h.Run(5);
    EXPECT_TRUE(Golden_Match("e2e/boxpush_stage1", Board()));
    h.Key(h.Passes() + 2, PLAT_VK_RIGHT);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_PLAY && g->charX == 4; }, 200));
    h.Key(h.Passes() + 2, PLAT_VK_RIGHT);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_BANNER_CLEAR; }, 200));
    EXPECT_EQ(g->cargoRemaining, 0);
    const int32_t secondsLeft = g->timeLeft;
    EXPECT_GT(secondsLeft, 40);
    // cargopoint 10, clearpoint 50, timepoint 1; the type-1 multiplier is 100.
    const int32_t expected = (10 + 50 + secondsLeft) * 100;
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_RESULT; }, 2000));
    h.Run(10);  // the corner's loop looks every 100 ms
    EXPECT_EQ(paid(), expected);
    const int64_t afterFirst = paid();

    // The decide key leaves the result; the select offers the next stage.
    h.Key(h.Passes() + 2, PLAT_VK_SPACE);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_SELECT; }, 300));
    EXPECT_EQ(g->stage, 2);

    // Stage 2: one push delivers a cargo, then the menu button gives up.
    h.Key(h.Passes() + 2, PLAT_VK_SPACE);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_PLAY; }, 600));
    h.Key(h.Passes() + 2, PLAT_VK_RIGHT);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_PLAY && g->cargoRemaining == 2; }, 200));
    EXPECT_EQ(g->stageData.cargoScore, 20);
    // The menu button lies at board (20..81, 569..630); the board's corner is at (14, 40).
    h.MoveTo(h.Passes() + 2, 14 + 50, 40 + 600);
    h.Click(h.Passes() + 4, 14 + 50, 40 + 600);
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_BANNER_GIVEUP; }, 20));
    ASSERT_TRUE(h.RunUntil([&] { return paid() != afterFirst; }, 400));
    EXPECT_EQ(paid() - afterFirst, 20 * 100) << "the cargo score alone";
    ASSERT_TRUE(h.RunUntil([&] { return MiniGame_State() == SKB_SELECT; }, 300));
    EXPECT_EQ(g->stage, 2) << "no clear, no next stage";
  }
}

}  // namespace
