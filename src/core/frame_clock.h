// The logical frame clock and the play-time counters.
//
// Game time is logical: it advances exactly 17 ms for every drawn frame and for every frame
// skipped to catch up, so waits, transitions and motions take the same number of frames on
// fast and slow machines. Only the real-time wait reads the real clock (Clock_RealElapsed).
// The platform's millisecond counter is the only source; all arithmetic is modulo 2^32.
//
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFrameMs = 17;
inline constexpr uint32_t kMsPerHour = 3600000;

struct FRAMECLOCK {
  bool paused;
  uint32_t pauseStart;  // counter value when the pause began
  uint32_t logical;     // logical ms since the start
  int32_t steps;        // frames skipped by the last catch-up
  uint32_t start;       // counter value at the start, moved on by every paused interval
};
extern FRAMECLOCK FrameClock;

// Play time as the system data stores it: whole hours and the milliseconds within the current
// hour, in total and for the current run. A milliseconds counter may read exactly 3,600,000
// for one tick; it rolls over once it exceeds that.
struct PLAYTIME {
  uint32_t totalMs;
  uint32_t totalHours;
  uint32_t runMs;
  uint32_t runHours;
};
// The counters are words 6 to 9 of the settings the system data keeps (storage/config.h); the
// game clock (core/game_clock.h) reads them.
extern PLAYTIME& PlayTime;

// Logical time 0, not paused, no skipped frames, start = now.
void Clock_Start();
// Logical ms since the start.
uint32_t Clock_Now();
// Real ms since the start, paused intervals excluded.
uint32_t Clock_RealElapsed();
// Counts as skipped every frame whose deadline is less than 3 ms away (or past) and returns
// the due time of the frame being presented, relative to the start.
uint32_t Clock_CatchUp();
// Frames skipped by the last Clock_CatchUp.
int32_t Clock_StepsAdvanced();
// One 17 ms step of the logical clock and of both play-time counters.
void Clock_Tick();
// Pauses (true) or resumes (false); a repeated pause or resume does nothing. Time spent paused
// counts neither as logical nor as real elapsed time nor as play time.
void Clock_Pause(bool pause);
// After long one-off work (a transition capture, a plug-in effect): the time it took is added
// to the total play time and the logical clock jumps to real time, so the work is not made up
// by skipped frames.
void Clock_Resync();
