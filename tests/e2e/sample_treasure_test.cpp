// The sample game's treasure hunt, played headless through the real frame loop on the virtual
// clock: the corner's menu starts it, the selection screen shows its chance (golden frame), a
// one-minute expedition to place 1 comes home with a find that is paid into the scenario's total
// and counted for the place; and an expedition left running when the program ends is resumed,
// complete, by the next run two minutes later, for its own partner only.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "minigame/treasure_game.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kType = 4;
// Board points as game coordinates (the board's corner lies at (14, 40)).
constexpr int kGoX = 14 + 180, kGoY = 40 + 590;
constexpr int kPlaceUpX = 14 + 335, kPlaceUpY = 40 + 440;

class SampleTreasure : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_treasure");
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
    savedConfig_ = ConfigFlags;
    // Weather 1 and every other draw 0: the same screen on every run.
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
  }
  void TearDown() override {
    h_.reset();
    MgRandom_SetHook(nullptr);
    ConfigFlags = savedConfig_;
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }

  // One run of the game in a harness of its own, started as start-up does; wallMs moves the
  // virtual wall clock before the start.
  void Start(int64_t wallMs = 0) {
    if (h_) {
      h_.reset();
      Gfx_Shutdown();
      GraphicDefs_Free();
    }
    h_ = std::make_unique<CHarness>();
    if (wallMs) PlatClock_SetVirtualWallTime(wallMs);
    ASSERT_TRUE(h_->LoadFolder(dir_.string()));
    ASSERT_TRUE(h_->Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  bool RunToState(int32_t state, int maxPasses) {
    return h_->RunUntil([&] { return MiniGame_Type() == kType && MiniGame_State() == state; }, maxPasses);
  }
  // A click with the pointer first moved there (the game takes a release over the button it
  // was pressed on).
  void ClickAt(int x, int y) {
    const int p = h_->Passes();
    h_->MoveTo(p + 1, x, y);
    h_->Click(p + 2, x, y);
    h_->Run(3);
  }
  std::vector<uint32_t> Board() {
    std::vector<uint32_t> px(size_t{1280} * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    std::vector<uint32_t> board(size_t{360} * 640);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x) board[static_cast<size_t>(y) * 360 + x] = px[static_cast<size_t>(y + 40) * 1280 + 14 + x];
    return board;
  }
  static int32_t PlaceCounter(int32_t place) {
    const MGCOUNTERRECORD* r = MgRecord_FindCounters(6);
    return r ? r->counters[100 + place] : 0;
  }

  fs::path dir_;
  std::unique_ptr<CHarness> h_;
  int32_t savedConfig_ = 0;
};

TEST_F(SampleTreasure, TheCornerStartsTheHuntAndPlaceOneComesHomeWithAFind) {
  Start();
  // The corner's menu: three steps down to the treasure hunt, Space starts it.
  ASSERT_TRUE(SampleGame_GoToCorner());
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 22) > 0; }, 200));
  int p = h_->Passes();
  h_->Key(p + 2, PLAT_VK_DOWN);
  h_->Key(p + 4, PLAT_VK_DOWN);
  h_->Key(p + 6, PLAT_VK_DOWN);
  h_->Key(p + 10, PLAT_VK_SPACE);
  h_->Run(12);
  EXPECT_EQ(h_->Bank(1, 21), 4);
  ASSERT_TRUE(RunToState(6, 20)) << "the selection screen";
  // The selection as the player meets it: sunny, operation, item and place 1, chance 100 %.
  h_->Run(1);
  const std::vector<uint32_t> board = Board();
  EXPECT_TRUE(Golden_Match("e2e/treasure_selection",
                           Png_FromBgra(reinterpret_cast<const uint8_t*>(board.data()), 360, 640, 360 * 4)));

  // The chance follows the place: place 2's two drops of 50 % show 75, back at place 1 100.
  CMiniGameTreasure* game = static_cast<CMiniGameTreasure*>(MiniGame_GetGame(kType));
  ASSERT_NE(game, nullptr);
  ClickAt(kPlaceUpX, kPlaceUpY);
  EXPECT_EQ(game->choice.place, 2);
  EXPECT_EQ(game->chance, 75);
  ClickAt(14 + 30, 40 + 440);
  EXPECT_EQ(game->choice.place, 1);
  EXPECT_EQ(game->chance, 100);

  const int32_t totalBefore = h_->Bank(2, 1901);
  ClickAt(kGoX, kGoY);
  ASSERT_TRUE(RunToState(8, 5)) << "on the way";
  const int start = h_->Passes();
  ASSERT_TRUE(RunToState(12, 3800)) << "a find after one minute of updates";
  EXPECT_GE(h_->Passes() - start, 3500);
  h_->Run(20);  // the corner moves the payment into its total
  EXPECT_EQ(h_->Bank(2, 1901) - totalBefore, 100000) << "10,000 points at the treasure game's factor 10";
  EXPECT_EQ(PlaceCounter(1), 1) << "what the script reads with 0xF3000502 1";
  ASSERT_TRUE(MgItem_ListExists()) << "the play data keeps an item list";
  EXPECT_EQ(MgItem_Count(8, 1), 1) << "the find is given as an item";
  // The next button: no more finds, back to a new selection.
  ClickAt(14 + 180, 40 + 560);
  EXPECT_TRUE(RunToState(6, 10));
}

TEST_F(SampleTreasure, AnExpeditionGoesOnWhileTheProgramIsClosed) {
  Start();
  h_->Run(5);
  MiniGame_StartWithResult(kType, 1, 0, 900, 901, 1900, 1);
  ASSERT_TRUE(RunToState(6, 20));
  ClickAt(kGoX, kGoY);
  ASSERT_TRUE(RunToState(8, 5));
  h_->Run(600);  // ten seconds of the minute
  ASSERT_EQ(MiniGame_State(), 8);
  const MGSCORERECORD* r = MgRecord_Find(6, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->game[6], 1);
  const int64_t elapsed = h_->Now() - PLATCLOCK_VIRTUAL_START;

  // The program ends with the expedition under way; the next run starts two minutes later.
  Start(PLATCLOCK_VIRTUAL_EPOCH_MS + elapsed + 120000);
  h_->Run(5);
  MiniGame_Start(kType, 2, 0);
  ASSERT_TRUE(RunToState(6, 20)) << "partner 2 has no expedition";
  MiniGame_Stop();
  MiniGame_StartWithResult(kType, 1, 0, 900, 901, 1900, 1);
  EXPECT_EQ(MiniGame_State(), 7) << "partner 1's expedition resumes";
  const int64_t before = Int64Slots[900];
  ASSERT_TRUE(RunToState(9, 3)) << "complete at once";
  ASSERT_TRUE(RunToState(12, 70));
  EXPECT_EQ(Int64Slots[900] - before, 100000);
  EXPECT_EQ(MgRecord_Find(6, 1)->game[6], 0);
}

}  // namespace
