/*
 * Moves, fades, scales and turns board slots a little each frame through one list that all games
 * share. Add fills an entry, reads the slot's start values and appends it; MgTween_UpdateAll then
 * calls Step on each entry and deletes those that report an end. Step works out position, alpha
 * and scale from the start values and the frame counter, so rounding does not pile up from frame
 * to frame, while the rotation kinds turn the slot by an increment. The count-up helpers at the
 * end keep no state and do not touch the list.
 */
#include "minigame/mg_tween.h"

#include <cmath>
#include <new>

#include "core/node_list.h"
#include "minigame/board.h"
#include "platform/crt.h"
#include "sound/sound.h"

namespace {

CNodeList<CTween> g_tweens;

struct CURVE {
  int32_t endX, endY, controlX, controlY;
};
// End and control points are offsets from the slot's start position, for kinds 10, 15 and 16 in
// that order.
constexpr CURVE kCurves[3] = {{86, 92, 20, -100}, {50, -200, 250, -100}, {180, -500, 160, -450}};

// The start values a kind reads from its slot (at the add, and again at the first step for
// every kind but the arc).
void TakeStart(CTween& tw) {
  // Kinds 15 and 16 need no case, because Add has already turned them into MGTWEEN_CURVE_SET when
  // it calls this.
  switch (tw.kind) {
    case MGTWEEN_MOVE_X:
    case MGTWEEN_MOVE_Y:
    case MGTWEEN_ARC:
    case MGTWEEN_CURVE:
    case MGTWEEN_CURVE_SET:
      MgBoard_GetPosInt(tw.slot, &tw.startA, &tw.startB);
      break;
    case MGTWEEN_FADE: tw.startA = MgBoard_GetAlpha(tw.slot); break;
    case MGTWEEN_SCALE: tw.startA = static_cast<int32_t>(MgBoard_GetScale(tw.slot)); break;
    case MGTWEEN_STRETCH_X:
    case MGTWEEN_STRETCH_Y: {
      float sx = 0.0f, sy = 0.0f;
      MgBoard_GetScaleXY(tw.slot, &sx, &sy);
      tw.startA = static_cast<int32_t>(tw.kind == MGTWEEN_STRETCH_X ? sx : sy);
      break;
    }
    default: break;
  }
}

// s0 + amount * t / T in single precision.
float Share(int32_t s0, int32_t amount, int32_t t, int32_t frames) {
  return static_cast<float>(s0) + static_cast<float>(amount) * static_cast<float>(t) / static_cast<float>(frames);
}

bool Add(int32_t owner, int32_t kind, int32_t extra, int32_t slot, int32_t amount, int32_t frames, int32_t delay) {
  CTween* tw = nullptr;
  // At the limit the entry is reused instead of allocated; it must leave the list before the
  // reset, which wipes its prev and next links.
  if (g_tweens.Count() >= kMgTweenCapacity) {
    // The oldest tween gives way, unfinished, where it stands.
    tw = g_tweens.First();
    g_tweens.Unlink(tw);
    *tw = CTween{};
  } else {
    tw = new (std::nothrow) CTween();
    if (!tw) return false;
  }
  tw->owner = owner;
  tw->kind = kind;
  tw->slot = slot;
  tw->amount = amount;
  // Step divides by frames, so a length of 0 or less becomes 1.
  tw->frames = frames < 1 ? 1 : frames;
  if (kind == MGTWEEN_CURVE || kind == MGTWEEN_CURVE_B || kind == MGTWEEN_CURVE_C) {
    // Kind 10 takes entry 0, kind 15 entry 1 (15 - 15 + 1) and kind 16 entry 2.
    const CURVE& c = kCurves[kind == MGTWEEN_CURVE ? 0 : kind - MGTWEEN_CURVE_B + 1];
    tw->endX = c.endX;
    tw->endY = c.endY;
    tw->controlX = c.controlX;
    tw->controlY = c.controlY;
    if (kind != MGTWEEN_CURVE) tw->kind = MGTWEEN_CURVE_SET;
  }
  // A stretch of an empty slot is refused and not kept: an idle tween would never finish, and
  // a game waiting for its tweens would wait for ever.
  if ((kind == MGTWEEN_STRETCH_X || kind == MGTWEEN_STRETCH_Y) && !MgBoard_IsUsed(slot)) {
    delete tw;
    return false;
  }
  TakeStart(*tw);
  tw->state = 1;
  tw->delay = delay;
  tw->extra = extra;
  g_tweens.Append(tw);
  return true;
}

}  // namespace

bool CTween::Step() {
  if (state != 1) return true;
  // The delay comes on top of the length: with delay 3 and frames 10, three calls only count down
  // and the thirteenth returns true.
  if (delay > 0) {
    --delay;
    return false;
  }
  const int32_t t = ++counter;
  const int32_t T = frames;
  // Reading the start again after the delay lets a tween continue from where an earlier one left
  // the slot. The arc keeps the position it had when it was added.
  if (t == 1 && kind != MGTWEEN_ARC) TakeStart(*this);
  switch (kind) {
    case MGTWEEN_MOVE_X:
      MgBoard_SetPos(slot, static_cast<float>(startA + MulDiv(amount, t, T)), static_cast<float>(startB));
      break;
    case MGTWEEN_MOVE_Y:
      MgBoard_SetPos(slot, static_cast<float>(startA), static_cast<float>(startB + MulDiv(amount, t, T)));
      break;
    case MGTWEEN_FADE: MgBoard_SetAlpha(slot, startA + MulDiv(amount, t, T)); break;
    case MGTWEEN_SCALE: MgBoard_SetScale(slot, Share(startA, amount, t, T)); break;
    case MGTWEEN_ARC: {
      // Here amount names the target slot, whose pivot is read every step, so the arc follows a
      // moving target. The bulge h peaks at 100 halfway and is practically 0 at the end, and extra
      // picks its direction.
      const float p = static_cast<float>(t) / static_cast<float>(T);
      const float h = 100.0f * std::sin(3.14159265f * p);
      float ox = 0.0f, oy = h;
      if (extra == 1) {
        ox = -0.5f * h;
        oy = 0.866f * h;
      } else if (extra == 2) {
        ox = -0.5f * h;
        oy = -0.866f * h;
      }
      float tx = 0.0f, ty = 0.0f;
      MgBoard_GetPivotPoint(amount, &tx, &ty);
      const float x0 = static_cast<float>(startA), y0 = static_cast<float>(startB);
      MgBoard_SetPos(slot, x0 + (tx - x0) * p + ox, y0 + (ty - y0) * p + oy);
      break;
    }
    // A spin turns by the full amount on every frame, a turn by amount / T: with amount 90 and 30
    // frames, the spin adds up to 2700 and the turn to 90.
    case MGTWEEN_SPIN: MgBoard_RotateByEx(slot, static_cast<float>(amount), false); break;
    case MGTWEEN_TURN_X:
    case MGTWEEN_TURN_Y:
    case MGTWEEN_TURN_Z: {
      const float d = static_cast<float>(amount) / static_cast<float>(T);
      MgBoard_RotateXYZBy(slot, kind == MGTWEEN_TURN_X ? d : 0.0f, kind == MGTWEEN_TURN_Y ? d : 0.0f,
                          kind == MGTWEEN_TURN_Z ? d : 0.0f);
      break;
    }
    case MGTWEEN_CURVE:
    case MGTWEEN_CURVE_SET: {
      // A quadratic curve relative to the start. For kind 10 at u = 0.5, x moves by (86 * 0.5 + 2
      // * 20 * 0.5) * 0.5 = 31.5 and y by -27; at u = 1 only the end offset is left.
      const float u = static_cast<float>(t) / static_cast<float>(T);
      const float x = static_cast<float>(startA) +
                      (static_cast<float>(endX) * u + 2.0f * static_cast<float>(controlX) * (1.0f - u)) * u;
      const float y = static_cast<float>(startB) +
                      (static_cast<float>(endY) * u + 2.0f * static_cast<float>(controlY) * (1.0f - u)) * u;
      MgBoard_SetPos(slot, x, y);
      break;
    }
    case MGTWEEN_STRETCH_X: MgBoard_SetScaleXY(slot, Share(startA, amount, t, T), 100.0f); break;
    case MGTWEEN_STRETCH_Y: MgBoard_SetScaleXY(slot, 100.0f, Share(startA, amount, t, T)); break;
    // The cell change and the sound act on every step, so a single one needs frames 1, with the
    // delay setting its moment.
    case MGTWEEN_CELL: MgBoard_SetSrcOffset(extra, slot, amount); break;
    case MGTWEEN_SOUND: Sound_Play(slot, amount != 0 ? 1 : 0); break;
    default: break;  // a wait only counts frames
  }
  return t >= T;
}

bool MgTween_Add(int32_t owner, int32_t kind, int32_t slot, int32_t amount, int32_t frames) {
  return Add(owner, kind, 0, slot, amount, frames, 0);
}

bool MgTween_AddDelayed(int32_t owner, int32_t kind, int32_t slot, int32_t amount, int32_t frames, int32_t delay) {
  return Add(owner, kind, 0, slot, amount, frames, delay);
}

bool MgTween_AddDelayedEx(int32_t owner, int32_t kind, int32_t extra, int32_t slot, int32_t amount, int32_t frames,
                          int32_t delay) {
  return Add(owner, kind, extra, slot, amount, frames, delay);
}

bool MgTween_UpdateAll() {
  if (g_tweens.Count() == 0) return true;
  for (CTween* tw = g_tweens.First(); tw;) {
    // The successor is fetched first because tw may be deleted below.
    CTween* next = g_tweens.Next(tw);
    if (tw->Step()) {
      g_tweens.Unlink(tw);
      delete tw;
    }
    tw = next;
  }
  // The call that finishes the last tween still returns false; true comes one call later.
  return false;
}

void MgTween_ClearAll() { g_tweens.Clear(); }

int32_t MgTween_Count() { return g_tweens.Count(); }

namespace {

int32_t CountUpBy(int32_t shown, int32_t target, const int32_t steps[4], int32_t divisor) {
  // The 64-bit difference cannot overflow, even for far apart values of opposite sign.
  const int64_t d = static_cast<int64_t>(target) - shown;
  // A target at or below the shown value is taken at once, without counting down.
  if (d <= 0) return target;
  // Only distances above 10000 keep this step: with divisor 7, 70000 to go gives 10000. Shorter
  // distances take a fixed step from the table.
  int64_t step = d / divisor;
  if (d <= 10)
    step = steps[0];
  else if (d <= 100)
    step = steps[1];
  else if (d <= 1000)
    step = steps[2];
  else if (d <= 10000)
    step = steps[3];
  return static_cast<int32_t>(shown + step);
}

}  // namespace

int32_t MgTween_CountUp(int32_t shown, int32_t target) {
  static const int32_t kSteps[4] = {1, 13, 137, 1237};
  return CountUpBy(shown, target, kSteps, 7);
}

int32_t MgTween_CountUpSlow(int32_t shown, int32_t target) {
  static const int32_t kSteps[4] = {1, 7, 37, 237};
  return CountUpBy(shown, target, kSteps, 55);
}
