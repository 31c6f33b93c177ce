#include "core/game_clock.h"

#include "core/net_time.h"
#include "storage/config.h"

namespace {

void AddMs(uint32_t* ms, uint32_t* hours, uint32_t add) {
  *ms += add;
  if (*ms > kPlayMsPerHour) {
    *ms -= kPlayMsPerHour;
    ++*hours;
  }
}

bool LaunchMode() { return (SysSettings.PauseOptions & kPauseClockLaunchMode) != 0; }

uint32_t LaunchSeconds() {
  return SysSettings.lastLaunch + SysSettings.runPlayHours * 3600u + SysSettings.runPlayMs / 1000u;
}

}  // namespace

void GameClock_InitNew() {
  SysSettings.PauseOptions |= kPauseClockLaunchMode;
  SysSettings.firstStart = NetTime_Query();
  SysSettings.lastLaunch = 0;
  SysSettings.totalPlayMs = 0;
  SysSettings.totalPlayHours = 0;
  SysSettings.lastReading = 0;
}

void GameClock_StartRun() {
  if (SysSettings.lastLaunch == 0) {
    SysSettings.lastLaunch = SysSettings.firstStart;
  } else {
    const uint32_t now = NetTime_Query();
    if (now > SysSettings.lastLaunch) SysSettings.lastLaunch = now;
  }
  SysSettings.runPlayMs = 0;
  SysSettings.runPlayHours = 0;
}

void GameClock_AddPlayTime(uint32_t ms) {
  AddMs(&SysSettings.totalPlayMs, &SysSettings.totalPlayHours, ms);
  AddMs(&SysSettings.runPlayMs, &SysSettings.runPlayHours, ms);
}

uint64_t GameClock_NowMs() {
  if (LaunchMode()) {
    return uint64_t{SysSettings.lastLaunch} * 1000 + uint64_t{SysSettings.runPlayHours} * kPlayMsPerHour +
           SysSettings.runPlayMs;
  }
  return uint64_t{SysSettings.firstStart} * 1000 + uint64_t{SysSettings.totalPlayHours} * kPlayMsPerHour +
         SysSettings.totalPlayMs;
}

uint32_t GameClock_NowSeconds() {
  if (LaunchMode()) return LaunchSeconds();
  return SysSettings.firstStart + SysSettings.totalPlayHours * 3600u + SysSettings.totalPlayMs / 1000u;
}

int32_t GameClock_SecondsSinceLast() {
  const uint32_t now = LaunchSeconds();
  const uint32_t previous = SysSettings.lastReading;
  SysSettings.lastReading = now;
  return previous != 0 ? static_cast<int32_t>(now - previous) : 0;
}
