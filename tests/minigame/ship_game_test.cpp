// The ship game on the board (software device, plain pictures): a stage chosen, confirmed, run to
// its goal, paid, recorded and its successor unlocked; the pause dialog's yes paying nothing; a
// goal below the start; hits in table order; attack mode against an attack-only object; an
// attack pickup taken while slow; what clearing the last stages unlocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board_fixture.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "minigame/ship_game.h"
#include "minigame/ship_layout.h"
#include "platform/input.h"
#include "vm/variables.h"
#include "vm/system_data.h"

namespace {

constexpr int32_t kRewardSlot = 902;

// Stage 1: a coin of 40 on the ship's path; stage 2: nothing, its successor missing.
constexpr const char* kData =
    "[coin]\ntype = 1\nscore = 40\n"
    "[plus]\ntype = 2\nscore = 5\n"
    "[minus]\ntype = 3\nscore = -10\n"
    "[slow]\ntype = 4\neffect = 2, 500\n"
    "[attack]\ntype = 5\neffect = 1, 500\n"
    "[guarded]\ntype = 6\nscore = 7\nattrib = 1\n"
    "[STAGE01]\nstageno = 1\nfieldsize = 360, 2000\nstartpoint = 180, 1000\ngoalline = 0, 900\n"
    "obj = coin, 180, 950\n"
    "[STAGE02]\nstageno = 2\nfieldsize = 360, 2000\nstartpoint = 180, 1000\ngoalline = 0, 990\n"
    "[STAGE07]\nstageno = 7\nfieldsize = 360, 2000\nstartpoint = 180, 1000\ngoalline = 0, 995\n";

// The data text with more sections after it.
std::string DataWith(const std::string& more) {
  std::string text = kData;
  text.append(more);
  return text;
}

class ShipGame : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    StartGraphics();
    for (const char* image : {"mg06_bg", "mg06_ss_bg", "mg06_int_base"}) WriteImage(image, 360, 640, 0xFF204060u);
    for (int s = 1; s <= 4; ++s)
      WriteImage("mg06_file" + std::to_string(s), ship_layout::kSheetWidth[s], ship_layout::kSheetHeight[s],
                 0xFF808080u);
    Write("mg06_ini.txt", std::string(kData));
    MgRecord_Clear();
    PlatInput_ResetHeadless();
    MiniGame_StartWithResult(6, 2, 0, kRewardSlot, 903, 1900, 1);
    RewardMultipliers[6] = 100;
    Int64Slots[kRewardSlot] = 0;
    MgRandom_SetHook([](uint32_t, bool) { return 1u; });
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    if (game_.state != 0) game_.End();
    game_.state = 0;
    MgRecord_Clear();
    Int64Slots[kRewardSlot] = 0;
    BoardTest::TearDown();
  }
  bool Start() {
    game_.param = 2;
    game_.stage = 1;
    return game_.Start();
  }
  bool RunTo(int32_t state, int n) {
    for (int i = 0; i < n; ++i) {
      if (game_.state == state) return true;
      game_.Update();
    }
    return game_.state == state;
  }
  void Click(int32_t x, int32_t y) {
    game_.OnMouseMove(x, y);
    game_.OnClick(1, x, y);
    game_.OnClick(0, x, y);
  }
  // From the stage select into play of stage n.
  void Play(int32_t n) {
    ASSERT_TRUE(RunTo(4, 5));
    Click(100, ship_layout::kRowTop[n] + 20);
    ASSERT_EQ(game_.state, 6);
    ASSERT_EQ(game_.stage, n);
    ASSERT_TRUE(RunTo(7, 2));
    Click(120, 330);  // yes
    ASSERT_TRUE(RunTo(10, 70));
  }
  // A stage of the test's own text with these objects at the given world positions around the
  // start (180, 1000); the goal far away.
  void OwnStage(const std::string& objects) {
    Write("mg06_ini.txt",
          DataWith("[STAGE03]\nfieldsize = 360, 2000\nstartpoint = 180, 1000\ngoalline = 0, 100\n" + objects));
    game_.unlocked[2] = 1;
    game_.available[2] = 1;
  }

  CMiniGameShipCrush game_;
};

TEST_F(ShipGame, AStageRunsToItsGoalIsPaidRecordedAndUnlocksTheNext) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(game_.available[0] + game_.available[1] + game_.available[6], 3);
  EXPECT_EQ(game_.available[2], 0);
  EXPECT_EQ(game_.unlocked[0], 1);
  EXPECT_EQ(game_.unlocked[1], 0);
  ASSERT_TRUE(RunTo(4, 5));
  Click(100, ship_layout::kRowTop[2] + 20);
  EXPECT_EQ(game_.state, 4) << "a locked row takes no click";
  Play(1);
  ASSERT_TRUE(RunTo(14, 200));
  EXPECT_EQ(game_.score, 40) << "the coin on the way";
  ASSERT_TRUE(RunTo(18, 200));
  EXPECT_EQ(Int64Slots[kRewardSlot], 4000) << "40 points at the ship game's factor 100";
  EXPECT_EQ(game_.bestScore, 40);
  const MGSCORERECORD* r = MgRecord_Find(kShipOwner, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->best[0], 40);
  game_.OnKey(0x26);  // an arrow goes on
  ASSERT_TRUE(RunTo(4, 5));
  EXPECT_EQ(game_.unlocked[1], 1);
  EXPECT_EQ(r->saved[1], 1);

  // Stage 2's successor is missing: nothing more opens. Its goal lies just above the start.
  Play(2);
  ASSERT_TRUE(RunTo(18, 300));
  game_.OnClick(1, 5, 5);
  game_.OnClick(0, 5, 5);
  ASSERT_TRUE(RunTo(4, 5));
  EXPECT_EQ(game_.unlocked[2], 0);

  // A second start takes the unlocks and the best score from the record.
  game_.End();
  game_.state = 0;
  ASSERT_TRUE(Start());
  EXPECT_EQ(game_.unlocked[1], 1);
  EXPECT_EQ(game_.bestScore, 40);
}

TEST_F(ShipGame, ClearingStageSevenUnlocksNothing) {
  int32_t flags[8] = {1, 0, 0, 0, 0, 0, 1, 0};
  MgRecord_SaveData(kShipOwner, flags, 8);
  ASSERT_TRUE(Start());
  Play(7);
  ASSERT_TRUE(RunTo(18, 300));
  Click(5, 5);
  ASSERT_TRUE(RunTo(4, 5));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game_.unlocked[i], flags[i]) << i;
}

TEST_F(ShipGame, ThePauseDialogsYesLeavesWithoutScoreOrReward) {
  ASSERT_TRUE(Start());
  Play(1);
  for (int i = 0; i < 10; ++i) game_.Update();
  Click(30, 30);  // back
  ASSERT_TRUE(RunTo(12, 2));
  const int32_t y = game_.view.shipY;
  game_.Update();
  EXPECT_EQ(game_.view.shipY, y) << "nothing moves under the dialog";
  Click(230, 330);  // no: play resumes
  EXPECT_EQ(game_.state, 10);
  Click(30, 30);
  ASSERT_TRUE(RunTo(12, 2));
  Click(120, 330);  // yes
  ASSERT_TRUE(RunTo(4, 5));
  EXPECT_EQ(Int64Slots[kRewardSlot], 0);
  EXPECT_EQ(MgRecord_Find(kShipOwner, 0), nullptr);
  EXPECT_EQ(game_.objects[0], nullptr) << "the stage's objects are gone";
}

TEST_F(ShipGame, AGoalBelowTheStartEndsTheStageInTheFirstUpdate) {
  ASSERT_TRUE(Start());
  OwnStage("");
  Write("mg06_ini.txt", DataWith("[STAGE03]\nstartpoint = 180, 1000\ngoalline = 0, 1500\n"));
  Play(3);
  EXPECT_EQ(game_.state, 10);
  game_.Update();
  EXPECT_EQ(game_.state, 14) << "the goal at once";
  EXPECT_EQ(game_.score, 0);
}

TEST_F(ShipGame, HitsCountInTableOrderAndAttackModeReachesGuardedObjects) {
  ASSERT_TRUE(Start());
  // Both touched in the first update: +5 then -10 leaves 0 (the other way round it would be 5).
  OwnStage("obj = plus, 180, 1000\nobj = minus, 180, 1000\n");
  Play(3);
  game_.Update();
  EXPECT_EQ(game_.score, 0);
  EXPECT_EQ(game_.objects[0]->life, SHIPLIFE_HIT);
  EXPECT_EQ(game_.objects[1]->life, SHIPLIFE_HIT);

  // A guarded object is passed outside attack mode and hit in it.
  game_.End();
  game_.state = 0;
  ASSERT_TRUE(Start());
  OwnStage("obj = guarded, 180, 1000\nobj = slow, 180, 800\nobj = attack, 180, 700\nobj = guarded, 180, 600\n");
  Play(3);
  game_.Update();
  EXPECT_EQ(game_.objects[0]->life, SHIPLIFE_LIVE) << "passed through";
  EXPECT_EQ(game_.score, 0);
  // Up the path: the slow pickup first, then the attack pickup while slow.
  while (game_.state == 10 && game_.objects[2]->life == SHIPLIFE_LIVE) game_.Update();
  EXPECT_NE(game_.objects[1]->life, SHIPLIFE_LIVE);
  EXPECT_EQ(game_.effect, SHIPEFFECT_ATTACK);
  EXPECT_TRUE(game_.slowShown) << "the slow picture stays with an attack pickup";
  EXPECT_GT(game_.cutInFrame, 0);
  while (game_.state == 10 && game_.objects[3]->life == SHIPLIFE_LIVE) game_.Update();
  EXPECT_EQ(game_.objects[3]->life, SHIPLIFE_HIT) << "hit in attack mode";
  EXPECT_EQ(game_.score, 7);
}

TEST_F(ShipGame, TheShipGoesNoLowerThanItsLimitAndTheArrowKeysSteer) {
  ASSERT_TRUE(Start());
  Play(1);
  PlatHeadless_Key(0x28, true);  // down held
  for (int i = 0; i < 80; ++i) game_.Update();
  EXPECT_EQ(game_.view.offsetY, kShipOffsetLimit);
  const int32_t camera = game_.view.cameraY;
  game_.Update();
  EXPECT_EQ(game_.view.cameraY, camera - 1) << "the view still scrolls up";
  PlatHeadless_Key(0x28, false);
  PlatHeadless_Key(0x25, true);  // left
  game_.Update();
  EXPECT_EQ(game_.view.offsetX, -2);
  PlatHeadless_Key(0x25, false);
}

}  // namespace
