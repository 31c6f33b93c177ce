// A dungeon battle on the headless board from a game folder with its own data text: the
// encounter hides the walk and plays its intro, a swipe of the fist beats the ghost and the
// battle hands back to the walk with the ghost's drop; a ghost that wins brings the defeat
// panel, whose click ends the run at the stage list with nothing recorded.
#include <gtest/gtest.h>

#include <string>

#include "dungeon_fixture.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"

namespace {

const char* kBattleText =
    "[s]\nsettingno = 1\nmaxcarryitem = 4, 4\n"
    "[st1]\nstageno = 1\ncardappearper = 100, 0\ncardeventperbright = 0, 0, 50, 0, 0\nghostper = 3, 10\n"
    "passageachieve = 50\nlastboss = 3\n"
    "[player]\ncharano = 0\nhp = 100, 100, 100, 100, 100, 100, 100\natk = 50, 50, 50, 50, 50, 50, 50\n"
    "def = 5, 5, 5, 5, 5, 5, 5\nspd = 10, 10, 10, 10, 10, 10, 10\n"
    "[p1]\ncharano = 1\natk = 10,0,0,0,0,0,0\n"
    "[snack]\nitemno = 21\ntype = 2\nsubtype = 1\n";

class GbBattleOnBoard : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    ASSERT_TRUE(MgItem_ListCreate());
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    MgItem_ListDelete();
    DungeonTest::TearDown();
  }
  // The data text with the stage's ghost, then the run prepared in the walk with a walk sprite
  // shown in slots 4 and 9.
  void Begin(const std::string& ghost) {
    StartGame();
    Write("mg07_ini.txt", std::string(kBattleText) + ghost);
    ASSERT_TRUE(GB_ReadData(&game->data));
    game->settings = game->data.settings;
    game->selectedStage = 1;
    game->partner = 1;
    game->PrepareRun();
    for (int32_t s : {4, 9}) Solid(kGbOwner, s, 8, 8, 0xFF00FF00);
    game->state = 28;
  }
  int32_t Top() const { return game->actions.Last() ? game->actions.Last()->a : -1; }
  // Frames of the battle until the top action is `code` or the state leaves 29.
  bool RunTo(int32_t code, int32_t frames = 600) {
    for (int32_t i = 0; i < frames; ++i) {
      if (game->state != 29 || Top() == code) return Top() == code;
      game->Update();
    }
    return false;
  }
  bool Heard(const std::string& what) const {
    for (const std::string& s : sounds)
      if (s == what) return true;
    return false;
  }
};

TEST_F(GbBattleOnBoard, ASwipeBeatsTheGhostAndTheWalkGoesOnWithItsDrop) {
  Begin("[ghost]\nenemyno = 3\nhp = 1\natk = 1\naction = 9999\nscore = 7\ndropitem = 21\n");
  EXPECT_EQ(game->Update(), 29);
  EXPECT_FALSE(MgBoard_IsVisible(4)) << "the walk is hidden during the battle";
  EXPECT_EQ(game->fighters[0].number, 3);
  EXPECT_EQ(Top(), GBACT_INTRO);
  EXPECT_TRUE(Heard("se:SE_737"));
  EXPECT_TRUE(Heard("bgm:BGM902"));
  ASSERT_TRUE(RunTo(GBACT_IDLE));
  EXPECT_TRUE(MgBoard_IsUsed(31)) << "the stun canvas";
  EXPECT_TRUE(MgBoard_IsUsed(35)) << "the last effect canvas";
  // Input waits while the intro runs; now a swipe up from the fist punches.
  game->OnButton(1, 180, 450);
  EXPECT_TRUE(game->fist.dragging);
  game->OnMouseMove(180, 350);
  game->OnMouseMove(180, 250);
  game->OnButton(0, 180, 250);
  EXPECT_EQ(Top(), GBACT_PUNCH);
  const int32_t score = game->walk.score;
  for (int32_t i = 0; i < 600 && game->state == 29; ++i) game->Update();
  ASSERT_EQ(game->state, 30) << "victory";
  EXPECT_LE(game->fighters[0].hp, 0);
  EXPECT_EQ(game->walk.score, score + 7);
  EXPECT_EQ(game->dropCount, 1) << "the ghost's drop";
  EXPECT_TRUE(Heard("se:SE_752"));
  EXPECT_TRUE(Heard("voice:DUN_S20068")) << "a victory line (the first of three)";
  EXPECT_FALSE(MgBoard_IsUsed(31)) << "the battle screen is gone";
  EXPECT_TRUE(MgBoard_IsVisible(4)) << "the walk is back";
  EXPECT_EQ(game->Update(), 22);
}

TEST_F(GbBattleOnBoard, ADefeatEndsTheRunAtTheStageListWithNothingRecorded) {
  Begin("[ghost]\nenemyno = 3\nhp = 50\natk = 900\naction = 1\naddbyframe = 5, 5\nscore = 7\n");
  game->Update();
  ASSERT_TRUE(RunTo(GBACT_DEFEAT_PANEL, 2000));
  EXPECT_LE(game->fighters[1].hp, 0);
  EXPECT_TRUE(Heard("se:SE_755")) << "the ghost's lunge";
  EXPECT_TRUE(Heard("se:SE_753"));
  // A press and a release outside the button close the panel as well.
  game->OnButton(1, 10, 10);
  game->OnButton(0, 10, 10);
  EXPECT_EQ(game->state, 11);
  EXPECT_EQ(game->actions.Last(), nullptr);
  EXPECT_FALSE(MgBoard_IsVisible(4)) << "the walk's sprites go with the run";
  EXPECT_EQ(MgRecord_Find(7, 1), nullptr) << "no score for the stage";
  EXPECT_EQ(game->dropCount, 0);
}

TEST_F(GbBattleOnBoard, TheLeaveQuestionFromTheBattleStaysOrLeaves) {
  Begin("[ghost]\nenemyno = 3\nhp = 1\natk = 1\naction = 9999\n");
  game->Update();
  ASSERT_TRUE(RunTo(GBACT_IDLE));
  game->OnButton(1, 50, 20);  // the leave button
  game->OnButton(0, 50, 20);
  EXPECT_EQ(game->state, 31);
  EXPECT_EQ(game->Update(), 32);
  game->OnButton(1, 250, 300);  // stay
  game->OnButton(0, 250, 300);
  EXPECT_EQ(game->state, 29);
  EXPECT_EQ(Top(), GBACT_IDLE) << "the battle goes on where it was";
  game->OnButton(1, 50, 20);
  game->OnButton(0, 50, 20);
  game->Update();
  game->OnButton(1, 100, 300);  // leave
  game->OnButton(0, 100, 300);
  EXPECT_EQ(game->state, 11);
  EXPECT_FALSE(MgBoard_IsUsed(31)) << "the battle screen is gone";
  EXPECT_FALSE(MgBoard_IsVisible(4));
}

}  // namespace
