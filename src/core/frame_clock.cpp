#include "core/frame_clock.h"

#include <atomic>

#include "platform/clock.h"
#include "core/settings.h"

FRAMECLOCK FrameClock = {};
PLAYTIME& PlayTime = SysSettings.playTime;

namespace {
// The sound thread reads the logical clock (its end checks): every write is an atomic store.
void SetLogical(uint32_t v) { std::atomic_ref<uint32_t>(FrameClock.logical).store(v, std::memory_order_relaxed); }

// ms += add, carrying whole hours once the counter exceeds an hour.
void AddPlayTime(uint32_t* ms, uint32_t* hours, uint32_t add) {
  *ms += add;
  if (*ms > kMsPerHour) {
    *hours += 1;
    *ms -= kMsPerHour;
  }
}
}  // namespace

void Clock_Start() {
  const FRAMECLOCK fresh{};
  FrameClock.paused = fresh.paused;
  FrameClock.pauseStart = fresh.pauseStart;
  FrameClock.steps = fresh.steps;
  SetLogical(fresh.logical);
  FrameClock.start = PlatClock_GetTickCount();
}

uint32_t Clock_Now() { return FrameClock.logical; }

uint32_t Clock_RealElapsed() { return PlatClock_GetTickCount() - FrameClock.start; }

uint32_t Clock_CatchUp() {
  FrameClock.steps = 0;
  while (static_cast<int32_t>(FrameClock.start + FrameClock.logical + kFrameMs -
                              PlatClock_GetTickCount()) < 3) {
    FrameClock.steps += 1;
    SetLogical(FrameClock.logical + kFrameMs);
  }
  return FrameClock.logical + kFrameMs;
}

int32_t Clock_StepsAdvanced() { return FrameClock.steps; }

void Clock_Tick() {
  SetLogical(FrameClock.logical + kFrameMs);
  AddPlayTime(&PlayTime.totalMs, &PlayTime.totalHours, kFrameMs);
  AddPlayTime(&PlayTime.runMs, &PlayTime.runHours, kFrameMs);
}

void Clock_Pause(bool pause) {
  const uint32_t now = PlatClock_GetTickCount();
  if (pause && !FrameClock.paused) {
    FrameClock.pauseStart = now;
    FrameClock.paused = true;
  } else if (!pause && FrameClock.paused) {
    FrameClock.start += now - FrameClock.pauseStart;
    FrameClock.paused = false;
  }
}

void Clock_Resync() {
  const uint32_t real = PlatClock_GetTickCount() - FrameClock.start;
  const int32_t lost = static_cast<int32_t>(real - FrameClock.logical);
  // Right after a present the logical clock runs up to a frame ahead of real time. Work that
  // ended before the logical clock was due has cost nothing: adding the negative difference
  // would wrap the play time, and moving the clock back would make elapsed times wrap.
  if (lost <= 0) return;
  AddPlayTime(&PlayTime.totalMs, &PlayTime.totalHours, static_cast<uint32_t>(lost));
  SetLogical(real);
}
