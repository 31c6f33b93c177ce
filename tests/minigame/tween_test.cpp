// The tween list: kinds, delays, recycling, waiting, and the count-up helpers.
#include <gtest/gtest.h>

#include <vector>

#include "board_fixture.h"
#include "graphics/display_object.h"
#include "minigame/mg_tween.h"

namespace {

// Runs tweens one update at a time on a board slot and reads the slot back through the board's
// getters. The tween list is shared by the whole process, so it is emptied on both sides of each
// test. MgTween_UpdateAll returns true only when it finds nothing left to run: the update that
// finishes the last tween still returns false.
class Tweens : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    StartGraphics();
    MgTween_ClearAll();
  }
  void TearDown() override {
    MgTween_ClearAll();
    BoardTest::TearDown();
  }
  static float X(int32_t slot) {
    float x = 0, y = 0;
    MgBoard_GetPos(slot, &x, &y);
    return x;
  }
};

TEST_F(Tweens, MoveStepsByRoundedSharesAndIsGoneAfterItsLastFrame) {
  Solid(1, 4, 8, 8, 0xFFFFFFFFu, 10.0f, 20.0f);
  // A distance of 100 over 4 frames gives 25 a step, so x goes from 10 to 35, 60, 85 and 110.
  ASSERT_TRUE(MgTween_Add(1, MGTWEEN_MOVE_X, 4, 100, 4));
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(MgTween_UpdateAll());
    xs.push_back(X(4));
  }
  EXPECT_EQ(xs, (std::vector<float>{35.0f, 60.0f, 85.0f, 110.0f}));
  EXPECT_EQ(MgTween_Count(), 0);  // removed in the step that finished it
  EXPECT_TRUE(MgTween_UpdateAll());
}

TEST_F(Tweens, DelayedMoveStartsFromWhereTheSlotStandsThen) {
  Solid(1, 4, 8, 8, 0xFFFFFFFFu, 10.0f, 20.0f);
  // The last two arguments are 3 frames and a delay of 3 updates. The fourth update makes the
  // first step of 30 / 3 = 10, counted from the y of 50 set below and not from the 20 at the time
  // of adding.
  ASSERT_TRUE(MgTween_AddDelayed(1, MGTWEEN_MOVE_Y, 4, 30, 3, 3));
  MgBoard_SetPos(4, 50.0f, 50.0f);  // moved before the tween starts
  for (int i = 0; i < 3; ++i) {
    MgTween_UpdateAll();
    float x = 0, y = 0;
    MgBoard_GetPos(4, &x, &y);
    EXPECT_EQ(y, 50.0f) << i;
  }
  MgTween_UpdateAll();
  float x = 0, y = 0;
  MgBoard_GetPos(4, &x, &y);
  EXPECT_EQ(x, 50.0f);
  EXPECT_EQ(y, 60.0f);
}

TEST_F(Tweens, KindsTable) {
  struct Case {
    const char* what;
    int32_t kind, amount, frames;
    // A plain function pointer, so the checks capture nothing and name slot 4 themselves.
    void (*check)();
  };
  const Case cases[] = {
      {"spin 3 x 60 turns 180", MGTWEEN_SPIN, 3, 60, [] { EXPECT_NEAR(MgBoard_GetRotation(4), 180.0f, 0.001f); }},
      {"turn z 100 over 15 turns 100", MGTWEEN_TURN_Z, 100, 15,
       [] { EXPECT_NEAR(MgBoard_GetRotation(4), 100.0f, 0.01f); }},
      {"turn x 100 over 15", MGTWEEN_TURN_X, 100, 15, [] { EXPECT_EQ(MgBoard_GetRotationXInt(4), 99); }},
      {"fade -100 over 4", MGTWEEN_FADE, -100, 4, [] { EXPECT_EQ(MgBoard_GetAlpha(4), 155); }},
      {"scale +50 over 3", MGTWEEN_SCALE, 50, 3, [] { EXPECT_EQ(MgBoard_GetScale(4), 150.0f); }},
      {"stretch y -40 over 2", MGTWEEN_STRETCH_Y, -40, 2,
       [] {
         float sx = 0, sy = 0;
         MgBoard_GetScaleXY(4, &sx, &sy);
         EXPECT_EQ(sx, 100.0f);
         EXPECT_EQ(sy, 60.0f);
       }},
      {"curve to start + end", MGTWEEN_CURVE, 0, 5,
       [] {
         float x = 0, y = 0;
         MgBoard_GetPos(4, &x, &y);
         EXPECT_EQ(x, 10.0f + 86.0f);
         EXPECT_EQ(y, 20.0f + 92.0f);
       }},
      {"curve 16 to start + end", MGTWEEN_CURVE_C, 0, 5,
       [] {
         float x = 0, y = 0;
         MgBoard_GetPos(4, &x, &y);
         EXPECT_EQ(x, 10.0f + 180.0f);
         EXPECT_EQ(y, 20.0f - 500.0f);
       }},
      {"wait changes nothing", MGTWEEN_WAIT, 99, 5, [] { EXPECT_EQ(X(4), 10.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets slot 4 up again for each case, since the expected values count from position (10, 20),
    // full alpha and a scale of 100.
    Solid(1, 4, 8, 8, 0xFFFFFFFFu, 10.0f, 20.0f);
    ASSERT_TRUE(MgTween_Add(1, c.kind, 4, c.amount, c.frames));
    int32_t calls = 0;
    while (!MgTween_UpdateAll()) ASSERT_LT(++calls, 100);
    // The loop leaves out the final true result, so calls equals the number of frames. The limit
    // of 100 stops a tween that never ends.
    EXPECT_EQ(calls, c.frames);
    c.check();
  }
}

TEST_F(Tweens, ArcEndsOnTheTargetsPivotAndCellChangesAtItsFrame) {
  Solid(1, 4, 8, 8, 0xFFFFFFFFu, 0.0f, 0.0f);
  Solid(1, 5, 20, 20, 0xFFFFFFFFu, 100.0f, 200.0f);  // pivot (110, 210)
  // Slot 4 travels to slot 5 in 10 frames without delay, so five updates reach the halfway point.
  ASSERT_TRUE(MgTween_AddDelayedEx(1, MGTWEEN_ARC, 1, 4, 5, 10, 0));
  for (int i = 0; i < 5; ++i) MgTween_UpdateAll();
  float x = 0, y = 0;
  MgBoard_GetPos(4, &x, &y);
  EXPECT_NEAR(x, 55.0f - 50.0f, 0.01f);  // halfway, offset (-0.5 h, 0.866 h) with h = 100
  EXPECT_NEAR(y, 105.0f + 86.6f, 0.01f);
  while (!MgTween_UpdateAll()) {
  }
  MgBoard_GetPos(4, &x, &y);
  EXPECT_NEAR(x, 110.0f, 0.01f);
  EXPECT_NEAR(y, 210.0f, 0.01f);

  // With a delay of 2 the first two updates leave the source cell alone, and the third sets it to
  // (16, 32).
  ASSERT_TRUE(MgTween_AddDelayedEx(1, MGTWEEN_CELL, 5, 16, 32, 1, 2));
  MgTween_UpdateAll();
  MgTween_UpdateAll();
  EXPECT_EQ(MgBoard_Object(5)->cur.srcX, 0);
  MgTween_UpdateAll();
  EXPECT_EQ(MgBoard_Object(5)->cur.srcX, 16);
  EXPECT_EQ(MgBoard_Object(5)->cur.srcY, 32);
}

TEST_F(Tweens, TheTwoHundredFiftySeventhRecyclesTheOldestAndRefusedStretchesAreNotKept) {
  Solid(1, 4, 8, 8, 0xFFFFFFFFu, 0.0f, 0.0f);
  ASSERT_TRUE(MgTween_Add(1, MGTWEEN_MOVE_X, 4, 1000, 1000));  // the oldest
  // The move and 255 waits fill the list to 256, so the next add has to take the place of the
  // move.
  for (int i = 1; i < 256; ++i) ASSERT_TRUE(MgTween_Add(1, MGTWEEN_WAIT, 0, 0, 1000));
  EXPECT_EQ(MgTween_Count(), 256);
  ASSERT_TRUE(MgTween_Add(1, MGTWEEN_WAIT, 0, 0, 1));
  EXPECT_EQ(MgTween_Count(), 256);
  MgTween_UpdateAll();
  // One step of the move would have been 1000 / 1000 = 1, so an x of 0 shows that it never ran.
  EXPECT_EQ(X(4), 0.0f);  // the move was dropped unfinished
  // The remaining long waits would otherwise keep the count above 0 and MgTween_UpdateAll from
  // returning true below.
  MgTween_ClearAll();

  // A stretch of an empty slot is refused and leaves nothing behind to wait for.
  EXPECT_FALSE(MgTween_Add(1, MGTWEEN_STRETCH_X, 77, 50, 4));
  EXPECT_EQ(MgTween_Count(), 0);
  EXPECT_TRUE(MgTween_UpdateAll());
  // A tween whose slot went away runs out quietly.
  ASSERT_TRUE(MgTween_Add(1, MGTWEEN_MOVE_X, 4, 10, 2));
  MgBoard_FreeSlot(1, 4);
  // The tween still uses up its 2 frames after its slot is freed, and only the third update finds
  // the list empty.
  EXPECT_FALSE(MgTween_UpdateAll());
  EXPECT_FALSE(MgTween_UpdateAll());
  EXPECT_TRUE(MgTween_UpdateAll());
}

TEST(CountUp, StepsByDistance) {
  struct Case {
    // One call's result from shown towards target, for MgTween_CountUp (fast) and
    // MgTween_CountUpSlow (slow). A step may overshoot: from 0 towards 11 the fast one gives 13,
    // and the next call, from 13, returns to 11.
    int32_t shown, target, fast, slow;
  };
  const Case cases[] = {
      {0, 5, 1, 1},        {0, 50, 13, 7},         {0, 11, 13, 7},   {13, 11, 11, 11},
      {0, 500, 137, 37},   {0, 5000, 1237, 237},   {0, 50000, 7142, 909}, {7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MgTween_CountUp(c.shown, c.target), c.fast) << c.target;
    EXPECT_EQ(MgTween_CountUpSlow(c.shown, c.target), c.slow) << c.target;
  }
}

}  // namespace
