// The fist of the dungeon battle: a drag that starts on the fist becomes a punch at one of nine
// target cells when swiped upward, a charged punch when pulled down and held, or a flinch when
// it barely moves; the fist and its shadow then play the matching animation.
#pragma once

#include <cstdint>

// Punch kinds of the fist's release: 1-9 the target cells (top-left 1, centre 5,
// bottom-right 9), 11-14 the charge levels, 15 a flinch.
inline constexpr int32_t kGbPunchFlinch = 15;

class CMiniGameGBChara {
 public:
  CMiniGameGBChara() = default;
  virtual ~CMiniGameGBChara() = default;

  // States.
  enum : int32_t { IDLE = 0, ARMED = 2, DISARMED = 3, HIT = 4, HURT = 5, FLINCH = 6 };

  // Takes both slots' positions as the base positions.
  void Setup(int32_t fistSlot, int32_t shadowSlot);
  void Reset();
  // Press (down != 0) or release at board point (x, y): the punch kind of a release, else 0.
  int32_t OnButton(int32_t down, int32_t x, int32_t y);
  void OnDrag(int32_t x, int32_t y);
  // 0 rests the fist at its base; 2 lowers it 10 pixels and loops the charge sound.
  void SetArmState(int32_t armed);
  // Once per battle frame.
  void Update();
  // 11-14 by the frames held armed (60, 120, 180).
  int32_t GetChargeLevel() const;
  // Each resets first, then plays 10 (hit of a punch kind), 20 (hurt) or 10 (flinch) frames.
  void PlayHit(int32_t kind);
  void PlayHurt();
  void PlayFlinch();
  bool IsIdle() const { return state == IDLE; }

  int32_t state = IDLE;
  int32_t fistSlot = 0, shadowSlot = 0;
  int32_t armState = 0;
  uint8_t dragging = 0;
  int32_t pressX = 0, pressY = 0, lastX = 0, lastY = 0;
  int32_t totalDx = 0, totalDy = 0;
  float fistX = 0.0f, fistY = 0.0f, shadowX = 0.0f, shadowY = 0.0f;
  int32_t result = 0;
  int32_t animKind = 0;
  int32_t frame = 0;
  int32_t hold = 0;
  int32_t loopSound = 0;

 private:
  void Place(float dx, float dy, float shadowDx);
};

// The punch kind of a swipe that moved (dx, dy) without arming: 15 when it went up less than 30
// pixels, else 1 + 3 x row + column.
int32_t GB_SwipeKind(int32_t dx, int32_t dy);
// The fist's offset in frame n (0-9) of the hit animation of a punch kind.
void GB_HitOffset(int32_t kind, int32_t n, int32_t* dx, int32_t* dy);
