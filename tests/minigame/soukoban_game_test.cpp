// The box-pushing game's rules and state machine on small drawn stages, without a board: walking,
// pushing, delivery, smashing, the countdown, stage stepping, the hit test and the input rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigame/minigame.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"
#include "minigame/soukoban_game.h"
#include "vm/variables.h"
#include "vm/system_data.h"
#include "support/game_folder.h"

namespace {

// Drawn test stages. Smash allowance 2 for every extra value.
const char* const kStages =
    // A corridor: the character at (1,1), a cargo at (2,1), an exit two cells on.
    "[STAGE01]\n"
    "map = 3,3,3,3,3,3\n"
    "map = 3,2,2,2,2,6\n"
    "map = 3,3,3,3,3,3\n"
    "chara = 1, 1\ncargo = 3, 1\ncargo = 1, 2\n"
    "smashremain = 2,2,2,2,2,2,2\ntimeremain = 9\ncargopoint = 10\ntimepoint = 3\nclearpoint = 50\n"
    // Pushes that cannot go: behind the cargo at (2,1) lies what (3,1) holds.
    "[STAGE11]\nmap = 3,3,3,3,3\nmap = 3,2,2,3,3\nmap = 3,3,3,3,3\nchara = 1,1\ncargo = 2,1\n"
    "smashremain = 2,2,2,2,2,2,2\ntimeremain = 9\n"
    "[STAGE12]\nmap = 3,3,3,3,3\nmap = 3,2,2,4,3\nmap = 3,3,3,3,3\nchara = 1,1\ncargo = 2,1\ntimeremain = 9\n"
    "[STAGE13]\nmap = 3,3,3,3,3\nmap = 3,2,2,5,3\nmap = 3,3,3,3,3\nchara = 1,1\ncargo = 2,1\ntimeremain = 9\n"
    "[STAGE14]\nmap = 3,3,3,3,1\nmap = 3,2,2,1,1\nmap = 3,3,3,3,1\nchara = 1,1\ncargo = 2,1\ntimeremain = 9\n"
    "[STAGE15]\nmap = 3,3,3,3,3\nmap = 3,2,2,2,3\nmap = 3,3,3,3,3\nchara = 1,1\ncargo = 2,1\ncargo = 3,1\n"
    "timeremain = 9\n"
    // The character right before a free exit.
    "[STAGE16]\nmap = 3,3,3\nmap = 3,2,6\nmap = 3,3,3\nchara = 1,1\ntimeremain = 9\n"
    // A line of three touching cargos and a corridor to the exit.
    "[STAGE17]\n"
    "map = 3,3,3,3,3,3,3,3,3,3\n"
    "map = 3,2,2,2,2,2,2,2,2,6\n"
    "map = 3,3,3,3,3,3,3,3,3,3\n"
    "chara = 1,1\ncargo = 2,1\ncargo = 3,1\ncargo = 4,1\n"
    "smashremain = 2,2,2,2,2,2,2\ntimeremain = 30\ncargopoint = 7\n"
    // Room to smash a wall with no cargo beside any wall, and an invisible block to break.
    "[STAGE18]\n"
    "map = 3,3,3,3,3,3\n"
    "map = 3,2,2,2,5,3\n"
    "map = 3,2,2,2,2,3\n"
    "map = 3,3,3,3,3,3\n"
    "chara = 1,1\ncargo = 2,2\n"
    "smashremain = 2,2,2,2,2,2,2\ntimeremain = 30\n"
    // Time limits.
    "[STAGE20]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\ntimeremain = 0\n"
    "[STAGE21]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\ntimeremain = 2\n";

class SoukobanGame : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    Write(kSoukobanDataFile, kStages);
    StartDataFiles();
    MgRandom_SetHook([](uint32_t, bool) { return 1u; });  // no push voice, first choices
    game = std::make_unique<CMiniGameSoukoban>();
    game->param = 1;
    game->extra = 1;
  }
  void TearDown() override {
    game.reset();
    MgTween_ClearAll();
    MgRandom_SetHook(nullptr);
    GameFolder::TearDown();
  }

  // Loads stage n straight into play.
  void Play(int32_t n) {
    ASSERT_TRUE(game->SelectStage(n)) << n;
    game->state = SKB_PLAY;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) game->Update();
  }
  // Frames until the state is s (at most max); -1 when it never came.
  int RunUntil(int32_t s, int max = 1000) {
    for (int i = 1; i <= max; ++i) {
      game->Update();
      if (game->state == s) return i;
    }
    return -1;
  }

  std::unique_ptr<CMiniGameSoukoban> game;
};

TEST_F(SoukobanGame, PushesDeliverAtTheEndOfTheirThirtyFrames) {
  Play(1);
  EXPECT_EQ(game->cargoStart, 2);
  // A walk of 10 frames, then two pushes.
  game->Move(kSoukobanRight);
  EXPECT_EQ(game->state, SKB_WALK);
  Run(9);
  EXPECT_EQ(game->charX, 1);
  Run(1);
  EXPECT_EQ(game->state, SKB_PLAY);
  EXPECT_EQ(game->charX, 2);

  game->Move(kSoukobanRight);
  EXPECT_EQ(game->state, SKB_PUSH_BEGIN);
  Run(29);
  EXPECT_EQ(game->state, SKB_PUSH_MOTION);
  EXPECT_EQ(game->cargos[0].x, 3);
  Run(1);
  EXPECT_EQ(game->state, SKB_PLAY);
  EXPECT_EQ(game->cargos[0].x, 4);
  EXPECT_EQ(game->charX, 3);

  game->Move(kSoukobanRight);
  Run(29);
  EXPECT_EQ(game->cargos[0].state, 1);
  Run(1);
  EXPECT_EQ(game->state, SKB_DELIVERY);
  EXPECT_EQ(game->cargos[0].state, 2);
  Run(1);
  EXPECT_EQ(game->state, SKB_PLAY) << "one cargo is left";
  EXPECT_EQ(game->cargos[0].state, 0);
  EXPECT_EQ(game->cargoRemaining, 1);
  EXPECT_EQ(game->stageData.cargoScore, 10);
  // The countdown ran through the walk and the pushes: 70 frames.
  EXPECT_EQ(game->timeLeft, 8);
  EXPECT_EQ(game->frameCounter, 10);
}

TEST_F(SoukobanGame, BlockedPushesMoveNothing) {
  const struct {
    int32_t stage;
    const char* what;
  } cases[] = {{11, "wall"}, {12, "block"}, {13, "invisible block"}, {14, "outside"}, {15, "another cargo"}};
  for (const auto& c : cases) {
    Play(c.stage);
    game->Move(kSoukobanRight);
    EXPECT_EQ(game->state, SKB_PLAY) << c.what;
    EXPECT_FALSE(game->cargoMotion.active) << c.what;
    EXPECT_FALSE(game->charMotion.active) << c.what;
    Run(40);
    EXPECT_EQ(game->charX, 1) << c.what;
    EXPECT_EQ(game->cargos[0].x, 2) << c.what;
    EXPECT_EQ(game->facing, kSoukobanRight) << c.what;
  }
  // A free exit turns the character but never takes it in.
  Play(16);
  game->Move(kSoukobanUp);
  game->Move(kSoukobanRight);
  EXPECT_EQ(game->state, SKB_PLAY);
  Run(20);
  EXPECT_EQ(game->charX, 1);
  EXPECT_EQ(game->facing, kSoukobanRight);
}

TEST_F(SoukobanGame, KickedLineSlidesTogetherAndIsDeliveredOneAfterTheOther) {
  Play(17);
  ASSERT_EQ(game->smashesLeft, 2);
  game->ToggleMoveMode();
  ASSERT_EQ(game->moveMode, 1);
  game->SmashMove(kSoukobanRight);
  EXPECT_EQ(game->state, SKB_CUTIN_BEGIN);
  EXPECT_EQ(game->smashesLeft, 1);
  EXPECT_EQ(game->returnState, SKB_SLIDE_BEGIN);
  // One motion of 10 frames for all three, the front cargo's move first.
  ASSERT_EQ(game->cargoMotion.count, 3);
  EXPECT_EQ(game->cargoMotion.moves[0].key, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(game->cargoMotion.moves[i].cellX - static_cast<int32_t>(game->cargoMotion.moves[i].startX) / 32, 5);
    EXPECT_EQ(game->cargoMotion.moves[i].duration, 10);
  }
  const int32_t timeBefore = game->timeLeft;
  const int cutIn = RunUntil(SKB_SLIDE_MOTION);
  EXPECT_GE(cutIn, 60);
  EXPECT_EQ(game->timeLeft, timeBefore) << "the countdown stops during the cut-in";
  ASSERT_EQ(RunUntil(SKB_SLIDE_DELIVERY, 20), 9) << "the first frame ran with the cut-in's end";
  EXPECT_EQ(game->cargos[2].x, 9);
  EXPECT_EQ(game->cargos[2].state, 2);
  EXPECT_EQ(game->cargos[1].x, 8);
  EXPECT_EQ(game->cargos[0].x, 7);
  // The two behind advance a cell at a time and are delivered in turn.
  int deliveries = 1;
  int32_t last = game->state;
  for (int i = 0; i < 200 && game->state != SKB_BANNER_CLEAR; ++i) {
    game->Update();
    if (game->state == SKB_SLIDE_DELIVERY && last != SKB_SLIDE_DELIVERY) ++deliveries;
    last = game->state;
  }
  EXPECT_EQ(game->state, SKB_BANNER_CLEAR);
  EXPECT_EQ(deliveries, 3);
  EXPECT_EQ(game->cargoRemaining, 0);
  EXPECT_EQ(game->stageData.cargoScore, 21);
}

TEST_F(SoukobanGame, SmashesOnWallsBlocksAndNothing) {
  Play(18);
  game->moveMode = 1;
  // A wall with no cargo beside any wall: the smash is spent, the cut-in shows, play goes on.
  game->SmashMove(kSoukobanUp);
  EXPECT_EQ(game->state, SKB_CUTIN_BEGIN);
  EXPECT_EQ(game->smashesLeft, 1);
  EXPECT_EQ(game->cargoMotion.count, 0);
  EXPECT_GT(RunUntil(SKB_PLAY), 60);
  // Beyond the map: nothing happens, nothing is spent.
  game->charX = 0;
  game->SmashMove(kSoukobanLeft);
  EXPECT_EQ(game->state, SKB_PLAY);
  EXPECT_EQ(game->smashesLeft, 1);
  // An invisible block breaks into floor after the cut-in.
  game->charX = 3;
  game->SmashMove(kSoukobanRight);
  EXPECT_EQ(game->returnState, SKB_BLOCK_BROKEN);
  EXPECT_EQ(game->Cell(4, 1), kSoukobanFloor);
  EXPECT_EQ(game->smashesLeft, 0);
  EXPECT_GT(RunUntil(SKB_PLAY), 60);
  // No smash left: the smash move is a plain move, and the mode button does nothing.
  game->ToggleMoveMode();
  EXPECT_EQ(game->moveMode, 1);
  game->SmashMove(kSoukobanRight);
  EXPECT_EQ(game->state, SKB_WALK);
  EXPECT_EQ(game->HitTest(240, 600), 0);
}

TEST_F(SoukobanGame, KnockThroughAndShock) {
  Write(kSoukobanDataFile,
        "[STAGE01]\nmap = 3,3,3,3,3,3,3\nmap = 3,2,2,2,2,2,3\nmap = 3,2,2,4,2,2,3\nmap = 3,2,2,2,2,2,3\n"
        "map = 3,3,3,3,3,3,3\nchara = 2,2\ncargo = 4,1\ncargo = 4,2\ncargo = 2,1\ncargo = 5,1\n"
        "smashremain = 2,2,2,2,2,2,2\ntimeremain = 30\n");
  Play(1);
  game->moveMode = 1;
  // The block at (3,2) stays; the cargo behind it moves on.
  game->SmashMove(kSoukobanRight);
  EXPECT_EQ(game->returnState, SKB_SHOCK_BEGIN);
  ASSERT_GT(RunUntil(SKB_PLAY), 60);
  EXPECT_EQ(game->Cell(3, 2), kSoukobanBlock);
  EXPECT_EQ(game->cargos[1].x, 5);
  EXPECT_EQ(game->cargos[1].y, 2);
  // A shock on the wall above: every cargo under that wall moves down where it can.
  game->charX = 1;
  game->charY = 1;
  game->SmashMove(kSoukobanUp);
  EXPECT_EQ(game->returnState, SKB_SHOCK_BEGIN);
  EXPECT_EQ(game->cargoMotion.count, 2);
  ASSERT_GT(RunUntil(SKB_PLAY), 60);
  EXPECT_EQ(game->cargos[0].y, 2);
  EXPECT_EQ(game->cargos[2].y, 2);
  EXPECT_EQ(game->cargos[3].y, 1) << "the cargo below it stops it";
  EXPECT_EQ(game->smashesLeft, 0);
}

TEST_F(SoukobanGame, TheCountdownEndsAfterTheLimitPlusOneSecond) {
  for (const int32_t limit : {0, 2}) {
    Play(limit == 0 ? 20 : 21);
    const int frames = (limit + 1) * 60;
    Run(frames - 1);
    EXPECT_EQ(game->state, SKB_PLAY) << limit;
    Run(1);
    EXPECT_EQ(game->state, SKB_BANNER_TIMEUP) << limit;
    // The banner, then the result with nothing won.
    EXPECT_EQ(RunUntil(SKB_RESULT, 2000) > 0, true);
    EXPECT_EQ(game->stageData.clearScore, 0);
  }
}

TEST_F(SoukobanGame, StageNumbersWrapAndMissingSectionsAreSkipped) {
  Write(kSoukobanDataFile,
        "[STAGE01]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\n"
        "[STAGE03]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\n"
        "[STAGE05]\nmap = x\n"
        "[STAGE07]\nmapsize = 5, 5\ncargonum = 100\n"
        "[STAGE99]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\n");
  game->stage = 1;
  const struct {
    int32_t from, step, to;
  } cases[] = {{1, 1, 3}, {3, 1, 99}, {99, 1, 1}, {1, -1, 99}, {99, -1, 3}, {4, 0, 3}, {2, 0, 1}};
  for (const auto& c : cases) {
    game->stage = c.from;
    EXPECT_TRUE(game->StepStage(c.step)) << c.from << " " << c.step;
    EXPECT_EQ(game->stage, c.to) << c.from << " " << c.step;
  }
  Write(kSoukobanDataFile, "[OTHER]\n");
  game->stage = 5;
  EXPECT_FALSE(game->StepStage(1));
  EXPECT_EQ(game->stage, 5);
}

TEST_F(SoukobanGame, GeneratedStagePlacesTheCharacterOnFreeFloor) {
  Write(kSoukobanDataFile, "[STAGE01]\nmapsize = 10, 10\ncargonum = 3\ninvisiblenum = 2\ntimeremain = 9\n");
  MgRandom_SetHook(nullptr);
  for (int i = 0; i < 20; ++i) {
    Play(1);
    EXPECT_EQ(game->Cell(game->charX, game->charY), kSoukobanFloor);
    EXPECT_LT(game->FindCargo(game->charX, game->charY), 0);
    EXPECT_EQ(game->cargoStart, 3);
    EXPECT_TRUE(game->exitSide == 1 || game->exitSide == 2 || game->exitSide == 4);
  }
}

TEST_F(SoukobanGame, PlacesOffTheMapAndHugeScores) {
  Write(kSoukobanDataFile,
        "[STAGE01]\nmap = 3,3,3,3\nmap = 3,2,2,6\nmap = 3,3,3,3\nchara = 2147483647, -2147483647\n"
        "cargo = 2,1\ncargo = 500,1\ncargo = 1,-3\ncargopoint = 2147483647\ntimeremain = 5\n");
  Play(1);
  EXPECT_EQ(game->cargoStart, 1) << "the cargos off the map are left out";
  EXPECT_EQ(game->charX, 127);
  EXPECT_EQ(game->charY, 0);
  game->charX = 1;
  game->charY = 1;
  game->Move(kSoukobanRight);
  ASSERT_GT(RunUntil(SKB_BANNER_CLEAR, 100), 0);
  EXPECT_EQ(game->stageData.cargoScore, 2147483647);
}

TEST_F(SoukobanGame, HitTestAreas) {
  Play(1);
  const struct {
    int32_t x, y, area;
  } play[] = {{180, 60, kSoukobanUp},    {20, 300, kSoukobanLeft}, {340, 300, kSoukobanRight},
              {180, 550, kSoukobanDown}, {240, 600, SKB_AREA_MODE}, {50, 600, SKB_AREA_MENU},
              {150, 600, 0},             {180, 20, 0},              {-5, 300, 0},
              {370, 300, 0}};
  for (const auto& c : play) EXPECT_EQ(game->HitTest(c.x, c.y), c.area) << c.x << "," << c.y;
  game->state = SKB_SELECT;
  EXPECT_EQ(game->HitTest(50, 200), SKB_AREA_PREV);
  EXPECT_EQ(game->HitTest(300, 230), SKB_AREA_NEXT);
  EXPECT_EQ(game->HitTest(175, 600), SKB_AREA_START);
  EXPECT_EQ(game->HitTest(180, 300), 0);
  game->state = SKB_RESULT;
  EXPECT_EQ(game->HitTest(250, 460), SKB_AREA_OK);
  EXPECT_EQ(game->HitTest(180, 60), 0);
}

TEST_F(SoukobanGame, InputActsOnlyInPlayAndOnPresses) {
  Play(1);
  game->OnButton(0, 340, 300);  // a release
  EXPECT_EQ(game->state, SKB_PLAY);
  game->OnButton(1, 340, 300);  // a press on the right of the field: a walk
  EXPECT_EQ(game->state, SKB_WALK);
  game->OnKey(0x27);
  game->OnButton(1, 50, 600);   // the menu button during the walk
  game->OnButton(1, 240, 600);  // and the mode button
  EXPECT_EQ(game->state, SKB_WALK);
  EXPECT_EQ(game->moveMode, 0);
  RunUntil(SKB_PLAY);
  EXPECT_EQ(game->charX, 2) << "one cell only";
  // The decide key toggles the mode in play, starts the stage in the select and leaves the result.
  EXPECT_TRUE(game->OnDecide());
  EXPECT_EQ(game->moveMode, 1);
  game->state = SKB_SELECT;
  EXPECT_TRUE(game->OnDecide());
  EXPECT_EQ(game->state, SKB_STAGE_CHOSEN);
  MgTween_ClearAll();
  game->state = SKB_RESULT;
  EXPECT_TRUE(game->OnDecide());
  EXPECT_EQ(game->state, SKB_BACK_TO_SELECT);
  MgTween_ClearAll();
  game->state = SKB_WALK;
  EXPECT_TRUE(game->OnDecide());
  EXPECT_EQ(game->state, SKB_WALK);
  // Giving up in play shows the give-up banner.
  game->state = SKB_PLAY;
  game->OnClick(50, 600);
  EXPECT_EQ(game->state, SKB_BANNER_GIVEUP);
}

TEST_F(SoukobanGame, ClearWinsTheBonusAndTheNextStageFollows) {
  Write(kSoukobanDataFile,
        "[STAGE01]\nmap = 3,3,3,3\nmap = 3,2,2,6\nmap = 3,3,3,3\nchara = 1,1\ncargo = 2,1\n"
        "timeremain = 9\ncargopoint = 10\nclearpoint = 50\ntimepoint = 3\n"
        "[STAGE02]\nmap = 3,3,3\nmap = 3,2,3\nmap = 3,3,3\nchara = 1,1\n");
  game->stage = 1;
  game->state = SKB_SELECT_OPEN;
  game->Update();
  ASSERT_EQ(game->state, SKB_SELECT);
  EXPECT_EQ(game->stage, 1);
  game->DecideStageSelect();
  ASSERT_GT(RunUntil(SKB_PLAY), 60);
  game->OnKey(0x27);
  ASSERT_GT(RunUntil(SKB_BANNER_CLEAR), 0);
  ASSERT_GT(RunUntil(SKB_RESULT, 3000), 0);
  EXPECT_EQ(game->stageData.clearScore, 50);
  EXPECT_EQ(game->stageData.cargoScore, 10);
  game->OnDecide();
  ASSERT_GT(RunUntil(SKB_SELECT), 0);
  EXPECT_EQ(game->stage, 2);
}

TEST_F(SoukobanGame, ResultShowsCappedLinesAndPaysInFull) {
  Write(kSoukobanDataFile,
        "[STAGE01]\nmap = 3,3,3,3\nmap = 3,2,2,6\nmap = 3,3,3,3\nchara = 1,1\ncargo = 2,1\n"
        "timeremain = 9\ncargopoint = 12345\nclearpoint = 70000\ntimepoint = 2000\n");
  // Payments go to 64-bit slot 900 with the type's multiplier of 100.
  const int32_t savedMultiplier = RewardMultipliers[1];
  RewardMultipliers[1] = 100;
  MiniGame_StartWithResult(4, 1, 0, 900, 901, 1900, 1);  // no game of type 4 here: only the targets
  Int64Slots[900] = 0;
  Play(1);
  game->Move(kSoukobanRight);
  ASSERT_GT(RunUntil(SKB_BANNER_CLEAR), 0);
  ASSERT_GT(RunUntil(SKB_RESULT_COUNT, 200), 0);
  EXPECT_EQ(Int64Slots[900], int64_t{100} * (12345 + 70000 + 2000 * 9)) << "paid uncapped";
  // Each line counts up to its value, capped at four digits; the total at five.
  const int32_t lines[4] = {9999, 9999, 9999, 99999};
  for (int line = 0; line < 4; ++line) {
    for (int i = 0; i < 600 && game->phase == line; ++i) game->Update();
    EXPECT_EQ(game->countTarget, lines[line]) << line;
    EXPECT_EQ(game->countDigits, line == 3 ? 5 : 4);
  }
  EXPECT_GT(RunUntil(SKB_RESULT, 2000), 0);
  EXPECT_EQ(game->countShown, 99999);
  RewardMultipliers[1] = savedMultiplier;
  Int64Slots[900] = 0;
}

}  // namespace
