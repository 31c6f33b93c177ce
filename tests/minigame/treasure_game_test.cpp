// The treasure-hunt game on the board (software device, plain pictures): a whole expedition
// with its finds paid, counted and given, a treasure found twice, a treasure past the book, the
// call-back, a release during the pause after an expedition, a resumed expedition and the
// starts that fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board_fixture.h"
#include "core/game_clock.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "minigame/treasure_game.h"
#include "minigame/treasure_layout.h"
#include "vm/variables.h"
#include "storage/config.h"
#include "vm/system_data.h"

namespace {

constexpr int32_t kRewardSlot = 900;
constexpr const char* kData =
    "[place1]\nplaceno = 1\ntime = 1\ndrop = 1, 100\ndrop = 31, 100\n"
    "[place2]\nplaceno = 2\ntime = 2\ndrop = 2, 0\n"
    "[t1]\ntreasureno = 1\nscore = 10000\n"
    "[t31]\ntreasureno = 31\nscore = 7\n";

class TreasureGame : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    StartGraphics();
    for (const char* bg : {"mg04_bg", "mg04_st_bg", "mg04_rs_bg"}) WriteImage(bg, 360, 640, 0xFF204060u);
    for (int s = 1; s <= 4; ++s)
      WriteImage("mg04_file" + std::to_string(s), treasure_layout::kSheetWidth[s], treasure_layout::kSheetHeight[s],
                 0xFF808080u);
    Write("mg04_ini.txt", std::string(kData));
    MgRecord_Clear();
    MgItem_ListCreate();
    // The reward targets: slot 900, factor 10 for the treasure game's payments.
    MiniGame_StartWithResult(4, 1, 0, kRewardSlot, 901, 1900, 1);
    RewardMultipliers[4] = 10;
    Int64Slots[kRewardSlot] = 0;
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
    saved_ = SysSettings;
    SysSettings.firstStart = SysSettings.lastLaunch = 1600000000u;
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    if (game_.state != 0) game_.End();
    game_.state = 0;
    MgItem_ListDelete();
    MgRecord_Clear();
    Int64Slots[kRewardSlot] = 0;
    SysSettings = saved_;
    BoardTest::TearDown();
  }
  bool Start(int32_t param) {
    game_.param = param;
    game_.stage = 1;
    return game_.Start();
  }
  // Updates until the state is reached (true) or n updates ran.
  bool RunTo(int32_t state, int n) {
    for (int i = 0; i < n; ++i) {
      if (game_.state == state) return true;
      game_.Update();
    }
    return game_.state == state;
  }
  void Click(int32_t x, int32_t y) {
    game_.OnMouseMove(x, y);
    game_.OnButton(1, x, y);
    game_.OnButton(0, x, y);
  }
  static int32_t Counter(int32_t i) {
    const MGCOUNTERRECORD* r = MgRecord_FindCounters(kTreasureOwner);
    return r ? r->counters[i] : 0;
  }
  static const MGSCORERECORD* Record(int32_t param) { return MgRecord_Find(kTreasureOwner, param); }

  CMiniGameTreasure game_;
  SYSSETTINGS saved_{};
};

constexpr int32_t kGoX = 150, kGoY = 600, kNextX = 180, kNextY = 560;
constexpr int kExpedition = 3600 + 60 + 10;  // one minute of updates, the pause, a few more

TEST_F(TreasureGame, AnExpeditionPaysCountsAndGivesItsFindsOnce) {
  ASSERT_TRUE(Start(1));
  ASSERT_TRUE(RunTo(6, 5));
  EXPECT_EQ(game_.chance, 100);
  EXPECT_EQ(game_.choice.weather, 1);
  EXPECT_EQ(Record(1), nullptr) << "nothing recorded before the first expedition";

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Int64Slots[kRewardSlot] = 0;
    Click(kGoX, kGoY);
    ASSERT_EQ(game_.state, 7);
    game_.Update();
    ASSERT_EQ(game_.state, 8);
    const MGSCORERECORD* r = Record(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->game[6], 1) << "running";
    EXPECT_EQ(r->game[1], 1) << "minutes";
    EXPECT_EQ(r->game[2], 100) << "chance";
    EXPECT_EQ(r->best[4], 1) << "place";
    ASSERT_TRUE(RunTo(12, kExpedition));
    EXPECT_EQ(r->game[6], 0) << "the running flag clears once the expedition ends";
    // The first find: treasure 1, 10000 points at factor 10, in the book and in the items.
    EXPECT_EQ(Int64Slots[kRewardSlot], 100000);
    EXPECT_EQ(Counter(1), round);
    EXPECT_EQ(Counter(101), 2 * round - 1) << "every find at place 1";
    EXPECT_EQ(MgItem_Count(8, 1), 1) << "a treasure already held is not given twice";
    // The next find: treasure 31 is paid and counted but stays out of the book.
    Click(kNextX, kNextY);
    ASSERT_TRUE(RunTo(12, 3));
    EXPECT_EQ(Int64Slots[kRewardSlot], 100070);
    EXPECT_EQ(Counter(31), round);
    EXPECT_EQ(Counter(101), 2 * round);
    Click(kNextX, kNextY);
    ASSERT_TRUE(RunTo(6, 5)) << "back to the selection with a new weather";
  }
  const MGCOUNTERRECORD* counters = MgRecord_FindCounters(kTreasureOwner);
  ASSERT_NE(counters, nullptr);
  EXPECT_EQ(Treasure_BookShare(counters->counters), 3) << "one of thirty";

  // The book shows the found tile; a tile opens its treasure and any release closes it.
  Click(290, 40);
  ASSERT_TRUE(RunTo(16, 3));
  EXPECT_EQ(game_.tileFound[0], 1);
  EXPECT_EQ(game_.tileFound[1], 0);
  EXPECT_EQ(game_.HitTest(150, 100), TREASUREHIT_NONE) << "a hidden tile takes no clicks";
  Click(50, 100);
  ASSERT_TRUE(RunTo(18, 3));
  EXPECT_EQ(game_.selected, 1);
  Click(5, 5);
  EXPECT_EQ(game_.state, 16);
  Click(320, 580);  // next page: treasures 16 to 30
  EXPECT_EQ(game_.bookPage, 1);
  EXPECT_EQ(game_.tileFound[0], 0);
  Click(50, 40);  // back
  ASSERT_TRUE(RunTo(6, 3));
}

TEST_F(TreasureGame, SelectionButtonsWrapAndRecomputeTheChance) {
  ASSERT_TRUE(Start(1));
  ASSERT_TRUE(RunTo(6, 5));
  Click(20, 440);  // place down: from 1 to 6
  EXPECT_EQ(game_.choice.place, 6);
  EXPECT_EQ(game_.chance, 0) << "a place without a record";
  Click(330, 440);
  Click(330, 440);
  EXPECT_EQ(game_.choice.place, 2);
  EXPECT_EQ(game_.chance, 0) << "a drop of 0 is never found";
  Click(180, 160);  // operation down
  EXPECT_EQ(game_.choice.operation, 4);
  Click(330, 260);  // item up
  EXPECT_EQ(game_.choice.item, 2);
  // A press on one button and a release on another does nothing.
  game_.OnButton(1, 330, 260);
  game_.OnButton(0, 180, 260);
  EXPECT_EQ(game_.choice.item, 2);
  // Nothing found at place 2.
  Click(kGoX, kGoY);
  ASSERT_TRUE(RunTo(14, 2 * 3600 + 100));
  EXPECT_EQ(Int64Slots[kRewardSlot], 0);
  Click(kNextX, kNextY);
  ASSERT_TRUE(RunTo(6, 5));
}

TEST_F(TreasureGame, CalledBackPaysNothingAndLeavesNoRunningFlag) {
  ASSERT_TRUE(Start(1));
  ASSERT_TRUE(RunTo(6, 5));
  Click(kGoX, kGoY);
  for (int i = 0; i < 100; ++i) game_.Update();
  ASSERT_EQ(game_.state, 8);
  // The release counts only with the pointer over the button.
  game_.OnButton(1, kGoX, kGoY);
  game_.OnButton(0, kGoX, kGoY);
  game_.OnMouseMove(10, 10);
  EXPECT_EQ(game_.state, 8) << "hover elsewhere";
  Click(kGoX, kGoY);
  EXPECT_EQ(game_.state, 5);
  EXPECT_EQ(Record(1)->game[6], 0);
  ASSERT_TRUE(RunTo(6, 2));
  for (int i = 0; i < kExpedition; ++i) game_.Update();
  EXPECT_EQ(Int64Slots[kRewardSlot], 0);
  EXPECT_EQ(Counter(1), 0);
}

TEST_F(TreasureGame, AReleaseDuringThePauseAfterAnExpeditionIsIgnored) {
  ASSERT_TRUE(Start(1));
  ASSERT_TRUE(RunTo(6, 5));
  Click(kGoX, kGoY);
  ASSERT_TRUE(RunTo(9, kExpedition));
  Click(kGoX, kGoY);
  Click(kNextX, kNextY);
  EXPECT_EQ(game_.state, 9);
  ASSERT_TRUE(RunTo(12, 100)) << "the finds are drawn after all";
  EXPECT_EQ(Int64Slots[kRewardSlot], 100000);
}

TEST_F(TreasureGame, ARecordedExpeditionResumesForItsPartnerOnly) {
  MGSCORERECORD r{};
  r.key = kTreasureOwner;
  r.key2 = 2;
  r.best[0] = 77;
  r.best[1] = 3;  // weather, operation, item, place
  r.best[2] = 2;
  r.best[3] = 4;
  r.best[4] = 1;
  r.game[0] = static_cast<int32_t>(GameClock_NowSeconds() - 30);
  r.game[1] = 1;
  r.game[2] = 64;
  r.game[6] = 1;
  r.saved[7] = 5;
  ASSERT_EQ(MgRecord_Write(kTreasureOwner, r), 1);

  ASSERT_TRUE(Start(1));
  EXPECT_EQ(game_.state, 1) << "partner 1 has no expedition";
  game_.End();
  game_.state = 0;

  ASSERT_TRUE(Start(2));
  EXPECT_EQ(game_.state, 7);
  EXPECT_EQ(game_.choice.weather, 3);
  EXPECT_EQ(game_.choice.item, 4);
  EXPECT_EQ(game_.carried[7], 5);
  EXPECT_EQ(game_.firstScore, 77);
  game_.Update();
  EXPECT_EQ(game_.chance, 64) << "the chance as shown at the start";
  EXPECT_GE(game_.progress, 1800);
  EXPECT_LE(game_.progress, 1800 + 120);
  ASSERT_TRUE(RunTo(12, 1800 + 100));
  EXPECT_EQ(Int64Slots[kRewardSlot], 100000);
  // A new expedition writes the whole record, the first score and carried ints unchanged.
  Click(kNextX, kNextY);
  ASSERT_TRUE(RunTo(12, 3));
  Click(kNextX, kNextY);
  ASSERT_TRUE(RunTo(6, 5));
  Click(kGoX, kGoY);
  game_.Update();
  const MGSCORERECORD* now = Record(2);
  EXPECT_EQ(now->best[0], 77);
  EXPECT_EQ(now->saved[7], 5);
  EXPECT_EQ(now->game[6], 1);
  EXPECT_EQ(now->best[1], 1) << "the weather drawn for the new selection";
  EXPECT_EQ(now->best[2], 2) << "the choices kept from the resumed expedition";
}

TEST_F(TreasureGame, StartFailsWithoutPartnerOrData) {
  game_.param = 0;
  game_.stage = 1;
  EXPECT_FALSE(game_.Start());
  Write("mg04_ini.txt", std::string("[p]\nplaceno = 1\ndrop = 1\n"));
  EXPECT_FALSE(Start(1));
  EXPECT_FALSE(MgBoard_IsUsed(0)) << "nothing stays on the board";
  Remove("mg04_ini.txt");
  EXPECT_FALSE(Start(1));
  Write("mg04_ini.txt", std::string("nothing but text\n"));
  ASSERT_TRUE(Start(1)) << "a file without sections";
  ASSERT_TRUE(RunTo(6, 5));
  EXPECT_EQ(game_.chance, 0);
}

}  // namespace
