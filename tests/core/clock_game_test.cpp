#include <gtest/gtest.h>

#include <cstring>

#include "core/frame_clock.h"
#include "core/game_clock.h"
#include "core/net_time.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "storage/config.h"

namespace {

constexpr int64_t kNow = 1700000000;  // the virtual computer clock, Unix seconds

class GameClock : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    PlatClock_SetVirtualWallTime(kNow * 1000);
    NetTime_SetServer(nullptr, 0);  // headless: the computer's clock answers
    SysSettings_SetNew(&SysSettings, 1920, 1080);
  }
  void TearDown() override { PlatClock_ResetVirtual(); }

  // Drawn frames: each ticks the play time by 17 ms, presented or not.
  static void Play(uint32_t ms) {
    for (uint32_t done = 0; done + kFrameMs <= ms; done += kFrameMs) Clock_Tick();
  }
};

TEST_F(GameClock, NewDataStartsAtItsFirstStartInEitherMode) {
  GameClock_InitNew();
  GameClock_StartRun();
  EXPECT_EQ(SysSettings.firstStart, kNow);
  EXPECT_EQ(SysSettings.lastLaunch, kNow);
  EXPECT_NE(SysSettings.PauseOptions & kPauseClockLaunchMode, 0u);
  EXPECT_EQ(GameClock_NowSeconds(), kNow);
  EXPECT_EQ(GameClock_NowMs(), uint64_t{kNow} * 1000);
  SysSettings.PauseOptions &= ~kPauseClockLaunchMode;
  EXPECT_EQ(GameClock_NowSeconds(), kNow);
}

TEST_F(GameClock, StartRunNeverMovesTheLaunchStampBack) {
  struct Case {
    uint32_t stored;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 1600000000},                      // none yet: the first-start stamp, no query
      {kNow - 3600, kNow},                  // before now: now
      {kNow + 86400, kNow + 86400},         // after now (clock set back): kept
      {0xF0000000u, 0xF0000000u},           // compared unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SysSettings.firstStart = 1600000000;
    SysSettings.lastLaunch = c.stored;
    SysSettings.playTime.runMs = 5;
    SysSettings.playTime.runHours = 2;
    GameClock_StartRun();
    EXPECT_EQ(SysSettings.lastLaunch, c.expected);
    EXPECT_EQ(SysSettings.playTime.runMs, 0u);
    EXPECT_EQ(SysSettings.playTime.runHours, 0u);
  }
}

TEST_F(GameClock, FrameTicksCountInTheStoredSettings) {
  // The frame clock's play-time counters are the settings words the system data stores.
  EXPECT_EQ(&PlayTime, &SysSettings.playTime);
  Clock_Start();
  Clock_Tick();
  EXPECT_EQ(SysSettings.playTime.totalMs, 17u);
  EXPECT_EQ(SysSettings.playTime.runMs, 17u);
}

TEST_F(GameClock, ReadingsOfBothModes) {
  SysSettings.firstStart = 1000000;
  SysSettings.playTime.totalHours = 1;
  SysSettings.playTime.totalMs = 2 * 60 * 1000 + 999;
  SysSettings.lastLaunch = 2000000;
  SysSettings.playTime.runHours = 3;
  SysSettings.playTime.runMs = 1500;

  SysSettings.PauseOptions &= ~kPauseClockLaunchMode;  // play mode: 1 h 2 min of play
  EXPECT_EQ(GameClock_NowSeconds(), 1000000u + 3720);
  EXPECT_EQ(GameClock_NowMs(), 1000000ull * 1000 + 3600000 + 120999);

  SysSettings.PauseOptions |= kPauseClockLaunchMode;
  EXPECT_EQ(GameClock_NowSeconds(), 2000000u + 3 * 3600 + 1);
  EXPECT_EQ(GameClock_NowMs(), 2000000ull * 1000 + 3 * 3600000ull + 1500);

  // Milliseconds past 2^32 stay exact.
  SysSettings.lastLaunch = 0xFFFFFFF0u;
  EXPECT_EQ(GameClock_NowMs(), 0xFFFFFFF0ull * 1000 + 3 * 3600000ull + 1500);
}

TEST_F(GameClock, SecondsSinceLastCountsThePlayOfDrawnFrames) {
  GameClock_InitNew();
  GameClock_StartRun();
  SysSettings.PauseOptions &= ~kPauseClockLaunchMode;  // the launch reading is used in any mode
  EXPECT_EQ(GameClock_SecondsSinceLast(), 0);
  Play(5015);  // 295 frames of 17 ms
  EXPECT_EQ(GameClock_SecondsSinceLast(), 5);
  EXPECT_EQ(SysSettings.lastReading, kNow + 5);
  EXPECT_EQ(GameClock_SecondsSinceLast(), 0);

  // The next run starts a day later: the real time between the launches counts.
  PlatClock_SetVirtualWallTime((kNow + 86400) * 1000);
  GameClock_StartRun();
  EXPECT_EQ(GameClock_SecondsSinceLast(), 86400 - 5);
}

}  // namespace
