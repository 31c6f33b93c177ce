// The dungeon game's life cycle and state machine, without its screens.
#include <gtest/gtest.h>

#include "dungeon_fixture.h"
#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"

namespace {

// Start is refused for three reasons in turn: a zero param, no data text, and a text whose reading
// fails. After a refusal the board has no target, the state is 0 and the loader is not running, so
// Start can be tried again on the same object.
TEST_F(DungeonTest, StartRefusesMissingFieldsAndDataAndLeavesNothingBehind) {
  StartGraphics();
  StartDataFiles();
  game->param = 0;
  game->stage = 1;
  EXPECT_FALSE(game->Start());
  game->param = 1;
  EXPECT_FALSE(game->Start()) << "no data text";
  EXPECT_EQ(MgBoard_Target(), nullptr);
  Write("mg07_ini.txt", "[s]\nstageno = 1\ncardappearper = 10, 1\ncardeventperbright = 1,0,0,0,0\n");
  EXPECT_FALSE(game->Start()) << "a stage that cannot be dealt from";
  EXPECT_EQ(MgBoard_Target(), nullptr);
  EXPECT_EQ(game->state, 0);
  EXPECT_FALSE(GBLoader_IsAlive());
}

// The index is the level minus one, held between 0 and 6: level 3 gives 2, level 9 gives 6 and
// level -4 gives 0.
TEST_F(DungeonTest, LevelsPlayWithinTheSevenColumns) {
  struct Case {
    int32_t level, index;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{7, 6}, Case{9, 6}, Case{-4, 0}}) {
    game->extra = c.level;
    EXPECT_EQ(game->LevelIndex(), c.index) << c.level;
  }
}

// Six calls make three requests, because a repeated type sends nothing. Type 7 is still stored, so
// the following 0 counts as a change and sends the stop.
TEST_F(DungeonTest, SetBgmSendsOneRequestPerChange) {
  game->SetBgm(1);
  game->SetBgm(1);
  game->SetBgm(3);
  game->SetBgm(7);  // nothing audible, but the type is kept
  game->SetBgm(0);
  game->SetBgm(0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"bgm:BGM108", "bgm:BGM902", "stop:"}));
  EXPECT_EQ(game->musicType, 0);
}

TEST_F(DungeonTest, RestoreMakesTheFirstRecordAndReadsItBack) {
  game->state = 2;
  EXPECT_EQ(game->Update(), 11);
  const MGSCORERECORD* r = MgRecord_Find(7, 0);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r->best[i], 0);
  EXPECT_EQ(r->saved[0], 1);
  EXPECT_EQ(r->saved[1], 0);
  EXPECT_EQ(game->stageFlags[0], 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"bgm:BGM108", "voice:DUN_S20029"}));

  // The change is made on a copy and written back, then read by a new game object, so the values
  // can only have come from the record.
  MGSCORERECORD kept = *r;
  kept.best[0] = 15;
  kept.best[3] = 2;
  kept.saved[1] = 1;
  ASSERT_GE(MgRecord_Write(7, kept), 0);
  auto second = std::make_unique<CMiniGameGhostBusters>();
  second->state = 2;
  second->Update();
  EXPECT_EQ(second->training[0], 15);
  EXPECT_EQ(second->training[3], 2);
  EXPECT_EQ(second->stageFlags[1], 1);
}

// The escape count is looked at first and goes down by one, even with the boss beaten and progress
// at 100. After that a beaten boss leads to the clear, and progress of 100 to the lead-in.
TEST_F(DungeonTest, StepSixteenHasFourOutcomes) {
  struct Case {
    int32_t escape, progress;
    uint8_t lastBoss;
    int32_t next, escapeAfter;
  };
  const Case cases[] = {
      {1, 0, 0, 11, 0},     // an escape item: out of the dungeon
      {0, 99, 0, 17, 0},    // cards
      {0, 100, 0, 33, 0},   // the last boss's lead-in
      {0, 140, 1, 36, 0},   // the boss beaten: the clear
      {2, 100, 1, 11, 1},
  };
  for (const Case& c : cases) {
    game->state = 16;
    game->fighters[1].escape = c.escape;
    game->walk.progress = c.progress;
    game->lastBoss = c.lastBoss;
    EXPECT_EQ(game->Update(), c.next) << c.escape << " " << c.progress << " " << int(c.lastBoss);
    EXPECT_EQ(game->fighters[1].escape, c.escapeAfter);
  }
}

TEST_F(DungeonTest, TheLeadInWaits120Frames) {
  game->state = 33;
  EXPECT_EQ(game->Update(), 34);
  EXPECT_EQ(sounds, (std::vector<std::string>{"se:SE_756"}));
  // The limit of 500 keeps a state that never ends from hanging the test. The update that changes
  // the state is not counted.
  int frames = 0;
  while (game->Update() == 34 && frames < 500) ++frames;
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(game->state, 35);
  EXPECT_EQ(game->Update(), 29);
}

TEST_F(DungeonTest, ClearPicksOneOfTwoLinesThenWaitsForItsTweens) {
  for (uint32_t pick : {0u, 1u}) {
    sounds.clear();
    // The hook fixes the pick, so both voice lines are reached without relying on chance.
    MgRandom_SetHook([pick](uint32_t, bool) { return pick; });
    game->state = 36;
    EXPECT_EQ(game->Update(), 37);
    EXPECT_EQ(sounds.back(), pick == 0 ? "voice:DUN_S20085" : "voice:DUN_S20086");
    int frames = 0;
    while (game->Update() == 37 && frames < 500) ++frames;
    EXPECT_EQ(game->state, 38);
    EXPECT_EQ(frames, 250) << "the clear animation's wait";
  }
  MgRandom_SetHook(nullptr);
  // State 30 branches on lastBoss: back to step 16 after the boss, otherwise on to 22.
  game->state = 30;
  game->lastBoss = 1;
  EXPECT_EQ(game->Update(), 16);
  game->state = 30;
  game->lastBoss = 0;
  EXPECT_EQ(game->Update(), 22);
}

// The press must come while the panel is open, so a release left over from an earlier click cannot
// close it. Where the button is released does not matter.
TEST_F(DungeonTest, TheTalkPanelClosesOnAReleaseAfterAPress) {
  game->state = 21;
  game->OnButton(0, 10, 10);
  EXPECT_EQ(game->state, 21) << "a release alone";
  game->OnButton(1, 10, 10);
  EXPECT_EQ(game->state, 21);
  game->OnButton(0, 300, 600);
  EXPECT_EQ(game->state, 22);
}

}  // namespace
