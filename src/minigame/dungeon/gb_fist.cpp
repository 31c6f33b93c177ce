/*
 * Turns pointer drags into punch kinds and animates the fist with its shadow. OnButton opens a
 * drag, OnDrag sums the movement and may arm a charge, and the release returns a kind taken from
 * the swipe or from the time held. PlayHit, PlayHurt and PlayFlinch each start an animation that
 * Update advances by one frame per call until Reset returns the fist to idle. Setup must come
 * first, as it records the rest positions that every offset is added to.
 */
#include "minigame/dungeon/gb_fist.h"

#include "minigame/board.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kCentrePan = 3;

// Offsets from rest, peaking at frame 4. Each row ends on 0 to bring the fist home, because Reset
// does not move a fist whose arm state is already 0.
constexpr int32_t kColumnX[3][10] = {
    {-20, -40, -60, -80, -100, -80, -60, -40, -20, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {20, 40, 60, 80, 100, 80, 60, 40, 20, 0},
};
constexpr int32_t kRowY[3][10] = {
    {-60, -120, -180, -240, -300, -240, -180, -120, -60, 0},
    {-40, -80, -120, -160, -200, -160, -120, -80, -40, 0},
    {-20, -40, -60, -80, -100, -80, -60, -40, -20, 0},
};
constexpr int32_t kHurtX[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -10, 0, 8, 0, -6, 0, 4, 0, -2, 0};
constexpr int32_t kFlinchX[10] = {0, 0, 0, -1, 0, 1, 0, -1, 0, 1};
constexpr int32_t kFlinchY[10] = {-2, 1, -1, 1, 0, 0, 1, 0, 0, 0};

}  // namespace

// Upward is negative. A swipe of (-50, -200) falls in row 1, column 0 and gives kind 4; less than
// 30 pixels upward is a flinch.
int32_t GB_SwipeKind(int32_t dx, int32_t dy) {
  if (dy >= -29) return kGbPunchFlinch;
  const int32_t row = dy < -329 ? 0 : dy < -179 ? 1 : 2;
  const int32_t column = dx < -30 ? 0 : dx < 30 ? 1 : 2;
  return 1 + 3 * row + column;
}

// Kind 4 at frame 4 gives (-100, -200). Frames outside 0 to 9 give no offset.
void GB_HitOffset(int32_t kind, int32_t n, int32_t* dx, int32_t* dy) {
  *dx = 0;
  *dy = 0;
  if (n < 0 || n > 9) return;
  int32_t row = -1, column = 1;
  if (kind >= 1 && kind <= 9) {
    row = (kind - 1) / 3;
    column = (kind - 1) % 3;
  } else if (kind == 11 || kind == 12) {
    row = 2;
  } else if (kind == 13 || kind == 21) {
    row = 1;
  } else if (kind == 14) {
    row = 0;
  }
  if (row < 0) return;  // these kinds do not move
  *dx = kColumnX[column][n];
  *dy = kRowY[row][n];
}

// The slots must stand at rest here, since their current positions become the base for later
// moves.
void CMiniGameGBChara::Setup(int32_t fist, int32_t shadow) {
  state = IDLE;
  dragging = 0;
  fistSlot = fist;
  shadowSlot = shadow;
  MgBoard_GetPos(fistSlot, &fistX, &fistY);
  MgBoard_GetPos(shadowSlot, &shadowX, &shadowY);
}

void CMiniGameGBChara::Reset() {
  dragging = 0;
  pressX = pressY = lastX = lastY = 0;
  totalDx = totalDy = 0;
  result = 0;
  hold = 0;
  state = IDLE;
  animKind = 0;
  SetArmState(0);
}

// Offsets count from rest, not from the last position, so they never add up. The shadow follows
// sideways only.
void CMiniGameGBChara::Place(float dx, float dy, float shadowDx) {
  if (fistSlot == 0) return;  // not set up: slot 0 is another screen's
  MgBoard_SetPos(fistSlot, fistX + dx, fistY + dy);
  MgBoard_SetPos(shadowSlot, shadowX + shadowDx, shadowY);
}

void CMiniGameGBChara::SetArmState(int32_t armed) {
  // Also keeps the charge sound from being started twice.
  if (armed == armState) return;
  if (armed == 0) {
    Place(0.0f, 0.0f, 0.0f);
    if (loopSound != 0) {
      Sound_FadeOut(loopSound, 0);
      loopSound = 0;
    }
  } else if (armed == 2) {
    if (fistSlot != 0) {
      MgBoard_SetPos(fistSlot, fistX, fistY + 10.0f);
      MgBoard_SetPos(shadowSlot, shadowX, shadowY + 10.0f);
    }
    const int32_t id = Sound_LoadEffect("SE_739", -1, kCentrePan, 0);
    if (id > 0) {
      Sound_Play(id, 1);
      loopSound = id;
    }
  }
  armState = armed;
}

int32_t CMiniGameGBChara::OnButton(int32_t down, int32_t x, int32_t y) {
  if (down) {
    // A second press during a drag does not restart it.
    if (!dragging) {
      pressX = lastX = x;
      pressY = lastY = y;
      totalDx = totalDy = 0;
      dragging = 1;
    }
    return 0;
  }
  int32_t kind = 0;
  if (dragging) {
    if (state == IDLE) kind = GB_SwipeKind(totalDx, totalDy);
    else if (state == ARMED || state == DISARMED) kind = GetChargeLevel();
  }
  // The dragging flag stays set until the caller resets the fist.
  result = kind;
  return kind;
}

void CMiniGameGBChara::OnDrag(int32_t x, int32_t y) {
  if (!dragging || (state != IDLE && state != ARMED && state != DISARMED)) return;
  // Pointer coordinates stay within the board's range, so the sums cannot run away.
  totalDx += x - lastX;
  totalDy += y - lastY;
  lastX = x;
  lastY = y;
  // Clearing the sums makes the way back count from the arming point: 30 pixels up from there
  // disarms. Update then stops raising hold, so the charge reached is kept for the release.
  if (state == IDLE && totalDy >= 30) {
    totalDx = totalDy = 0;
    hold = 0;
    SetArmState(2);
    state = ARMED;
  } else if (state == ARMED && totalDy < -29) {
    state = DISARMED;
  }
}

// hold counts updates spent armed: 125 gives kind 13.
int32_t CMiniGameGBChara::GetChargeLevel() const {
  if (hold < 60) return 11;
  if (hold < 120) return 12;
  if (hold < 180) return 13;
  return 14;
}

void CMiniGameGBChara::PlayHit(int32_t kind) {
  // Reset must run first, as it clears animKind and state.
  Reset();
  frame = 0;
  animKind = kind;
  state = HIT;
}

void CMiniGameGBChara::PlayHurt() {
  Reset();
  frame = 0;
  state = HURT;
}

void CMiniGameGBChara::PlayFlinch() {
  Reset();
  frame = 0;
  state = FLINCH;
}

void CMiniGameGBChara::Update() {
  switch (state) {
    case ARMED: ++hold; break;
    case HIT: {
      if (frame > 9) {
        Reset();
        break;
      }
      int32_t dx = 0, dy = 0;
      GB_HitOffset(animKind, frame, &dx, &dy);
      Place(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dx));
      // The tenth frame is placed and the fist goes idle in the same update.
      if (++frame > 9) Reset();
      break;
    }
    case HURT: {
      const float h = static_cast<float>(kHurtX[frame < 0 || frame > 19 ? 19 : frame]);
      Place(h, 0.0f, h);
      if (++frame > 19) Reset();
      break;
    }
    case FLINCH: {
      const int32_t n = frame < 0 || frame > 9 ? 9 : frame;
      Place(static_cast<float>(kFlinchX[n]), static_cast<float>(kFlinchY[n]), static_cast<float>(kFlinchX[n]));
      if (++frame > 9) Reset();
      break;
    }
    default: break;
  }
}
