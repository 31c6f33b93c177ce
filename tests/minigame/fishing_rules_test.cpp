// The fishing game's rules: the three readers of its data text, the weights of a cast, the
// bite, the strike window, the reel and the catch. The game runs here without a board or
// sound (every board and sound call then does nothing), driven state by state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "minigame/fishing_game.h"
#include "minigame/fishing_rules.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "vm/variables.h"
#include "vm/system_data.h"
#include "support/game_folder.h"
#include "support/mg_probe_game.h"

namespace {

// Good and malformed lines are mixed on purpose. A place names its fish by section, so reading a
// place also reads each fish section, and a fault there decides whether the fish is kept. The
// expected counts in the reader test depend on these exact lines.
constexpr const char* kText =
    "[COMMON]\n"
    "message = 3, \"\x83\x5E\x83\x43\"\n"           // two characters
    "message = x, dropped\n"                          // no number
    "message = 4\n"                                   // no text
    "message = 5, \"open\n"                           // an open quote
    "message = 6, plain ; a comment\n"
    "[STAGE01]\n"
    "\n"
    "stageno = 1\n"
    "blank = 20, 40\n"
    "nohit = 0\n"
    "fish = AJI, 10\n"
    "fish = MISSING, 5\n"                             // no such section: the line adds nothing
    "fish = \"SABA\", 7\n"
    "fish = AJI\n"                                    // no weight
    "[STAGE02]\n"
    "stageno = 2\n"
    "blank = 5\n"
    "nohit = 100\n"
    "fish = BROKEN, 3\n"
    "fish = AJI, 1\n"
    "[STAGE03]\n"
    "stageno\n"                                       // a known keyword without '='
    "[AJI]\n"
    "fishno = 1\nstart = 50\npower = 2\nweight = 3\nscore = 10\nadjust = 1, -5, 3\n"
    "[SABA]\n"
    "fishno = 2\nstart = 30\npower = 1\nweight = 0\nscore = 20\nadjust = 0, 0, 0, 0, 9, 8\n"
    "[BROKEN]\n"
    "fishno = 9\nscore =\n";

class FishingRules : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    Write("mg03_ini.txt", kText);
    StartDataFiles();
  }
  // The random hook and the tweens are not part of a game object, so they are cleared here to keep
  // one test from affecting the next.
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    MgTween_ClearAll();
    GameFolder::TearDown();
  }
};

TEST_F(FishingRules, ReadersTakeWhatTheTextHolds) {
  auto stage = std::make_unique<FISHINGSTAGE>();
  ASSERT_EQ(Fishing_ReadStage(1, 0, stage.get()), 1);
  EXPECT_EQ(stage->stageno, 1);
  EXPECT_EQ(stage->blankMin, 20);
  EXPECT_EQ(stage->blankMax, 40);
  // Of the four fish lines, AJI with 10 and the quoted SABA with 7 remain.
  ASSERT_EQ(stage->fishCount, 2) << "the missing section and the line without a weight add nothing";
  EXPECT_EQ(stage->fish[0].fishno, 1);
  EXPECT_EQ(stage->fish[0].appear, 10);
  EXPECT_EQ(stage->fish[0].start, 50);
  EXPECT_EQ(stage->fish[0].power, 2);
  EXPECT_EQ(stage->fish[0].weight, 3);
  EXPECT_EQ(stage->fish[0].score, 10);
  EXPECT_EQ(stage->fish[0].adjust[0], 1);
  EXPECT_EQ(stage->fish[0].adjust[1], -5);
  EXPECT_EQ(stage->fish[0].adjust[2], 3);
  EXPECT_EQ(stage->fish[0].adjust[3], 0);
  EXPECT_EQ(stage->fish[1].fishno, 2) << "a quoted section name";
  EXPECT_EQ(stage->fish[1].appear, 7);
  EXPECT_EQ(stage->fish[1].adjust[4], 9) << "five adjusts at most";
  // Entries are packed from the front, so a dropped line leaves no gap between the fish.
  EXPECT_EQ(stage->fish[2].fishno, 0) << "the entry past the count stays empty";

  ASSERT_EQ(Fishing_ReadStage(2, 0, stage.get()), 1);
  EXPECT_EQ(stage->blankMin, 5);
  EXPECT_EQ(stage->blankMax, 0);
  // BROKEN stands first in STAGE02, but its score has no value. AJI therefore takes index 0 with
  // its weight of 1.
  ASSERT_EQ(stage->fishCount, 1) << "a fish whose own read fails is dropped";
  EXPECT_EQ(stage->fish[0].appear, 1);

  // Failures leave the record zero-filled.
  for (int32_t place : {3, 4, 0, 8}) {
    // The marker 77 shows that a failed read clears the record instead of leaving the old one.
    // Place 3 fails on its keyword without an equals sign, the others because the text has no such
    // section.
    stage->stageno = 77;
    EXPECT_EQ(Fishing_ReadStage(place, 0, stage.get()), 0) << place;
    EXPECT_EQ(stage->stageno, 0);
  }
  FISHINGFISH fish{};
  // fishno = 9 is a good line ahead of the bad one, yet it must not stay in the record after the
  // failure.
  EXPECT_EQ(Fishing_ReadFish("BROKEN", &fish), 0);
  EXPECT_EQ(fish.fishno, 0);
  EXPECT_EQ(Fishing_ReadFish("nothing", &fish), 0);

  auto msgs = std::make_unique<FISHINGMESSAGES>();
  ASSERT_EQ(Fishing_ReadMessages(msgs.get()), 1);
  // Only the first and last of the five message lines are kept. The number goes to fishno, and the
  // text loses its quotes or the trailing comment with the space before it.
  ASSERT_EQ(msgs->count, 2);
  EXPECT_EQ(msgs->entries[0].fishno, 3);
  EXPECT_STREQ(msgs->entries[0].text, "\x83\x5E\x83\x43");
  EXPECT_EQ(msgs->entries[1].fishno, 6);
  EXPECT_STREQ(msgs->entries[1].text, "plain");
}

TEST(FishingReaders, MessagesAreCutToWholeCharactersAndCounted) {
  // 70 double-byte characters: the text keeps 63 of them (126 bytes), never half of one.
  std::string body = "message = 1, ";
  for (int i = 0; i < 70; ++i) body += "\x82\xA0";
  body += "\n";
  // With the first line this makes 301 messages, more than the record holds. The surplus is
  // dropped and the parse still succeeds.
  for (int i = 0; i < 300; ++i) body += "message = " + std::to_string(i) + ", a\n";
  auto msgs = std::make_unique<FISHINGMESSAGES>();
  ASSERT_EQ(Fishing_ParseMessages(body.c_str(), msgs.get()), 1);
  EXPECT_EQ(std::strlen(msgs->entries[0].text), 126u);
  EXPECT_EQ(msgs->count, kFishingMessages);
  EXPECT_EQ(Fishing_ParseMessages("message\n", msgs.get()), 0);
  // A message without any value fails the whole parse: the good line after it is not kept, and the
  // count from the previous parse is reset.
  EXPECT_EQ(Fishing_ParseMessages("message =   \nmessage = 1, a\n", msgs.get()), 0);
  EXPECT_EQ(msgs->count, 0);
}

TEST(FishingCast, ChoiceAdjustsTheWeights) {
  FISHINGSTAGE stage{};
  stage.nohit = 100;
  stage.fishCount = 2;
  // The second number is the weight called appear, and the braces hold the adjusts. Choice n uses
  // adjust[n - 1]. The 99 in the fifth place would show up in the weights if it were ever used.
  stage.fish[0] = {1, 10, 0, 0, 1, 0, 0, {1, -5, 3, 4, 99}};
  stage.fish[1] = {2, 20, 0, 0, 1, 0, 0, {0, 7, -1, 0, 99}};
  std::vector<uint32_t> asked;
  MgRandom_SetHook([&](uint32_t n, bool) {
    // The hook notes each range asked for and returns the highest draw, so the results are exact
    // and the number of draws can be checked.
    asked.push_back(n);
    return n - 1;
  });
  FISHINGSTAGE s = stage;
  Fishing_AdjustWeights(&s, 0);
  EXPECT_EQ(s.fish[0].appear, 10);
  EXPECT_EQ(s.fish[1].appear, 20);
  // Choice 0 changes no weight and draws nothing, but the total is still summed: 100 for nothing,
  // then 10 and 20.
  EXPECT_EQ(s.total, 130);
  EXPECT_TRUE(asked.empty());
  // The weights are changed in place, so each choice must start from a fresh copy or the adjusts
  // would pile up.
  s = stage;
  Fishing_AdjustWeights(&s, 2);
  EXPECT_EQ(s.fish[0].appear, 14) << "adjust -5 adds a draw below 5";
  EXPECT_EQ(s.fish[1].appear, 27);
  // Fish 0 becomes 10 + 4 and fish 1 becomes 20 + 7, so the total is 100 + 14 + 27.
  EXPECT_EQ(s.total, 141);
  // Only the negative adjust makes a draw; the positive 7 is added as it is.
  EXPECT_EQ(asked, (std::vector<uint32_t>{5}));
  s = stage;
  Fishing_AdjustWeights(&s, 3);
  EXPECT_EQ(s.fish[1].appear, 20) << "adjust -1 adds a draw below 1: 0";
  s = stage;
  Fishing_AdjustWeights(&s, 4);
  EXPECT_EQ(s.fish[0].appear, 14) << "choice 4 takes adjust 4; adjust 5 is never used";
  // The hook refers to the local list, so it must be gone before the test returns.
  MgRandom_SetHook(nullptr);
}

TEST(FishingCast, TheBiteDrawWalksTheWeights) {
  FISHINGSTAGE stage{};
  stage.nohit = 10;
  stage.fishCount = 2;
  stage.fish[0].appear = 5;
  stage.fish[1].appear = 3;
  // The total is set by hand because the weights are not adjusted here; it must equal 10 + 5 + 3.
  // Draws 0 to 9 then mean nothing, 10 to 14 the first fish and 15 to 17 the second.
  stage.total = 18;
  struct Case {
    uint32_t draw;
    int32_t fish;
  };
  for (const Case c : {Case{0, -1}, Case{9, -1}, Case{10, 0}, Case{14, 0}, Case{15, 1}, Case{17, 1}}) {
    MgRandom_SetHook([&](uint32_t n, bool) {
      EXPECT_EQ(n, 18u);
      return c.draw;
    });
    EXPECT_EQ(Fishing_DrawBite(stage), c.fish) << c.draw;
  }
  // The last hook refers to the loop's own case, which no longer exists, so it is removed before
  // the next draw.
  MgRandom_SetHook(nullptr);
  stage = FISHINGSTAGE{};
  EXPECT_EQ(Fishing_DrawBite(stage), -1) << "an empty place never bites";
}

TEST_F(FishingRules, WithNothingWeightZeroTheFirstFrameAfterTheWaitBites) {
  CMiniGameFishing game;
  game.stage = 1;
  ASSERT_TRUE(game.PrepareCast());
  // nohit 0 plus the weights 10 and 7.
  EXPECT_EQ(game.place.total, 17);
  game.biteWait = 3;
  // The first three calls only count the wait down to 0; the fourth makes the draw, and with
  // nothing at weight 0 it must hit a fish.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(game.CheckBite()) << i;
  EXPECT_EQ(game.biteWait, 0);
  EXPECT_TRUE(game.CheckBite());
  EXPECT_NE(game.hooked.fishno, 0);

  // Through the state machine: the wait drawn from 20 to 40 frames, then the bite.
  MgRandom_SetHook([](uint32_t n, bool) { return n == 20 ? 7u : 0u; });
  // State 16 draws the length of the wait. The range asked for is 40 - 20 = 20, the hook answers
  // 7, and the wait becomes 20 + 7 = 27. The bite draw asks for another range and gets 0, which
  // falls on the first fish.
  game.state = 16;
  game.Update();
  EXPECT_EQ(game.state, 17);
  EXPECT_EQ(game.biteWait, 27);
  int frames = 0;
  while (game.state == 17 && frames < 100) {
    game.Update();
    ++frames;
  }
  // 27 updates use up the wait and the 28th bites.
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(game.state, 18);
  EXPECT_EQ(game.hooked.fishno, 1);
  game.state = 0;
}

TEST(FishingStrike, AFishRunsOutOfTheWindowOrIsStruck) {
  CMiniGameFishing game;
  game.hooked = FISHINGFISH{1, 1, 50, 2, 1, 10, 0, {}};
  game.state = 18;
  game.Update();
  ASSERT_EQ(game.state, 19);
  // The strike window opens with the value taken from the fish: start 50 gives 500.
  EXPECT_EQ(game.fight, 500);
  int frame = 0;
  // The limit of 400 keeps the loop from running forever if the state never changes.
  while (game.state == 19 && frame < 400) {
    game.Update();
    ++frame;
  }
  // After 250 updates the value is 0, and the next update finds it there.
  EXPECT_EQ(frame, 251) << "500 runs out at 2 a frame, checked before each loss";
  EXPECT_EQ(game.state, 22);

  // A slow fish: the window closes after 300 frames.
  game.hooked.power = 0;
  // Going through state 18 again opens a new window. With power 0 the value never falls, so only
  // the frame limit can end it.
  game.state = 18;
  game.Update();
  frame = 0;
  while (game.state == 19 && frame < 400) {
    game.Update();
    ++frame;
  }
  EXPECT_EQ(frame, 300);

  // A press during the wait and a release in the window strike at once.
  game.state = 17;
  // The press is remembered across the change of state, so a player who already holds the button
  // strikes by letting go.
  game.OnClick(1, 100, 300);
  game.state = 18;
  game.Update();
  game.OnClick(0, 100, 300);
  EXPECT_EQ(game.state, 20);
  game.Update();
  EXPECT_EQ(game.state, 21);
  // The fight begins with the same 500 as the strike window.
  EXPECT_EQ(game.fight, 500);
  game.state = 0;
}

// Samples of a circle of radius r around the reel's centre, n steps, either way round.
std::vector<std::pair<int32_t, int32_t>> Circle(double r, int n, bool clockwise) {
  std::vector<std::pair<int32_t, int32_t>> pts;
  // The loop includes n, so the last point repeats the first and the circle closes after n steps.
  for (int i = 0; i <= n; ++i) {
    // Screen y grows downwards, so a growing angle runs clockwise.
    const double a = 2.0 * 3.14159265358979 * i / n * (clockwise ? 1 : -1);
    pts.emplace_back(kFishingReelX + static_cast<int32_t>(std::lround(r * std::cos(a))),
                     kFishingReelY + static_cast<int32_t>(std::lround(r * std::sin(a))));
  }
  return pts;
}

TEST(FishingReel, AFullCircleAddsItsAreaEitherWayRound) {
  for (int32_t weight : {1, 4, 0}) {
    for (bool clockwise : {true, false}) {
      CMiniGameFishing game;
      game.hooked.weight = weight;
      // The 1 resets the track and the coordinates given with it are not taken as a sample.
      game.Crank(1, 0, 0);
      for (const auto& [x, y] : Circle(60.0, 360, clockwise)) game.Crank(0, x, y);
      // Each step adds twice the triangle between two samples and the centre, times 5, divided by
      // the fish's weight. A full circle of radius 60 thus gives about 113097 at weight 1 and a
      // quarter of that at weight 4. A weight of 0 counts as 1. The one percent allows for samples
      // rounded to whole pixels.
      const double expected = 2.0 * 3.14159265358979 * 60.0 * 60.0 * 5.0 / (weight < 1 ? 1 : weight);
      EXPECT_NEAR(game.fight, expected, expected * 0.01) << weight << (clockwise ? " clockwise" : " anticlockwise");
    }
  }
  // A reset starts a new track: the first sample after it adds nothing.
  CMiniGameFishing game;
  game.hooked.weight = 1;
  game.Crank(0, 200, 310);
  game.Crank(1, 0, 0);
  // If the reset had kept the point (200, 310), this sample would already add to the fight.
  game.Crank(0, 185, 330);
  EXPECT_EQ(game.fight, 0);
  game.Crank(0, 205, 310);
  // The two samples lie 20 below and 20 to the right of the centre, at a right angle, so the step
  // adds 2000.
  EXPECT_EQ(game.fight, 20 * 20 * 5);
  // Straight through the centre's vertical the angle is the same function: no jump.
  EXPECT_NEAR(Fishing_CrankAngle(0, 10), 0.0f, 1e-6f);
  // The angle is 0 straight down the screen and half a turn straight up.
  EXPECT_NEAR(Fishing_CrankAngle(0, -10), 3.14159265f, 1e-6f);
  // One pixel beside the vertical at a distance of 1000 is about 0.001 radians, well within the
  // tolerance.
  EXPECT_NEAR(Fishing_CrankAngle(1, 1000), Fishing_CrankAngle(0, 1000), 0.01f);
}

TEST(FishingReel, MovesCrankOnlyInsideTheReelWhileHeld) {
  CMiniGameFishing game;
  game.hooked = FISHINGFISH{1, 1, 50, 0, 1, 10, 0, {}};
  game.state = 21;
  game.OnMouseMove(185, 250);
  game.OnMouseMove(245, 310);
  EXPECT_EQ(game.fight, 0) << "not held";
  // The press is also the first sample, 60 above the centre, so the next move already completes a
  // quarter turn worth 18000.
  game.OnClick(1, 185, 250);
  game.OnMouseMove(245, 310);
  EXPECT_EQ(game.fight, 60 * 60 * 5);
  game.OnMouseMove(185, 400);  // outside the reel: ignored
  // This point is 90 below the centre. It adds nothing and is not stored either: from there the
  // release at (185, 370) would lie on the same line through the centre and cover no area.
  EXPECT_EQ(game.fight, 60 * 60 * 5);
  game.OnClick(0, 185, 370);  // the release cranks from the last sample
  // The release makes a second quarter turn, from (245, 310) to 60 below the centre.
  EXPECT_EQ(game.fight, 2 * 60 * 60 * 5);
  game.state = 0;
}

TEST(FishingReel, TheTopReachedByACrankIsReportedAtTheNextStep) {
  CMiniGameFishing game;
  game.hooked = FISHINGFISH{1, 1, 50, 3, 1, 10, 0, {}};
  game.state = 21;
  game.fight = 9990;
  game.OnClick(1, 185, 250);
  game.OnMouseMove(245, 310);
  // The quarter turn brings 9990 to 27990; the crank does not clamp.
  EXPECT_GT(game.fight, 10000) << "the crank itself reports nothing";
  EXPECT_EQ(game.state, 21);
  game.Update();
  EXPECT_EQ(game.state, 24);
  // The update cuts the value to 10000 and reports the top, and only then takes off the fish's
  // power of 3.
  EXPECT_EQ(game.fight, 10000 - 3) << "clamped, then the fish pulls";
  MgTween_ClearAll();
  game.state = 0;

  int32_t v = 0;
  // The step judges the value before the loss and returns 2 for run out, 1 for the top and 0 for
  // neither. A value of 0 is therefore reported first and then falls to -5.
  EXPECT_EQ(Fishing_StepFightValue(&v, 5), 2);
  EXPECT_EQ(v, -5);
  v = 20000;
  EXPECT_EQ(Fishing_StepFightValue(&v, 5), 1);
  EXPECT_EQ(v, 9995);
  v = 1;
  // The loss is greater than what is left, but the value was still above 0 when it was judged, so
  // this step does not report it.
  EXPECT_EQ(Fishing_StepFightValue(&v, 5), 0);
}

// A catch pays through the mini-game that is running, so these tests start one with a probe in
// slot 3. The test's own fishing object is never started; it only calls Catch.
class FishingCatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MgRecord_Clear();
    ASSERT_TRUE(MgItem_ListCreate());
    // The multiplier table is global, so the old value is kept for the teardown. A fixed 200 makes
    // the pay predictable.
    savedMultiplier_ = RewardMultipliers[3];
    RewardMultipliers[3] = 200;
    Int64Slots[950] = 0;
    probe_ = std::make_unique<CProbeGameSlot>(3, &probe);
    // The probe must be in its slot before this start. The call names slot 950 and variable 1950,
    // where the tests look for the pay and the mark of a catch.
    MiniGame_StartWithResult(3, 1, 0, 950, 951, 1950, 1);
  }
  void TearDown() override {
    // The running game is aborted while the probe is still in its slot; only then is the probe
    // taken out.
    MiniGame_Abort();
    probe_.reset();
    MgItem_ListDelete();
    // The records outlive a test, and catches left in them would spoil the exact counts.
    MgRecord_Clear();
    MgTween_ClearAll();
    RewardMultipliers[3] = savedMultiplier_;
    Int64Slots[950] = 0;
    VarBanks_Set(2, 1950, 0);
  }
  // Declared before probe_, which holds its address, so it is destroyed after it.
  CProbeGame probe;
  std::unique_ptr<CProbeGameSlot> probe_;
  int32_t savedMultiplier_ = 0;
};

TEST_F(FishingCatch, ACatchCountsGivesTheItemOnceAndPays) {
  CMiniGameFishing game;
  game.hooked = FISHINGFISH{7, 1, 50, 2, 1, 30, 0, {}};
  game.Catch();
  const MGCOUNTERRECORD* counters = MgRecord_FindCounters(5);
  ASSERT_NE(counters, nullptr);
  // The counter's index is the fish number itself.
  EXPECT_EQ(counters->counters[7], 1);
  EXPECT_EQ(MgItem_Count(4, 7), 1);
  // The fish's score of 30 times the multiplier of 200 pays 6000.
  EXPECT_EQ(Int64Slots[950], 30 * 200);
  EXPECT_EQ(VarBanks_Get(2)[1950], 1);
  game.Catch();
  EXPECT_EQ(counters->counters[7], 2);
  EXPECT_EQ(MgItem_Count(4, 7), 1) << "the item once";
  // The pay adds up from catch to catch although the item is not given again.
  EXPECT_EQ(Int64Slots[950], 2 * 30 * 200);

  // The requested fish shows its bonus label and pays the same.
  game.messages.count = 1;
  // The current entry names fish 7, the one hooked, which makes it the requested fish. The total
  // then goes from 12000 to 18000, with nothing extra for the request.
  game.messages.current = 0;
  game.messages.entries[0].fishno = 7;
  game.Catch();
  EXPECT_EQ(Int64Slots[950], 3 * 30 * 200);
}

TEST(FishingRing, TurningBackFromTheFirstChoiceWraps) {
  // Without the fifth bait the choices run from 0 to 3, with it from 0 to 4, so both the step back
  // and the step on must wrap at a different end.
  for (int32_t fifth : {0, 1}) {
    CMiniGameFishing game;
    game.fifthChoice = fifth;
    game.state = 4;
    game.OnClick(1, 240, 180);  // the right arrow: back one
    game.OnClick(0, 240, 180);
    EXPECT_EQ(game.choice, fifth ? 4 : 3);
    game.OnClick(1, 60, 180);  // the left arrow: on one
    game.OnClick(0, 60, 180);
    EXPECT_EQ(game.choice, 0);
    game.state = 0;
  }
}

TEST(FishingInput, AReleaseActsOnlyOnTheAreaOfThePress) {
  struct Case {
    int32_t state;
    int32_t px, py, rx, ry;
    // The state after the release; it equals the first one where the click must lead nowhere.
    int32_t nextState;
  };
  const Case cases[] = {
      {4, 100, 530, 100, 530, 9},  // go fishing
      {4, 100, 530, 320, 30, 4},   // pressed on go fishing, released on the book
      {4, 320, 30, 320, 30, 5},    // the book
      {4, 30, 30, 30, 30, 4},      // the back button: only its look and sound
      {10, 60, 300, 60, 300, 11},  // place 1
      {10, 60, 300, 110, 180, 10}, // pressed on place 1, released on place 2
      {10, 30, 30, 30, 30, 3},     // back
      {6, 30, 30, 30, 30, 3},
      {6, 30, 30, 180, 110, 6},    // the up arrow is not there on row 0
  };
  for (const Case& c : cases) {
    // A new game for each case, so no press is carried over into the next one.
    CMiniGameFishing game;
    game.state = c.state;
    game.OnClick(1, c.px, c.py);
    game.OnClick(0, c.rx, c.ry);
    EXPECT_EQ(game.state, c.nextState) << c.state << " " << c.px << "," << c.py << " -> " << c.rx << "," << c.ry;
    if (c.nextState == 11) {
      // Choosing a place also sets the stage, which the other cases do not check.
      EXPECT_EQ(game.stage, 1);
    }
    game.state = 0;
  }
}

TEST(FishingBook, TheWheelScrollsBetweenTheFirstAndLastRows) {
  CMiniGameFishing game;
  game.state = 6;
  game.OnWheel(120);
  // Row 0 is the top, so scrolling up from it changes nothing.
  EXPECT_EQ(game.bookRow, 0);
  // Each notch of 120 moves one row, and 25 of them are more than the 19 steps there are, so the
  // stop at the end is really reached.
  for (int i = 0; i < 25; ++i) game.OnWheel(-120);
  EXPECT_EQ(game.bookRow, 19) << "never beyond the last row, with the down arrow hidden";
  game.OnWheel(120);
  EXPECT_EQ(game.bookRow, 18);
  game.state = 4;
  game.OnWheel(-120);
  EXPECT_EQ(game.bookRow, 18) << "the book's state only";
  // Known cells answer the hit test at the current row; unknown ones do not.
  game.state = 6;
  game.bookRow = 1;
  // The index is the fish number less one. Index 4 opens row 1, so a row holds four fish.
  game.known[4] = 1;  // fish 5: row 1, column 0
  EXPECT_EQ(game.HitTest(40, 100), 18);
  // The cell beside it belongs to a fish not yet known and gives 0, which means no area.
  EXPECT_EQ(game.HitTest(120, 100), 0);
  game.OnClick(1, 40, 100);
  game.OnClick(0, 40, 100);
  EXPECT_EQ(game.state, 7);
  // The detail view gets the fish number 5, not the index 4.
  EXPECT_EQ(game.detailFish, 5);
  game.state = 0;
}

}  // namespace
