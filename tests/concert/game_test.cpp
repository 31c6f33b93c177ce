// The concert game as the manager runs it, with a fake music clock: start-up and its refusals,
// the carousel and its turning, a round played by clicks on the note frames, the results with
// records and unlocking, the unlock notice and the result menu, pause, and the music that never
// comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "concert_fixture.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "support/game_folder.h"

namespace {

constexpr int32_t kPlayX = 180, kPlayY = 300;

std::string Stage(int n, const std::string& notes, int clear = 1000) {
  char head[96];
  std::snprintf(head, sizeof head, "[STAGE%02d]\nbgmsrc = song%02d, 500\nclearscore = %d\n", n, n, clear);
  return head + notes;
}

class ConcertGame : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    MgRecord_Clear();
    MgTween_ClearAll();
    MgRandom_SetHook([](uint32_t n, bool) { return n > 1 ? 1u : 0u; });
  }
  void TearDown() override {
    if (game.state != 0) game.End();
    MgRandom_SetHook(nullptr);
    MgTween_ClearAll();
    MgRecord_Clear();
    GameFolder::TearDown();
  }
  void Data(const std::string& text) {
    Write("mg05_ini.txt", text);
    StartDataFiles();
  }
  // From Start to the selection screen.
  void ToSelection(int32_t partner = 1) {
    game.param = partner;
    game.stage = 1;
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.state, 1);
    ASSERT_TRUE(game.UpdateUntil(5));
  }
  // The start button, then the stage's load and curtain up to the play state.
  void ToPlay() {
    game.Click(170, 600);
    ASSERT_EQ(game.state, 7);
    ASSERT_TRUE(game.UpdateUntil(10));
  }
  // One update at music frame f, with the clicks given before it.
  void At(int32_t f) {
    game.clock = f;
    game.Update();
  }

  CTestConcert game;
};

TEST_F(ConcertGame, StartRefusesWithoutPartnerStageOrStageOne) {
  Data(Stage(2, ""));
  game.param = 1;
  game.stage = 1;
  EXPECT_FALSE(game.Start());  // no stage 1
  EXPECT_EQ(game.state, 0);
  Data(Stage(1, ""));
  game.param = 0;
  EXPECT_FALSE(game.Start());
  game.param = 4;
  game.stage = 0;
  EXPECT_FALSE(game.Start());
  game.stage = 1;
  EXPECT_TRUE(game.Start());
  EXPECT_EQ(game.lines, std::vector<std::string>{"FOS_S10104"});  // partner 4's greeting
  EXPECT_TRUE(game.Stages().exists[1] && game.Stages().unlocked[1]);
  EXPECT_FALSE(game.Stages().exists[2]);
  game.End();
  EXPECT_EQ(game.state, 0);
}

TEST_F(ConcertGame, CarouselRepeatsOpenStagesAndIgnoresArrowsWhileTurning) {
  Data(Stage(1, "") + Stage(2, "") + Stage(3, "") + Stage(4, ""));
  MgRecord_AddScore(3, 3, 0);  // stage 3 unlocked, 2 and 4 locked
  ToSelection();
  const int32_t first[7] = {3, 1, 3, 1, 3, 1, 3};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(game.Carousel(i), first[i]) << i;
  game.OnArrowKey(0x27);
  EXPECT_EQ(game.state, 6);
  EXPECT_EQ(game.stage, 3);
  game.OnArrowKey(0x27);  // still turning
  game.OnArrowKey(0x25);
  game.Click(270, 460);   // the right arrow
  EXPECT_EQ(game.stage, 3);
  ASSERT_TRUE(game.UpdateUntil(5));
  EXPECT_EQ(game.Carousel(3), 3);
  game.OnArrowKey(0x26);  // up: nothing
  EXPECT_EQ(game.state, 5);
  game.Click(80, 460);  // the left arrow
  EXPECT_EQ(game.state, 6);
  EXPECT_EQ(game.stage, 1);
  ASSERT_TRUE(game.UpdateUntil(5));
  // A press on one arrow released over the other does nothing.
  game.OnClick(1, 80, 460);
  game.OnClick(0, 270, 460);
  EXPECT_EQ(game.state, 5);
}

TEST_F(ConcertGame, RoundOfClicksOnTheBeatScoresCombosAndUnlocks) {
  // Twenty taps 30 frames apart from frame 60, then a long note from frame 660 to 720, then two
  // taps 5 frames apart.
  std::string notes;
  for (int i = 0; i < 20; ++i) notes += "note = " + std::to_string(1000 + 500 * i) + ", 0\n";
  notes += "note = 11000, 1000\nnote = 13000, 0\nnote = 13083, 0\n";
  Data(Stage(1, notes, 20000) + Stage(2, "note = 1000, 0\n"));
  ToSelection();
  EXPECT_EQ(game.lines.size(), 1u);
  ToPlay();
  ASSERT_EQ(game.Chart().noteCount, 23);
  EXPECT_EQ(game.lines.size(), 2u);  // the stage-start line
  EXPECT_EQ(game.lines[1].substr(0, 9), "BEL_S1009");

  std::vector<int32_t> taps;
  for (int i = 0; i < 20; ++i) taps.push_back(60 + 30 * i);
  int dancerLinesAt19 = -1;
  for (int32_t f = -60; f <= 900; ++f) {
    if (std::find(taps.begin(), taps.end(), f) != taps.end()) game.Click(kPlayX, kPlayY);
    if (f == 661) game.OnClick(1, kPlayX, kPlayY);   // 1 late: pending 1000
    if (f == 716) game.OnClick(0, kPlayX, kPlayY);   // 4 early: 500
    if (f == 778 || f == 783) game.Click(kPlayX, kPlayY);  // each click takes one of the pair
    At(f);
    if (f == 60 + 30 * 18) dancerLinesAt19 = game.DancerLines();
    if (f == 60 + 30 * 19) {
      EXPECT_EQ(game.Score().combo, 20);
      EXPECT_EQ(dancerLinesAt19, 0);
      EXPECT_EQ(game.DancerLines(), 1) << "a dancer speaks at combo 20";
    }
    if (f == 715) {
      EXPECT_EQ(game.Score().score, 20000);
    }
    if (f == 716) {
      EXPECT_EQ(game.Score().score, 22250);
    }
  }
  EXPECT_EQ(game.Score().score, 24250);
  EXPECT_EQ(game.Score().combo, 23);
  EXPECT_EQ(game.Score().longestCombo, 23);
  for (int i = 0; i < 23; ++i) EXPECT_TRUE(game.Chart().notes[i].flags & CONCERTNOTE_FINISHED) << i;

  // The song ends: curtain, results.
  game.playing = false;
  game.Update();
  EXPECT_EQ(game.state, 13);
  game.lines.clear();
  game.Update();
  EXPECT_EQ(game.lines, std::vector<std::string>{"BEL_S10103"});  // full combo
  ASSERT_TRUE(game.UpdateUntil(15, 40));
  EXPECT_EQ(game.Score().counts[0], 22);  // grade 5
  EXPECT_EQ(game.Score().counts[1], 1);   // the long note's release graded 4
  EXPECT_TRUE(game.Result().cleared);
  EXPECT_TRUE(game.Result().fullCombo);
  EXPECT_TRUE(game.Result().newRecord);
  EXPECT_TRUE(game.Result().newlyUnlocked);
  const MGSCORERECORD* one = MgRecord_Find(3, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->best[0], 24250);
  EXPECT_EQ(one->game[6] + one->game[7] + one->game[8], 3);
  ASSERT_NE(MgRecord_Find(3, 2), nullptr);

  // Count-up, then the unlock notice; a click takes it away and the menu shows "next".
  ASSERT_TRUE(game.UpdateUntil(21, 400));
  EXPECT_NE(std::find(game.lines.begin(), game.lines.end(), "BEL_S10104"), game.lines.end());  // new record
  ASSERT_TRUE(game.UpdateUntil(22, 40));
  game.Click(100, 100);
  EXPECT_EQ(game.state, 23);
  ASSERT_TRUE(game.UpdateUntil(16, 40));
  game.Click(100, 590);  // next stage
  EXPECT_EQ(game.state, 17);
  EXPECT_EQ(game.Choice(), CONCERTCHOICE_NEXT);
  ASSERT_TRUE(game.UpdateUntil(7, 40));
  EXPECT_EQ(game.stage, 2);
  EXPECT_EQ(game.Score().score, 0);
  EXPECT_EQ(game.Score().pendingNote, -1);
  game.clock = -60;
  game.playing = true;
  ASSERT_TRUE(game.UpdateUntil(10, 40));
  EXPECT_EQ(game.Chart().noteCount, 1);
}

TEST_F(ConcertGame, MissesBreakTheComboAndAFailedRoundGoesBackToSelection) {
  Data(Stage(1, "note = 1000, 0\nnote = 1500, 0\nnote = 2000, 1000\n", 5000));
  MgRecord_AddScore(3, 1, 9000);  // a better score stands: no new record
  ToSelection();
  ToPlay();
  for (int32_t f = -60; f <= 400; ++f) {
    if (f == 60) game.Click(kPlayX, kPlayY);
    if (f == 120) game.OnClick(1, kPlayX, kPlayY);  // the long note pressed, never released
    At(f);
    if (f == 60) {
      EXPECT_EQ(game.Score().combo, 1);
    }
    if (f == 101) {
      EXPECT_EQ(game.Score().combo, 0) << "the second note missed";
    }
  }
  EXPECT_EQ(game.Score().score, 1000);
  EXPECT_EQ(game.Score().longestCombo, 1);
  game.playing = false;
  ASSERT_TRUE(game.UpdateUntil(15, 40));
  EXPECT_FALSE(game.Result().cleared);
  EXPECT_FALSE(game.Result().fullCombo);
  EXPECT_FALSE(game.Result().nextAvailable);
  EXPECT_EQ(game.Score().counts[0], 1);
  EXPECT_EQ(game.Score().counts[5], 2);
  ASSERT_TRUE(game.UpdateUntil(16, 400));
  EXPECT_NE(std::find(game.lines.begin(), game.lines.end(), "BEL_S10102"), game.lines.end());  // failed
  game.Click(100, 590);  // "next" is not offered
  EXPECT_EQ(game.state, 16);
  game.Click(250, 590);  // back to the selection
  ASSERT_TRUE(game.UpdateUntil(5, 80));
  EXPECT_EQ(game.Chart().noteCount, 0);
  const MGSCORERECORD* one = MgRecord_Find(3, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->game[6], 1);
  EXPECT_EQ(one->game[7], 0);
}

TEST_F(ConcertGame, PauseTogglesTheMusicAndQuitEndsTheRound) {
  Data(Stage(1, "note = 1000, 0\n"));
  ToSelection();
  ToPlay();
  At(0);
  game.Click(20, 20);  // the pause button
  EXPECT_EQ(game.state, 11);
  EXPECT_EQ(game.pauseToggles, 1);
  ASSERT_TRUE(game.UpdateUntil(12, 30));
  game.Click(240, 340);  // resume
  EXPECT_EQ(game.state, 10);
  EXPECT_EQ(game.pauseToggles, 2);
  game.Click(20, 20);
  ASSERT_TRUE(game.UpdateUntil(12, 30));
  game.Click(100, 340);  // quit
  EXPECT_EQ(game.pauseToggles, 4);
  EXPECT_EQ(game.state, 3);
  ASSERT_TRUE(game.UpdateUntil(5, 40));
  EXPECT_EQ(MgRecord_Find(3, 1), nullptr);  // nothing recorded
}

TEST_F(ConcertGame, WithoutMusicTheRoundWaitsAndAnEmptyChartIsAFullCombo) {
  Data(Stage(1, "") + "[STAGE02]\n");
  MgRecord_AddScore(3, 2, 0);
  ToSelection();
  game.hasMusic = false;
  game.Click(170, 600);
  ASSERT_TRUE(game.UpdateUntil(9));
  for (int i = 0; i < 100; ++i) game.Update();
  EXPECT_EQ(game.state, 9);
  game.End();

  CTestConcert again;
  again.param = 1;
  again.stage = 1;
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(again.UpdateUntil(5));
  again.Click(170, 600);
  ASSERT_TRUE(again.UpdateUntil(10));
  again.playing = false;
  ASSERT_TRUE(again.UpdateUntil(15, 40));
  EXPECT_TRUE(again.Result().fullCombo);
  EXPECT_EQ(again.Score().score, 0);
  again.End();
}

}  // namespace
