// The cleaning game's rules with scripted draws (no graphics: the board ignores changes to
// empty slots), its data text, and its state machine and pointer handling run headless from a
// data text in a game folder.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/sweeper_game.h"
#include "minigame/sweeper_rules.h"
#include "support/game_folder.h"

namespace {

// Draws answered from a list (0 once it is empty); every draw is recorded with its range.
class ScriptedDraws {
 public:
  // The hook captures this, so the object must stay in place while it is installed. It hands back
  // each answer as listed, without reducing it to n, and notes n before looking at the list, so
  // draws that fall back to 0 are recorded too.
  ScriptedDraws() {
    MgRandom_SetHook([this](uint32_t n, bool) {
      asked.push_back(n);
      if (answers.empty()) return 0u;
      const uint32_t a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  // The hook is process-wide and points into this object, so it has to be removed before answers
  // and asked are gone.
  ~ScriptedDraws() { MgRandom_SetHook(nullptr); }
  std::deque<uint32_t> answers;
  std::vector<uint32_t> asked;
};

class Sweeper : public ::testing::Test {
 protected:
  void SetUp() override {
    // The spot table and the tweens are shared by the whole process. Without this reset, layers
    // and used would carry over from the previous test, and Put would start at the wrong slot.
    Sweeper_ClearSpots();
    MgTween_ClearAll();
  }
  void TearDown() override { MgTween_ClearAll(); }

  // A piece of kind on spot s, in the spot's next layer.
  SWEEPERDIRT* Put(int32_t s, int32_t kind, int32_t hitPoints = kSweeperNewHitPoints) {
    // The layer count picks the slot: on spot 0 the first piece gets slots[0] = 117, the second
    // 63, the third 9. Put does not check for a full spot, so a test may place at most three
    // pieces on one.
    SWEEPERSPOT& spot = SweeperSpots[s];
    auto* d = new SWEEPERDIRT();
    d->active = true;
    d->kind = kind;
    d->hitPoints = hitPoints;
    d->spot = &spot;
    d->slot = spot.slots[spot.layers++];
    spot.used = 1;
    // Pieces are stored in call order, and tests depend on that order when they index g.dirt.
    g.dirt[g.dirtCount++] = d;
    return d;
  }

  // The game is declared before draws, so it is destroyed after them, when the scripted hook is
  // already gone.
  CMiniGameSweeper g;
  ScriptedDraws draws;
};

TEST(SweeperSpots, NineRowsOfSixOverlappingRectanglesWithTheirLayerSlots) {
  Sweeper_ClearSpots();
  const SWEEPERSPOT& first = SweeperSpots[0];
  // Columns are 50 apart and rows 41 apart, while a rectangle is 86 wide and 90 high, so
  // neighbours overlap. Spot 53 starts at 8 + 5 * 50 = 258 and 74 + 8 * 41 = 402.
  EXPECT_EQ(first.left, 8);
  EXPECT_EQ(first.top, 74);
  EXPECT_EQ(first.right, 94);
  EXPECT_EQ(first.bottom, 164);
  // A slot is 4, plus 108, 54 or 0 for layers 0, 1 and 2, plus row * 6 + (5 - column). Columns
  // therefore count from right to left: row 0, column 0 adds 5, and row 8, column 5 adds 48.
  EXPECT_EQ(first.slots[0], 4 + 108 + 5);
  EXPECT_EQ(first.slots[1], 4 + 54 + 5);
  EXPECT_EQ(first.slots[2], 4 + 5);
  const SWEEPERSPOT& last = SweeperSpots[53];  // row 8, column 5
  EXPECT_EQ(last.left, 258);
  EXPECT_EQ(last.top, 402);
  EXPECT_EQ(last.right, 344);
  EXPECT_EQ(last.bottom, 492);
  EXPECT_EQ(last.slots[0], 4 + 108 + 48);
  EXPECT_EQ(last.slots[2], 4 + 48);
  // Every dirt slot 4-165 belongs to exactly one spot and layer.
  std::vector<int> seen(166, 0);
  for (const SWEEPERSPOT& s : SweeperSpots)
    for (int32_t slot : s.slots) ++seen[static_cast<size_t>(slot)];
  // 54 spots with three slots each give 162 entries, exactly as many as the numbers 4 to 165, so a
  // duplicate would also show up as a gap.
  for (int32_t slot = 4; slot <= 165; ++slot) EXPECT_EQ(seen[static_cast<size_t>(slot)], 1) << slot;
}

TEST(SweeperRules, WipeAmountByToolKindAndDistance) {
  struct CASE {
    int32_t tool, kind, d, amount;
  };
  // A matching tool, the star tool or a star piece wipes 4 per pixel, up to 128: 30 gives 120,
  // while 40 would give 160 and is cut. Any other pairing wipes a tenth of the distance, rounded
  // down but at least 1: 99 gives 9, and 0 still gives 1.
  const CASE cases[] = {
      {0, 1, 30, 3},   {0, 0, 30, 120}, {2, 2, 40, 128}, {2, 2, 400, 128}, {4, 3, 10, 1},
      {4, 3, 0, 1},    {4, 3, 11, 1},   {4, 3, 99, 9},   {kSweeperStar, 3, 20, 80},
      {1, kSweeperStar, 5, 20},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(Sweeper_WipeAmount(c.tool, c.kind, c.d), c.amount) << c.tool << " " << c.kind << " " << c.d;
}

TEST(SweeperRules, RanksCompareUnsigned) {
  EXPECT_EQ(Sweeper_Rank(750000), 0);
  EXPECT_EQ(Sweeper_Rank(749999), 1);
  EXPECT_EQ(Sweeper_Rank(500000), 1);
  EXPECT_EQ(Sweeper_Rank(499999), 2);
  EXPECT_EQ(Sweeper_Rank(0), 2);
  // Read as unsigned, -1 becomes 4294967295, which is above 750000 and so earns the best rank.
  EXPECT_EQ(Sweeper_Rank(-1), 0);
}

TEST_F(Sweeper, FirstStrokeInsideOnlyTracksAndLeavingResetsIt) {
  SWEEPERDIRT* d = Put(0, 0);
  EXPECT_EQ(SweeperDirt_Wipe(d, 0, 20, 100), 0) << "tracking starts";
  EXPECT_TRUE(d->tracking);
  EXPECT_EQ(d->hitPoints, 255);
  // Even a stroke that only starts tracking marks the spot as touched, so the flags are cleared
  // before each stroke that is meant to count.
  Sweeper_ClearTouched();
  EXPECT_EQ(SweeperDirt_Wipe(d, 0, 50, 100), 120) << "30 pixels with the right tool";
  EXPECT_EQ(d->hitPoints, 135);
  Sweeper_ClearTouched();
  // Leaving the rectangle forgets the last position. Otherwise the return to x = 60 would be
  // measured from an old point and wipe at once.
  EXPECT_EQ(SweeperDirt_Wipe(d, 0, 94, 100), 0) << "the right edge is outside";
  EXPECT_FALSE(d->tracking);
  EXPECT_EQ(d->lastX, 0);
  Sweeper_ClearTouched();
  EXPECT_EQ(SweeperDirt_Wipe(d, 0, 60, 100), 0) << "back inside: tracking starts again";
  Sweeper_ClearTouched();
  EXPECT_EQ(SweeperDirt_Wipe(d, 1, 90, 100), 3) << "30 pixels with the wrong tool";
  // A touched spot gives nothing until the flags are cleared.
  EXPECT_EQ(SweeperDirt_Wipe(d, 0, 60, 100), 0);
  // 255 - 120 - 3 = 132; the last stroke, on a touched spot, took nothing.
  EXPECT_EQ(d->hitPoints, 132);
}

TEST_F(Sweeper, ASweepWipesTheFrontPieceOfEveryOverlappingSpot) {
  // (70, 100) lies in spots 0 and 1; spot 0 holds three layers.
  SWEEPERDIRT* front = Put(0, 0);
  SWEEPERDIRT* middle = Put(0, 0);
  SWEEPERDIRT* back = Put(0, 0);
  SWEEPERDIRT* other = Put(1, 0);
  // Each cleaned piece uses one draw to decide on a star, and 0 is a hit. Two pieces are cleaned
  // here, front and then other, so two nonzero answers are needed.
  draws.answers = {1, 1};  // no stars
  g.SweepAt(30, 100);  // spot 0 only: tracking
  g.SweepAt(70, 100);  // spot 0 wiped by 40 pixels; spot 1 starts tracking
  EXPECT_EQ(front->hitPoints, 255 - 128);
  EXPECT_EQ(middle->hitPoints, 255);
  EXPECT_EQ(back->hitPoints, 255);
  EXPECT_EQ(other->hitPoints, 255);
  // The front piece goes from 127 to -1: a piece is cleaned only below 0, and its hit points then
  // read 0. The middle piece does not even start tracking in this sweep.
  g.SweepAt(70, 140);  // both spots, 40 pixels
  EXPECT_EQ(front->hitPoints, 0);
  EXPECT_FALSE(front->active) << "cleaned";
  EXPECT_EQ(middle->hitPoints, 255) << "the spot was touched by its front piece";
  EXPECT_EQ(other->hitPoints, 255 - 128);
  EXPECT_EQ(g.score, 10) << "10 points without a phase entry";
  g.SweepAt(70, 100);  // the middle piece starts tracking now; the other is cleaned
  EXPECT_EQ(middle->hitPoints, 255);
  EXPECT_FALSE(other->active);
  g.SweepAt(70, 140);
  EXPECT_EQ(middle->hitPoints, 255 - 128);
  EXPECT_EQ(back->hitPoints, 255);
  EXPECT_EQ(g.score, 20);
}

TEST_F(Sweeper, ACleanedPieceMayTurnIntoAStarThatScoresNothingAndDoesNotBlockThePhase) {
  g.state = 6;
  // With a single hit point, the weak wipe of 3 from the wrong tool is enough to clean the piece.
  SWEEPERDIRT* d = Put(10, 2, 1);
  draws.answers = {0, 2};  // the star draw hits; then the bonus kind
  g.SweepAt(220, 150);
  g.SweepAt(250, 150);  // 30 pixels with the wrong tool: 3
  EXPECT_TRUE(d->active);
  EXPECT_EQ(d->kind, kSweeperStar);
  EXPECT_EQ(d->hitPoints, 256);
  EXPECT_TRUE(d->appearing);
  EXPECT_EQ(g.score, 10) << "the piece itself scored";
  EXPECT_TRUE(g.cleanedInPhase);
  EXPECT_TRUE(g.PhaseClear()) << "a star left does not count";
  // Its appear animation has ended (there is none without a board): the next stroke places it
  // and starts tracking; 64 pixels with any tool wipe 128.
  g.SweepAt(220, 150);
  EXPECT_FALSE(d->appearing);
  // 64 pixels would wipe 256 but are cut to 128, so the star goes from 256 to 128, then to 0, and
  // only the third stroke takes it below 0.
  g.SweepAt(284, 150);
  g.SweepAt(220, 150);
  EXPECT_EQ(d->hitPoints, 0);
  EXPECT_TRUE(d->active) << "0 is not below 0";
  g.SweepAt(284, 150);
  EXPECT_FALSE(d->active);
  // Wiping the star away leads to state 20 with the bonus kind 2, the second scripted draw.
  EXPECT_EQ(g.state, 20);
  EXPECT_EQ(g.bonusKind, 2);
  EXPECT_EQ(g.score, 10) << "a star scores nothing";
}

TEST_F(Sweeper, TheFourBonuses) {
  g.phase = 7;
  g.state = 21;
  g.bonusKind = 0;
  g.ApplyBonus();
  EXPECT_EQ(g.freezeFrames, 300);
  EXPECT_EQ(g.state, 6);
  g.timer = 30;
  // At 60 ticks a second, 120 ticks would have taken the timer from 30 to 28.
  for (int i = 0; i < 120; ++i) g.TickTimer();
  EXPECT_EQ(g.timer, 30) << "time stands still while frozen";

  g.bonusKind = 1;
  // This bonus pays 100 points per phase number, doubled in a special phase: 7 gives 700, 20 gives
  // 2 * 2000 = 4000, and 100 gives 10000.
  g.ApplyBonus();
  EXPECT_EQ(g.score, 700);
  g.specialPhase = true;
  g.phase = 20;
  g.ApplyBonus();
  EXPECT_EQ(g.score, 700 + 4000);
  g.specialPhase = false;
  g.phase = 100;
  g.ApplyBonus();
  EXPECT_EQ(g.score, 4700 + 10000);

  g.bonusKind = 2;
  g.ApplyBonus();
  EXPECT_EQ(g.starPowerFrames, 300);
  EXPECT_EQ(g.StrokeTool(), kSweeperStar);
  // Kind 4 does not match the selected tool 0, which would wipe only 2 over these 20 pixels; star
  // power wipes 4 * 20 = 80.
  SWEEPERDIRT* d = Put(0, 4);
  g.SweepAt(20, 100);
  g.SweepAt(20, 120);
  EXPECT_EQ(d->hitPoints, 255 - 80) << "star power wipes every kind at full rate";

  // Revive: the first five inactive pieces come back as kinds 0-4 with 256 hit points.
  for (int32_t s = 1; s <= 7; ++s) Put(s, 1)->active = false;
  // g.dirt[0] is still the active piece on spot 0, so revival passes over it and starts at index
  // 1. Indexes 1 to 5 become kinds 0 to 4, and the last two stay inactive.
  g.bonusKind = 3;
  g.ApplyBonus();
  EXPECT_EQ(g.state, 12);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_TRUE(g.dirt[i]->active);
    EXPECT_EQ(g.dirt[i]->kind, i - 1);
    EXPECT_EQ(g.dirt[i]->hitPoints, 256);
    EXPECT_TRUE(g.dirt[i]->shown) << "popping in";
  }
  EXPECT_FALSE(g.dirt[6]->active);
  EXPECT_FALSE(g.dirt[7]->active);
}

TEST_F(Sweeper, TimerRunsOutOneSecondAfterZeroAndStandsStillInSpecialPhases) {
  g.timer = 1;
  // 60 ticks make one second. The timer shows 0 after the first 60, but time is up only after 60
  // more, so the player still gets the whole last second.
  for (int i = 0; i < 60; ++i) g.TickTimer();
  EXPECT_EQ(g.timer, 0);
  EXPECT_FALSE(g.timeUp);
  for (int i = 0; i < 59; ++i) g.TickTimer();
  EXPECT_FALSE(g.timeUp);
  g.TickTimer();
  EXPECT_TRUE(g.timeUp);

  g.timeUp = false;
  g.timer = 20;
  g.settings.count = 0;
  // In an ordinary phase 200 ticks would take three seconds off the timer. BeginPhase sets the
  // flag anew each time, so phases 100 and 11 below clear it again.
  for (int32_t phase : {10, 50, 90}) {
    g.phase = phase;
    g.BeginPhase();
    EXPECT_TRUE(g.specialPhase) << phase;
    for (int i = 0; i < 200; ++i) g.TickTimer();
    EXPECT_EQ(g.timer, 20) << phase;
  }
  g.phase = 100;
  g.BeginPhase();
  EXPECT_FALSE(g.specialPhase);
  g.phase = 11;
  g.BeginPhase();
  EXPECT_FALSE(g.specialPhase);
}

TEST_F(Sweeper, SpecialPhasesDoublePointsAndPhaseHundredUsesTheLastLine) {
  ASSERT_TRUE(Sweeper_ReadSettings("stagesetting = 9, 5, 1, 30, 2\n"
                                   "stagesetting = 10, 6, 1, 40, 0\n"
                                   "stagesetting = 50, 7, 2, 50, 4\n",
                                   &g.settings));
  // Each line's first value is the last phase it covers, so the three lines cover 1-9, 10 and
  // 11-50. Phases 51 to 99 have no entry, while phase 100 takes the last line.
  g.phase = 9;
  g.NextPhase();
  EXPECT_EQ(g.phase, 10);
  ASSERT_NE(g.current, nullptr);
  EXPECT_EQ(g.current->points, 40);
  g.BeginPhase();
  // The piece starts at 0 hit points, so the 20-pixel stroke takes it below 0 and cleans it. The
  // entry's 40 points count double in special phase 10, giving 80.
  Put(0, 0, 0);
  draws.answers = {1};
  g.SweepAt(20, 100);
  g.SweepAt(20, 120);
  EXPECT_EQ(g.score, 80);
  g.phase = 98;
  g.NextPhase();
  EXPECT_EQ(g.current, nullptr) << "no line covers phase 99";
  g.NextPhase();
  EXPECT_EQ(g.phase, 100);
  EXPECT_EQ(g.current, &g.settings.phases[2]);
  g.NextPhase();
  EXPECT_EQ(g.phase, 100) << "the phase stops growing at 100";
  EXPECT_EQ(g.current, &g.settings.phases[2]);
}

TEST_F(Sweeper, TimeBonusStopsAtNinetyNineAndScoreAtItsLimit) {
  g.timer = 95;
  g.secondCounter = 30;
  // 95 + 3 stays below the limit, so the running second is kept. 98 + 5 = 103 is cut to 99, and
  // the second counter restarts.
  g.AddTime(3);
  EXPECT_EQ(g.timer, 98);
  EXPECT_EQ(g.secondCounter, 30);
  g.AddTime(5);
  EXPECT_EQ(g.timer, 99);
  EXPECT_EQ(g.secondCounter, 0);

  g.score = 9999990;
  g.AddScore(50);
  EXPECT_EQ(g.score, 9999999);
  EXPECT_TRUE(g.counting);
  g.AddScore(1);
  EXPECT_EQ(g.score, 9999999);
}

TEST_F(Sweeper, DealingTakesTheEntrysCountsAndRedrawsFullSpots) {
  ASSERT_TRUE(Sweeper_ReadSettings("stagesetting = 3, 4, 2, 10, 0\n", &g.settings));
  g.phase = 1;
  g.current = Sweeper_FindPhase(g.settings, 1);
  // Spot 7 twice (its two layers), then 7 again is full: drawn again as 9; kinds after each spot.
  draws.answers = {7, 3, 7, 1, 7, 9, 4, 7, 53, 0};
  // The ten answers are used as spot 7, kind 3; spot 7, kind 1; spots 7 and 9, kind 4; spots 7 and
  // 53, kind 0. A redraw repeats only the spot, and the kind is drawn once a spot has room.
  g.DealPhase();
  ASSERT_EQ(g.dirtCount, 4);
  EXPECT_EQ(g.dirt[0]->spot, &SweeperSpots[7]);
  EXPECT_EQ(g.dirt[0]->slot, SweeperSpots[7].slots[0]);
  EXPECT_EQ(g.dirt[0]->kind, 3);
  EXPECT_EQ(g.dirt[1]->slot, SweeperSpots[7].slots[1]);
  EXPECT_EQ(g.dirt[1]->kind, 1);
  EXPECT_EQ(g.dirt[2]->spot, &SweeperSpots[9]);
  EXPECT_EQ(g.dirt[2]->kind, 4);
  EXPECT_EQ(g.dirt[3]->spot, &SweeperSpots[53]);
  EXPECT_EQ(g.dirt[3]->hitPoints, 255);
  EXPECT_EQ(SweeperSpots[7].layers, 2);
  EXPECT_EQ(g.dirt[4], nullptr);

  // The built-in counts without an entry.
  struct CASE {
    int32_t phase, dirt, layers;
  };
  for (const CASE& c : {CASE{1, 3, 1}, CASE{4, 3, 1}, CASE{5, 5, 1}, CASE{19, 10, 1}, CASE{34, 30, 2},
                        CASE{49, 40, 2}, CASE{69, 50, 2}, CASE{89, 60, 3}, CASE{90, 100, 3}, CASE{100, 100, 3}}) {
    int32_t dirt = 0, layers = 0;
    Sweeper_PhaseCounts(nullptr, c.phase, &dirt, &layers);
    EXPECT_EQ(dirt, c.dirt) << c.phase;
    EXPECT_EQ(layers, c.layers) << c.phase;
  }
  // A full phase of 100 pieces on three layers ends however the draws fall.
  // (each draw a different number, so that full spots are drawn again until one has room)
  draws.answers.clear();
  // An empty list answers 0 every time: spot 0 would be full after three pieces, and the redraw
  // would never find another.
  for (uint32_t i = 0; i < 2000; ++i) draws.answers.push_back(i);
  g.current = nullptr;
  g.phase = 95;
  g.DealPhase();
  // The count is 100 and not 104, because dealing starts afresh and drops the four pieces of the
  // earlier deal.
  EXPECT_EQ(g.dirtCount, 100);
}

TEST(SweeperSettings, ReadsDefaultsRangesAndLimits) {
  SWEEPERSETTINGS s;
  ASSERT_TRUE(Sweeper_ReadSettings("; comment\n"
                                   "StartTime = 40\n"
                                   "startphase = nope\n"
                                   "stagesetting = 4, 10, 1, 20, 5\n"
                                   "stagesetting = 9, x, 1, 20, 5\n"  // skipped: the range goes on from 5
                                   "stagesetting = 12, 500, 9, 30, 7\n"
                                   "stagesetting = 15, 3, 0, 40\n"    // four values: skipped
                                   "speed = 3\n",
                                   &s));
  EXPECT_EQ(s.startTime, 40);
  EXPECT_EQ(s.startPhase, 0) << "a value that does not parse leaves the default";
  ASSERT_EQ(s.count, 2);
  // A line gives only its last phase; the first follows from the previous accepted line. As the
  // line for phase 9 is skipped, the next one covers 5 to 12.
  EXPECT_EQ(s.phases[0].first, 1);
  EXPECT_EQ(s.phases[0].last, 4);
  EXPECT_EQ(s.phases[0].timeBonus, 5);
  EXPECT_EQ(s.phases[1].first, 5);
  EXPECT_EQ(s.phases[1].last, 12);
  EXPECT_EQ(s.phases[1].layers, 3) << "layers kept to 1-3";
  EXPECT_EQ(s.phases[1].dirt, 100) << "at most 100 pieces";
  EXPECT_EQ(Sweeper_FindPhase(s, 7), &s.phases[1]);
  EXPECT_EQ(Sweeper_FindPhase(s, 13), nullptr);

  // A line's values end at its line end: the next line is read as a line of its own.
  ASSERT_TRUE(Sweeper_ReadSettings("starttime =\nstartphase = 3\nstagesetting = 2, 200, 1, 5, 0\n", &s));
  // Each read starts again from the defaults: the 40 from the first text is gone, and so are its
  // two entries.
  EXPECT_EQ(s.startTime, 99);
  EXPECT_EQ(s.startPhase, 3);
  ASSERT_EQ(s.count, 1);
  // 200 is more than one layer can hold, so the count is cut to the 54 spots. With three layers
  // there is room for 162, and the limit of 100 applies instead.
  EXPECT_EQ(s.phases[0].dirt, 54) << "one layer holds at most 54";

  // A known keyword without "=" fails the whole read, unlike a value that does not parse, which
  // leaves the default or skips the line.
  EXPECT_FALSE(Sweeper_ReadSettings("starttime 30\n", &s));
  EXPECT_FALSE(Sweeper_ReadSettings("stagesetting\n", &s));

  std::string many;
  for (int i = 1; i <= 130; ++i) many += "stagesetting = " + std::to_string(i) + ", 1, 1, 1, 1\n";
  ASSERT_TRUE(Sweeper_ReadSettings(many.c_str(), &s));
  EXPECT_EQ(s.count, 128);
  EXPECT_EQ(s.phases[127].last, 128);
}

TEST(SweeperHits, RectanglesIncludeTheirBoundsAndTheFieldBandWins) {
  struct CASE {
    int32_t x, y, play, intro, scores;
  };
  // Each point is put to all three screens. Many points sit in pairs on either side of an edge: x
  // = 110 misses the tool button and 111 hits it, 253 hits and 254 misses, y = 638 hits and 639
  // misses.
  const CASE cases[] = {
      {0, 69, kSwHitField, 0, 0},           {359, 504, kSwHitField, 0, 0},
      {111, 505, kSwHitToolButton, 0, kSwHitNext}, {253, 638, kSwHitToolButton, 0, 0},
      {110, 560, kSwHitNone, 0, 0},         {254, 560, kSwHitNone, 0, 0},
      {180, 639, kSwHitNone, 0, 0},         {180, 68, kSwHitNone, 0, 0},
      {76, 200, kSwHitField, kSwHitStart, 0}, {275, 292, kSwHitField, kSwHitStart, 0},
      {75, 250, kSwHitField, 0, 0},         {180, 293, kSwHitField, 0, 0},
      {109, 440, kSwHitField, 0, kSwHitNext}, {251, 505, kSwHitToolButton, 0, kSwHitNext},
      {252, 470, kSwHitField, 0, 0},        {119, 544, kSwHitToolButton, 0, kSwHitCapture},
      {176, 603, kSwHitToolButton, 0, kSwHitCapture}, {177, 570, kSwHitToolButton, 0, 0},
      {183, 544, kSwHitToolButton, 0, kSwHitShare}, {240, 603, kSwHitToolButton, 0, kSwHitShare},
      {241, 603, kSwHitToolButton, 0, 0},   {200, 604, kSwHitToolButton, 0, 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(CMiniGameSweeper::PlayHit(c.x, c.y), c.play) << c.x << "," << c.y;
    EXPECT_EQ(CMiniGameSweeper::IntroHit(c.x, c.y), c.intro) << c.x << "," << c.y;
    EXPECT_EQ(CMiniGameSweeper::ScoresHit(c.x, c.y), c.scores) << c.x << "," << c.y;
  }
}

// ---- the whole game, headless ---------------------------------------------------------------

class SweeperGame : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    MgRecord_Clear();
    MgTween_ClearAll();
  }
  void TearDown() override {
    // The game is ended first, while the records and the data folder it works with are still
    // there.
    g.End();
    MgRecord_Clear();
    GameFolder::TearDown();
  }
  // No update runs if the state is already reached. The limit ends the loop when a state never
  // comes; the failed ASSERT then leaves only this helper, and the test itself carries on.
  void RunUntilState(int32_t want, int limit = 2000) {
    for (int i = 0; i < limit && g.state != want; ++i) g.Update();
    ASSERT_EQ(g.state, want);
  }
  // A button acts only if press and release both fall on it, so a click sends both at the same
  // point.
  void Click(int32_t x, int32_t y) {
    g.OnButton(1, x, y);
    g.OnButton(0, x, y);
  }

  CMiniGameSweeper g;
  ScriptedDraws draws;
};

TEST_F(SweeperGame, StartRefusesWithoutPartnerStageOrData) {
  g.param = 0;
  g.stage = 1;
  EXPECT_FALSE(g.Start());
  g.param = 1;
  EXPECT_FALSE(g.Start()) << "no data text";
  Write("mg02_ini.txt", "starttime = 10\nstagesetting 3, 1, 1, 1, 1\n");
  StartDataFiles();
  EXPECT_FALSE(g.Start()) << "a line without \"=\"";
  EXPECT_EQ(g.state, 0);
}

TEST_F(SweeperGame, APartnerOutsideOneToFourPlaysAsTheNearestAndStartPhaseIsKeptInRange) {
  Write("mg02_ini.txt", "startphase = 250\n");
  StartDataFiles();
  g.param = 9;
  g.stage = 1;
  ASSERT_TRUE(g.Start());
  // The phase is held one below the first to be played, because starting play steps it up. 250 is
  // cut so that this step lands on 100.
  EXPECT_EQ(g.phase, 99) << "the next phase is the last one";
  RunUntilState(4);
  g.OnMouseMove(100, 100);
  Click(175, 246);
  draws.answers.clear();
  // Dealing 100 pieces needs varied spot draws; with nothing but zeros, spot 0 would fill up and
  // be drawn forever.
  for (uint32_t i = 0; i < 1000; ++i) draws.answers.push_back(i);
  RunUntilState(6);
  EXPECT_EQ(g.phase, 100);
  EXPECT_EQ(g.dirtCount, 100) << "the built-in counts from phase 90 on";
  EXPECT_FALSE(g.specialPhase);
}

TEST_F(SweeperGame, PlaysFromTheIntroThroughPhasesToTheResultAndARestart) {
  Write("mg02_ini.txt", "starttime = 3\nstagesetting = 5, 2, 1, 10, 2\n");
  StartDataFiles();
  g.param = 1;
  g.stage = 1;
  ASSERT_TRUE(g.Start());
  EXPECT_EQ(g.state, 1);
  EXPECT_EQ(g.timer, 3);
  RunUntilState(4);
  Click(10, 10);
  EXPECT_EQ(g.state, 4) << "outside the start button";
  g.OnButton(1, 100, 250);
  g.OnButton(0, 10, 10);
  EXPECT_EQ(g.state, 4) << "released elsewhere";
  // Phase 1: two pieces of kind 0 on spots 0 and 20 (after the partner's line).
  draws.answers = {0, 0, 0, 20, 0};
  // The first answer goes to the partner's line, then come spot 0 with kind 0 and spot 20 with
  // kind 0.
  Click(100, 250);
  EXPECT_EQ(g.state, 8);
  RunUntilState(6);
  EXPECT_EQ(g.phase, 1);
  ASSERT_EQ(g.dirtCount, 2);

  // The tool button cycles the tool; a press on the field and a drag clean spot 0's piece.
  Click(180, 560);
  EXPECT_EQ(g.tool, 1);
  // There are five tools, so four more clicks go from 1 through 4 and wrap round to 0.
  for (int i = 0; i < 4; ++i) Click(180, 560);
  EXPECT_EQ(g.tool, 0);
  draws.answers = {1};  // no star
  // The press at x = 20 only starts tracking. The drag to 60 wipes 128 and on to 90 wipes 120,
  // leaving 7; the way back to 60 finishes the piece.
  g.OnButton(1, 20, 100);
  for (int32_t x : {60, 90}) g.OnMouseMove(x, 100);
  EXPECT_EQ(g.dirt[0]->hitPoints, 255 - 128 - 120);
  g.OnMouseMove(60, 100);
  g.OnButton(0, 60, 100);
  EXPECT_FALSE(g.dirt[0]->active);
  EXPECT_EQ(g.score, 10);
  g.OnMouseMove(20, 100);
  EXPECT_TRUE(g.dirt[1]->active) << "moves without the button held wipe nothing";

  // Spot 20 (row 3, column 2: 108-194 x 197-287): cleaning it clears the phase.
  draws.answers = {1};
  g.OnButton(1, 120, 220);
  // 40 pixels out and 40 back wipe 128 each, taking 255 to 127 and then below 0.
  g.OnMouseMove(160, 220);
  g.OnMouseMove(120, 220);
  g.OnButton(0, 120, 220);
  EXPECT_FALSE(g.dirt[1]->active);
  // The cleared phase is noticed in the next update, not during the stroke itself.
  g.Update();
  EXPECT_EQ(g.state, 7);
  draws.answers = {0, 5, 0, 6, 0};  // the clear line, then phase 2's spots and kinds
  RunUntilState(9);
  EXPECT_EQ(g.phase, 2);
  EXPECT_EQ(g.timer, 3 + 2) << "the time bonus was added";
  RunUntilState(6);

  // Time runs out: the banner, then the result pays and enters the score.
  RunUntilState(14, 10000);
  RunUntilState(17);
  const MGSCORERECORD* r = MgRecord_Find(2, 0);
  ASSERT_NE(r, nullptr);
  // Two pieces at 10 points each make 20, as nothing was cleaned in phase 2.
  EXPECT_EQ(r->best[0], 20);
  RunUntilState(17);
  // The shown score counts up over several updates, and 60 are enough to reach 20.
  for (int i = 0; i < 60; ++i) g.Update();
  EXPECT_EQ(g.shownScore, 20);
  Click(180, 470);
  EXPECT_EQ(g.state, 18);
  RunUntilState(19);
  Click(180, 470);
  EXPECT_EQ(g.state, 22);
  // The click only selects state 22; the update after it returns to the intro and clears the score
  // and the pieces.
  g.Update();
  EXPECT_EQ(g.state, 1) << "a new game from the intro";
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.dirtCount, 0);
}

}  // namespace
