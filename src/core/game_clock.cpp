#include "core/game_clock.h"

#include "core/frame_clock.h"
#include "core/net_time.h"
#include "storage/config.h"

namespace {

const PLAYTIME& Play() { return SysSettings.playTime; }

bool LaunchMode() { return (SysSettings.PauseOptions & kPauseClockLaunchMode) != 0; }

uint32_t LaunchSeconds() { return SysSettings.lastLaunch + Play().runHours * 3600u + Play().runMs / 1000u; }

}  // namespace

void GameClock_InitNew() {
  SysSettings.PauseOptions |= kPauseClockLaunchMode;
  SysSettings.firstStart = NetTime_Query();
  SysSettings.lastLaunch = 0;
  SysSettings.playTime.totalMs = 0;
  SysSettings.playTime.totalHours = 0;
  SysSettings.lastReading = 0;
}

void GameClock_StartRun() {
  if (SysSettings.lastLaunch == 0) {
    SysSettings.lastLaunch = SysSettings.firstStart;
  } else {
    const uint32_t now = NetTime_Query();
    if (now > SysSettings.lastLaunch) SysSettings.lastLaunch = now;
  }
  SysSettings.playTime.runMs = 0;
  SysSettings.playTime.runHours = 0;
}

uint64_t GameClock_NowMs() {
  if (LaunchMode()) {
    return uint64_t{SysSettings.lastLaunch} * 1000 + uint64_t{Play().runHours} * kMsPerHour + Play().runMs;
  }
  return uint64_t{SysSettings.firstStart} * 1000 + uint64_t{Play().totalHours} * kMsPerHour + Play().totalMs;
}

uint32_t GameClock_NowSeconds() {
  if (LaunchMode()) return LaunchSeconds();
  return SysSettings.firstStart + Play().totalHours * 3600u + Play().totalMs / 1000u;
}

int32_t GameClock_SecondsSinceLast() {
  const uint32_t now = LaunchSeconds();
  const uint32_t previous = SysSettings.lastReading;
  SysSettings.lastReading = now;
  return previous != 0 ? static_cast<int32_t>(now - previous) : 0;
}
