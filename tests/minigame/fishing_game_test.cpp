// The fishing game's class on the board: its start (and the starts it refuses), the screens its
// state machine opens from the menu through the place select to a cast, a strike, a reeled-in
// catch and the next wait, a fish lost in the strike window, and an end that leaves the board
// empty.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "board_fixture.h"
#include "minigame/fishing_game.h"
#include "minigame/fishing_slots.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"

namespace {

constexpr const char* kText =
    "[COMMON]\nmessage = 1, \"x\"\n"
    "[STAGE01]\nstageno = 1\nblank = 2\nnohit = 0\nfish = AJI, 10\n"
    "[AJI]\nfishno = 1\nstart = 50\npower = 0\nweight = 1\nscore = 10\n";

class FishingGame : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Write("mg03_ini.txt", kText);
    StartDataFiles();
    StartGraphics();
    for (const char* sheet : {"mg03_file1", "mg03_file2", "mg03_file3", "mg03_file4", "mg03_file5", "mg03_file6",
                              "mg03_file7", "mg03_m1_bg", "mg03_sl_bg", "mg03_sp_bg", "mg03_cl_bg", "mg03_re_bg",
                              "mg03_white", "mg03_fish01"})
      WriteImage(sheet, 400, 700, 0xFF406080u);
    ASSERT_TRUE(MgItem_ListCreate());
    MgRecord_Clear();
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
    game = std::make_unique<CMiniGameFishing>();
    game->param = 1;
  }
  void TearDown() override {
    game.reset();
    MgRandom_SetHook(nullptr);
    MgTween_ClearAll();
    MgItem_ListDelete();
    MgRecord_Clear();
    BoardTest::TearDown();
  }

  void Click(int32_t x, int32_t y) {
    game->OnClick(1, x, y);
    game->OnClick(0, x, y);
  }
  // Updates until the state is reached (at most frames updates).
  bool RunTo(int32_t state, int frames) {
    for (int i = 0; i < frames && game->state != state; ++i) game->Update();
    return game->state == state;
  }
  static bool AllShown(std::initializer_list<int32_t> slots, bool shown) {
    for (int32_t s : slots)
      if (MgBoard_IsVisible(s) != shown) return false;
    return true;
  }
  static int32_t UsedSlots() {
    int32_t n = 0;
    for (int32_t s = 0; s < kBoardSlots; ++s) n += MgBoard_IsUsed(s) ? 1 : 0;
    return n;
  }

  std::unique_ptr<CMiniGameFishing> game;
};

TEST_F(FishingGame, AStartNeedsAPartnerAndAPlace) {
  game->param = 0;
  EXPECT_FALSE(game->Start());
  game->param = 1;
  game->stage = 0;
  EXPECT_FALSE(game->Start());
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(MgBoard_Target(), nullptr);

  // The fifth bait follows item (0, 9).
  game->stage = 1;
  ASSERT_TRUE(game->Start());
  EXPECT_EQ(game->fifthChoice, 0);
  game->End();
  ASSERT_TRUE(MgItem_Give(0, 9, nullptr));
  ASSERT_TRUE(game->Start());
  EXPECT_EQ(game->fifthChoice, 1);
  EXPECT_EQ(game->state, 1);
  EXPECT_NE(MgBoard_Target(), nullptr);
  EXPECT_EQ(MgBoard_ProjectionDepth(), 1000.0f);
  EXPECT_EQ(game->messages.count, 1);
  EXPECT_GT(UsedSlots(), 100);
}

TEST_F(FishingGame, FromTheMenuToACatchAndBackToTheWait) {
  ASSERT_TRUE(game->Start());
  EXPECT_EQ(game->Update(), 3) << "by way of 2";
  EXPECT_EQ(game->Update(), 4);
  EXPECT_TRUE(MgBoard_IsVisible(27)) << "the menu";
  Click(100, 530);  // go fishing
  ASSERT_EQ(game->state, 9);
  EXPECT_EQ(game->Update(), 10);
  EXPECT_TRUE(AllShown({36, 37, 43, 44, 50, 166}, true)) << "the places and the back button";
  Click(60, 300);  // place 1
  ASSERT_EQ(game->state, 11);
  EXPECT_EQ(game->stage, 1);
  EXPECT_EQ(game->Update(), 14);
  EXPECT_TRUE(AllShown({36, 37, 43, 51, 57}, false));
  EXPECT_EQ(game->Update(), 15);
  EXPECT_EQ(game->place.fishCount, 1);
  ASSERT_TRUE(RunTo(16, 60)) << "60 frames to settle";
  ASSERT_TRUE(RunTo(17, 1));
  EXPECT_EQ(game->biteWait, 2);
  EXPECT_TRUE(AllShown({4, 7, 16}, true)) << "the waiting view";

  // Two frames of wait, then the bite and its strike view.
  ASSERT_TRUE(RunTo(18, 3));
  EXPECT_EQ(game->hooked.fishno, 1);
  EXPECT_EQ(game->Update(), 19);
  EXPECT_EQ(game->fight, 500);
  EXPECT_TRUE(AllShown({6, 9, 10, 11, 12, 13, 15, 20, 21}, true));
  EXPECT_TRUE(AllShown({4, 7, 16}, false));
  Click(180, 300);  // the strike
  ASSERT_EQ(game->state, 20);
  EXPECT_EQ(game->Update(), 21);
  EXPECT_TRUE(AllShown({6, 10, 11, 15, 17, 18, 19, 20, 21}, true)) << "the fight view";
  EXPECT_TRUE(AllShown({9, 12, 13}, false));

  // A half turn of the reel lands it; the flash, then the catch view.
  game->OnClick(1, kFishingReelX, kFishingReelY - 60);
  game->OnMouseMove(kFishingReelX + 60, kFishingReelY);
  game->OnMouseMove(kFishingReelX, kFishingReelY + 60);
  EXPECT_EQ(game->Update(), 24);
  ASSERT_TRUE(RunTo(25, 200));
  EXPECT_TRUE(AllShown({8, 22, 23, 24, 25, 26}, true));
  EXPECT_TRUE(MgBoard_IsVisible(kSlotFishPicture)) << "the fish caught";
  const MGCOUNTERRECORD* counters = MgRecord_FindCounters(5);
  ASSERT_NE(counters, nullptr);
  EXPECT_EQ(counters->counters[1], 1);
  EXPECT_EQ(MgItem_Count(4, 1), 1);
  ASSERT_TRUE(RunTo(26, 200));
  ASSERT_TRUE(RunTo(16, 181));
  EXPECT_TRUE(AllShown({8, 22, 23, 24, 25, 26}, false));
  EXPECT_TRUE(AllShown({4, 7, 16}, true));
  EXPECT_FALSE(MgBoard_IsUsed(kSlotFishPicture));

  // The next fish is left alone in its strike window: after 300 frames it is lost.
  ASSERT_TRUE(RunTo(19, 10));
  ASSERT_TRUE(RunTo(22, 301));
  EXPECT_EQ(game->Update(), 23);
  EXPECT_TRUE(AllShown({5, 14}, true)) << "the lost view";
  ASSERT_TRUE(RunTo(16, 181));
  EXPECT_TRUE(AllShown({5, 14}, false));
  EXPECT_EQ(counters->counters[1], 1);

  // The end leaves nothing of the game on the board.
  game->End();
  game->state = 0;
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(MgBoard_Target(), nullptr);
  EXPECT_EQ(MgBoard_Glyph(0), nullptr);
}

TEST_F(FishingGame, TheDestructorEndsARunningGame) {
  ASSERT_TRUE(game->Start());
  game->Update();
  game->Update();
  EXPECT_GT(UsedSlots(), 0);
  game.reset();
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(MgBoard_Target(), nullptr);
}

}  // namespace
