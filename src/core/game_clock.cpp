#include "core/game_clock.h"

#include "core/frame_clock.h"
#include "core/net_time.h"
#include "core/settings.h"

namespace {

const PLAYTIME& Play() { return SysSettings.playTime; }

bool LaunchMode() { return (SysSettings.PauseOptions & kPauseClockLaunchMode) != 0; }

uint32_t LaunchSeconds() { return SysSettings.lastLaunch + Play().runHours * 3600u + Play().runMs / 1000u; }

// What waits for the network time: the first-start stamp of a new system data, and the
// last-launch stamp of this run (taken from the first-start stamp, or moved to the answer when
// that is later).
struct PENDINGSTAMPS {
  bool firstStart = false;
  bool launchFromFirst = false;
  bool launch = false;
};
PENDINGSTAMPS Waiting;

bool AnyWaiting() { return Waiting.firstStart || Waiting.launchFromFirst || Waiting.launch; }

}  // namespace

void GameClock_InitNew() {
  GameClock_Settle(true);  // an earlier run's stamps are not mixed into this one
  SysSettings.PauseOptions |= kPauseClockLaunchMode;
  SysSettings.firstStart = 0;
  Waiting.firstStart = true;
  SysSettings.lastLaunch = 0;
  SysSettings.playTime.totalMs = 0;
  SysSettings.playTime.totalHours = 0;
  SysSettings.lastReading = 0;
  NetTime_Begin();
}

void GameClock_StartRun() {
  if (SysSettings.lastLaunch == 0) {
    SysSettings.lastLaunch = SysSettings.firstStart;
    Waiting.launchFromFirst = Waiting.firstStart;
  } else {
    Waiting.launch = true;
    NetTime_Begin();
  }
  SysSettings.playTime.runMs = 0;
  SysSettings.playTime.runHours = 0;
  GameClock_Settle(false);  // without a server to ask, the stamps are set here
}

void GameClock_Settle(bool wait) {
  if (!AnyWaiting() || (!wait && !NetTime_Ready())) return;
  const uint32_t now = NetTime_Take();
  if (Waiting.firstStart) SysSettings.firstStart = now;
  if (Waiting.launchFromFirst) SysSettings.lastLaunch = SysSettings.firstStart;
  if (Waiting.launch && now > SysSettings.lastLaunch) SysSettings.lastLaunch = now;
  Waiting = PENDINGSTAMPS{};
}

uint64_t GameClock_NowMs() {
  GameClock_Settle(true);
  if (LaunchMode()) {
    return uint64_t{SysSettings.lastLaunch} * 1000 + uint64_t{Play().runHours} * kMsPerHour + Play().runMs;
  }
  return uint64_t{SysSettings.firstStart} * 1000 + uint64_t{Play().totalHours} * kMsPerHour + Play().totalMs;
}

uint32_t GameClock_NowSeconds() {
  GameClock_Settle(true);
  if (LaunchMode()) return LaunchSeconds();
  return SysSettings.firstStart + Play().totalHours * 3600u + Play().totalMs / 1000u;
}

int32_t GameClock_SecondsSinceLast() {
  GameClock_Settle(true);
  const uint32_t now = LaunchSeconds();
  const uint32_t previous = SysSettings.lastReading;
  SysSettings.lastReading = now;
  return previous != 0 ? static_cast<int32_t>(now - previous) : 0;
}
