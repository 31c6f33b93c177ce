// Frame-counted tweens on board slots (move, fade, scale, rotation, arc, curve, a delayed cell
// change or sound) in one global list, and the count-up helpers for shown numbers. A game adds
// a tween and forgets it; once per frame it calls MgTween_UpdateAll. Main thread only.
#pragma once

#include <cstdint>

// Tween kinds.
enum : int32_t {
  MGTWEEN_MOVE_X = 1,
  MGTWEEN_MOVE_Y = 2,
  MGTWEEN_FADE = 3,
  MGTWEEN_SCALE = 4,
  MGTWEEN_ARC = 5,
  MGTWEEN_SPIN = 6,
  MGTWEEN_TURN_X = 7,
  MGTWEEN_TURN_Y = 8,
  MGTWEEN_TURN_Z = 9,
  MGTWEEN_CURVE = 10,
  MGTWEEN_STRETCH_X = 11,
  MGTWEEN_STRETCH_Y = 12,
  MGTWEEN_CELL = 13,
  MGTWEEN_SOUND = 14,
  MGTWEEN_CURVE_B = 15,
  MGTWEEN_CURVE_C = 16,
  MGTWEEN_CURVE_SET = 99,  // kinds 15 and 16 once added
  MGTWEEN_WAIT = 100,
};

inline constexpr int32_t kMgTweenCapacity = 256;

struct CTween {
  CTween* prev = nullptr;
  CTween* next = nullptr;
  int32_t owner = 0;
  int32_t kind = 0;
  int32_t extra = 0;    // kind 13: the slot whose cell changes; kind 5: the direction
  int32_t slot = 0;
  int32_t amount = 0;
  int32_t frames = 1;   // T, at least 1
  int32_t counter = 0;  // t
  int32_t delay = 0;
  int32_t startA = 0, startB = 0;
  int32_t endX = 0, endY = 0, controlX = 0, controlY = 0;
  int32_t state = 0;    // 0 idle, 1 running

  // One frame; true when the tween has run its course.
  bool Step();
};

bool MgTween_Add(int32_t owner, int32_t kind, int32_t slot, int32_t amount, int32_t frames);
bool MgTween_AddDelayed(int32_t owner, int32_t kind, int32_t slot, int32_t amount, int32_t frames, int32_t delay);
bool MgTween_AddDelayedEx(int32_t owner, int32_t kind, int32_t extra, int32_t slot, int32_t amount, int32_t frames,
                          int32_t delay);
// One frame for every tween; true when the list was already empty.
bool MgTween_UpdateAll();
void MgTween_ClearAll();
int32_t MgTween_Count();
int32_t MgTween_CountUp(int32_t shown, int32_t target);
int32_t MgTween_CountUpSlow(int32_t shown, int32_t target);
