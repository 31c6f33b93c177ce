// The sample game's ship run, played headless through the real frame loop on the virtual clock:
// the corner's menu starts it, stage 1 is chosen and confirmed, the ship rises with no key held
// through the scoring object to the goal (golden frame mid-stage), the score is paid into the
// scenario's total, the record keeps the score and stage 2 unlocked in the play data, and in
// stage 2 the pause dialog's yes pays nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "minigame/ship_game.h"
#include "minigame/ship_layout.h"
#include "platform/window.h"
#include "storage/play_data.h"
#include "core/sys_settings.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kType = 6;

class SampleShip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_ship");
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
    savedConfig_ = ConfigFlags;
    MgRandom_SetHook([](uint32_t, bool) { return 1u; });
    h_ = std::make_unique<CHarness>();
    ASSERT_TRUE(h_->LoadFolder(dir_.string()));
    ASSERT_TRUE(h_->Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  void TearDown() override {
    h_.reset();
    MgRandom_SetHook(nullptr);
    ConfigFlags = savedConfig_;
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }
  bool RunToState(int32_t state, int maxPasses) {
    return h_->RunUntil([&] { return MiniGame_Type() == kType && MiniGame_State() == state; }, maxPasses);
  }
  // A click at a board point (the board's corner lies at (14, 40) of the game's screen).
  void ClickBoard(int x, int y) {
    const int p = h_->Passes();
    h_->MoveTo(p + 1, 14 + x, 40 + y);
    h_->Click(p + 2, 14 + x, 40 + y);
    h_->Run(3);
  }
  std::vector<uint32_t> Board() {
    std::vector<uint32_t> px(size_t{1280} * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    std::vector<uint32_t> board(size_t{360} * 640);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x)
        board[static_cast<size_t>(y) * 360 + x] = px[static_cast<size_t>(y + 40) * 1280 + 14 + x];
    return board;
  }

  fs::path dir_;
  std::unique_ptr<CHarness> h_;
  int32_t savedConfig_ = 0;
};

TEST_F(SampleShip, StageOneRunsToItsGoalIsPaidAndKeptAndAPausedStageTwoPaysNothing) {
  // The corner's menu: five steps down to the ship game, Space starts it.
  ASSERT_TRUE(SampleGame_GoToCorner());
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 22) > 0; }, 200));
  int p = h_->Passes();
  for (int i = 0; i < 5; ++i) h_->Key(p + 2 + 2 * i, PLAT_VK_DOWN);
  h_->Key(p + 14, PLAT_VK_SPACE);
  h_->Run(16);
  EXPECT_EQ(h_->Bank(1, 21), 6);
  ASSERT_TRUE(RunToState(4, 20)) << "the stage select";
  auto* game = static_cast<CMiniGameShipCrush*>(MiniGame_GetGame(kType));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->param, 2);
  EXPECT_EQ(game->available[0] + game->available[1] + game->available[2], 3);

  const int32_t totalBefore = h_->Bank(2, 1901);
  ClickBoard(100, ship_layout::kRowTop[1] + 20);
  ASSERT_TRUE(RunToState(7, 5)) << "the confirm dialog";
  ClickBoard(120, 330);
  ASSERT_TRUE(RunToState(10, 80)) << "play";
  // Mid-stage: the ship half-way up to the coin on its way.
  h_->Run(60);
  ASSERT_EQ(MiniGame_State(), 10);
  const std::vector<uint32_t> board = Board();
  EXPECT_TRUE(Golden_Match("e2e/ship_play",
                           Png_FromBgra(reinterpret_cast<const uint8_t*>(board.data()), 360, 640, 360 * 4)));
  ASSERT_TRUE(RunToState(18, 600)) << "the result";
  EXPECT_EQ(game->score, 50) << "the coin on the straight way up; nothing else touched";
  h_->Run(20);
  EXPECT_EQ(h_->Bank(2, 1901) - totalBefore, 5000) << "50 points at the ship game's factor 100";
  ClickBoard(180, 400);
  ASSERT_TRUE(RunToState(4, 5));
  EXPECT_EQ(game->unlocked[1], 1);

  // Stage 2: the pause dialog's yes leaves without paying.
  ClickBoard(100, ship_layout::kRowTop[2] + 20);
  ASSERT_TRUE(RunToState(7, 5));
  ClickBoard(120, 330);
  ASSERT_TRUE(RunToState(10, 80));
  h_->Run(30);
  ClickBoard(30, 30);
  ASSERT_TRUE(RunToState(12, 5)) << "the pause dialog";
  ClickBoard(120, 330);
  ASSERT_TRUE(RunToState(4, 10));
  h_->Run(20);
  EXPECT_EQ(h_->Bank(2, 1901) - totalBefore, 5000);

  // Esc leaves the game, the corner and the story end by themselves; the play data keeps the
  // record.
  p = h_->Passes();
  h_->Key(p + 2, PLAT_VK_ESCAPE);
  h_->Run(3000);
  ASSERT_TRUE(h_->Ended());
  MgRecord_Clear();
  ASSERT_EQ(PlayData_Load(), 1);
  const MGSCORERECORD* r = MgRecord_Find(kShipOwner, 0);
  ASSERT_NE(r, nullptr) << "syssvkw.dat holds record (4, 0)";
  EXPECT_EQ(r->best[0], 50);
  EXPECT_EQ(r->saved[0], 1);
  EXPECT_EQ(r->saved[1], 1) << "stage 2 unlocked";
  EXPECT_EQ(r->saved[2], 0);
}

}  // namespace
