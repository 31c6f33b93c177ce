// The frame clock's pacing arithmetic and the play-time counters, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/frame_clock.h"
#include "app/frame_loop.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace {
class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    PlayTime = PLAYTIME{};
    Clock_Start();
  }
  // Real ms since the clock's start.
  static void SetReal(uint32_t ms) { PlatClock_SetVirtual(PLATCLOCK_VIRTUAL_START + ms); }
};
}  // namespace

TEST_F(FrameClockTest, CatchUpCountsFramesWithLessThanThreeMillisecondsLeft) {
  struct CASE {
    const char* what;
    uint32_t logical;
    uint32_t real;
    int32_t steps;
    uint32_t due;
  };
  const CASE cases[] = {
      {"on time", 17, 1, 0, 34},
      {"exactly 3 ms left", 17, 17 + 14, 0, 34},
      {"2 ms left", 17, 17 + 15, 1, 51},
      {"a pass of 40 ms after an on-time present", 170, 169 + 40, 2, 221},
      {"100 ms late", 17, 117, 6, 136},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    PlatClock_ResetVirtual();
    Clock_Start();
    FrameClock.logical = c.logical;
    SetReal(c.real);
    EXPECT_EQ(Clock_CatchUp(), c.due);
    EXPECT_EQ(Clock_StepsAdvanced(), c.steps);
    EXPECT_EQ(Clock_Now(), c.due - 17);
  }
}

TEST_F(FrameClockTest, WaitUntilDueSleepsUntilOneMillisecondRemains) {
  struct CASE {
    uint32_t real;
    uint32_t due;
    int32_t presents;
    uint32_t realAfter;
  };
  const CASE cases[] = {
      {10, 34, 1, 33},  // sleeps in 1 ms steps
      {33, 34, 1, 33},  // 1 ms left: at once
      {34, 34, 0, 34},  // the deadline has come: not presented
      {50, 34, 0, 50},  // late
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.real);
    SetReal(c.real);
    EXPECT_EQ(FrameLoop_WaitUntilDue(c.due), c.presents);
    EXPECT_EQ(Clock_RealElapsed(), c.realAfter);
  }
}

TEST_F(FrameClockTest, PlayTimeRollsOverOnceItExceedsAnHour) {
  struct CASE {
    uint32_t msBefore;
    uint32_t msAfter;
    uint32_t hoursAdded;
  };
  const CASE cases[] = {
      {0, 17, 0},
      {3599983, 3600000, 0},  // exactly an hour is a valid reading for one tick
      {3600000, 17, 1},
      {3599990, 7, 1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.msBefore);
    PlayTime = PLAYTIME{c.msBefore, 5, c.msBefore, 0};
    const uint32_t logical = Clock_Now();
    Clock_Tick();
    EXPECT_EQ(Clock_Now(), logical + 17);
    EXPECT_EQ(PlayTime.totalMs, c.msAfter);
    EXPECT_EQ(PlayTime.totalHours, 5 + c.hoursAdded);
    EXPECT_EQ(PlayTime.runMs, c.msAfter);
    EXPECT_EQ(PlayTime.runHours, c.hoursAdded);
  }
}

TEST_F(FrameClockTest, PausedTimeIsNotElapsedTime) {
  SetReal(100);
  Clock_Pause(true);
  SetReal(600);
  Clock_Pause(true);  // a second pause keeps the first one's start
  EXPECT_EQ(Clock_RealElapsed(), 600u);
  Clock_Pause(false);
  EXPECT_EQ(Clock_RealElapsed(), 100u);
  Clock_Pause(false);
  EXPECT_EQ(Clock_RealElapsed(), 100u);
  // The catch-up does not make up the paused half second.
  FrameClock.logical = 102;
  EXPECT_EQ(Clock_CatchUp(), 119u);
  EXPECT_EQ(Clock_StepsAdvanced(), 0);
}

TEST_F(FrameClockTest, ResyncJumpsToRealTimeAndCountsTheWorkAsPlayTime) {
  FrameClock.logical = 170;
  SetReal(170 + 250);  // a capture took 250 ms
  PlayTime.totalMs = 3599900;
  Clock_Resync();
  EXPECT_EQ(Clock_Now(), 420u);
  EXPECT_EQ(PlayTime.totalMs, 150u);
  EXPECT_EQ(PlayTime.totalHours, 1u);
  EXPECT_EQ(PlayTime.runMs, 0u);  // the run counter only counts frames
  EXPECT_EQ(Clock_CatchUp(), 437u);
  EXPECT_EQ(Clock_StepsAdvanced(), 0);
}

TEST_F(FrameClockTest, ResyncRightAfterAPresentChangesNothing) {
  // After a present the logical clock is up to a frame ahead of real time. Work that ends
  // before then costs nothing: the clock does not go back and the play time does not wrap.
  FrameClock.logical = 187;
  SetReal(186);
  PlayTime.totalMs = 0;  // just rolled over
  Clock_Resync();
  EXPECT_EQ(Clock_Now(), 187u);
  EXPECT_EQ(PlayTime.totalMs, 0u);
  EXPECT_EQ(PlayTime.totalHours, 0u);
}
