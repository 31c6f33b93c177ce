// The sample game's cleaning game, played headless through the real frame loop on the virtual
// clock: the corner's menu starts it, the start button, a phase in play (golden frame of the
// board with its status bar), a pointer path that sweeps the field row by row with the button
// held until time runs out, the payment into the corner's total, the high-score record in the
// play data, the capture through the save dialog and the share address.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/util.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_share.h"
#include "minigame/minigame.h"
#include "minigame/sweeper_game.h"
#include "platform/crt.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "platform/window.h"
#include "storage/play_data.h"
#include "storage/save_folder.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "text/text_system.h"

namespace fs = std::filesystem;

namespace {

// Board point to client point.
constexpr int kBoardX = 14, kBoardY = 40;

class SampleCleaning : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_cleaning");
    // Without the movie library the title movie is left out.
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
    // The dirt falls the same way every run: spots one after another, kinds 0 and 1 in turn (the
    // player's tool suits kind 0 only), no stars, every piece pops in at once.
    MgRandom_SetHook([this](uint32_t n, bool) -> uint32_t {
      if (n == 54) return spot_++;
      if (n == 5) return kind_++ % 2;
      if (n == 100) return 1;
      return 0;
    });
    PlatHeadless_ClearLaunches();
  }
  void TearDown() override {
    // The game's board objects go while graphics still run.
    MiniGame_Stop();
    MgRandom_SetHook(nullptr);
    PlatHeadless_ClearLaunches();
    TextSys_Shutdown();
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }

  CMiniGameSweeper* Game() { return static_cast<CMiniGameSweeper*>(MiniGame_GetGame(2)); }
  int32_t State() { return MiniGame_Type() == 2 ? MiniGame_State() : 0; }
  bool RunToState(int32_t state, int maxPasses) {
    return h_.RunUntil([&] { return State() == state; }, maxPasses);
  }
  // Presses, moves and releases on the board, one event a pass from the next pass on. The
  // board takes a press once the pointer has come over it, as a player's pointer does.
  void Press(int32_t bx, int32_t by) {
    Move(bx, by);
    h_.Run(1);
    h_.Press(h_.Passes() + 1, bx + kBoardX, by + kBoardY);
  }
  void Move(int32_t bx, int32_t by) { h_.MoveTo(h_.Passes() + 1, bx + kBoardX, by + kBoardY); }
  void Release(int32_t bx, int32_t by) { h_.Release(h_.Passes() + 1, bx + kBoardX, by + kBoardY); }
  void Click(int32_t bx, int32_t by) {
    Move(bx, by);
    h_.Run(1);
    h_.Click(h_.Passes() + 1, bx + kBoardX, by + kBoardY);
    h_.Run(2);
  }
  // The board alone, every slot drawn as the board screenshot draws it (the corner's menu text
  // lies over the board in the frame).
  RGBAIMAGE Board() {
    const std::string path = (dir_ / "golden.bmp").string();
    EXPECT_TRUE(MgBoard_Capture(path.c_str(), kBoardSlots - 1));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> px(size_t{360} * 640);
    if (bmp.size() != 54u + 360u * 640u * 3u) return {};
    for (size_t y = 0; y < 640; ++y)
      for (size_t x = 0; x < 360; ++x) {
        const uint8_t* b = &bmp[54 + (639 - y) * 1080 + x * 3];
        px[y * 360 + x] = 0xFF000000u | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
      }
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), 360, 640, 360 * 4);
  }

  fs::path dir_;
  CHarness h_;
  uint32_t spot_ = 0, kind_ = 0;
};

TEST_F(SampleCleaning, MenuStartsTheGameASweepPlaysItOutAndTheResultPaysKeepsAndShares) {
  Crt_Srand(1);
  Util_TestHook_ResetRandom();
  ASSERT_TRUE(h_.LoadFolder(dir_.string()));
  ASSERT_TRUE(h_.Start());
  GfxDevice_BindSettings(GFXSETTINGS{});
  ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
  GraphicDefs_LoadFile();
  TextSys_Init();

  // The corner's menu: the second entry, then Space.
  ASSERT_TRUE(SampleGame_GoToCorner());
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Bank(1, 22) > 0; }, 200));
  int p = h_.Passes();
  h_.Key(p + 2, PLAT_VK_DOWN);
  h_.Key(p + 6, PLAT_VK_SPACE);
  ASSERT_TRUE(RunToState(4, 60)) << "the intro waits for the start button";
  EXPECT_EQ(h_.Bank(1, 21), 2);
  CMiniGameSweeper* g = Game();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->param, 1);
  EXPECT_EQ(g->timer, 10) << "the sample's start time";

  // The start button, then phase 1 deals its four pieces and they pop in.
  Click(175, 246);
  ASSERT_TRUE(RunToState(6, 200));
  EXPECT_EQ(g->phase, 1);
  ASSERT_EQ(g->dirtCount, 4);
  Move(200, 600);
  h_.Run(30);
  EXPECT_TRUE(Golden_Match("e2e/cleaning_phase_in_play", Board()));

  // Row by row across the field with the button held, until the time is up.
  Press(10, 90);
  h_.Run(1);
  bool over = false;
  for (int lap = 0; lap < 40 && !over; ++lap) {
    for (int32_t row = 0; row < 10 && !over; ++row) {
      const int32_t y = 90 + 41 * row;
      for (int32_t step = 0; step <= 8 && !over; ++step) {
        const int32_t x = (row % 2 == 0) ? 10 + 40 * step : 330 - 40 * step;
        Move(x, y);
        h_.Run(1);
        over = State() == 14;
      }
    }
  }
  ASSERT_TRUE(over) << "time ran out";

  Release(10, 90);
  const int32_t score = g->score;
  EXPECT_GT(score, 0);
  EXPECT_EQ(score % 10, 0);
  ASSERT_TRUE(RunToState(17, 400)) << "the result";

  // Paid 100 per point into slot 900, added to the corner's total.
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Bank(2, 1901) != 0; }, 200));
  EXPECT_EQ(h_.Bank(2, 1901), 100 * score);
  const MGSCORERECORD* r = MgRecord_Find(2, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->best[0], score);

  // Capture: the save dialog gives a path, the board picture is written there.
  const fs::path shot = dir_ / "board.bmp";
  PlatHeadless_QueueSaveFileAnswer(1, shot.string());
  Click(147, 573);
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(fs::file_size(shot), 54u + 360u * 640u * 3u);
  // Share: the desktop's opener gets the result's address.
  Click(211, 573);
  ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
  EXPECT_EQ(PlatHeadless_Launches()[0].argv.back(), MgShare_ResultAddress(2, 0, score));

  // Next: the high scores, then a new game from the intro.
  Click(180, 470);
  ASSERT_TRUE(RunToState(19, 100));
  Click(180, 470);
  ASSERT_TRUE(RunToState(4, 20));
  EXPECT_EQ(g->score, 0);

  // The play data keeps the record.
  ASSERT_EQ(PlayData_Save(), 1);
  MgRecord_Clear();
  ASSERT_EQ(PlayData_Load(), 1);
  r = MgRecord_Find(2, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->best[0], score);
}

}  // namespace
