// Per kind of motion: the start values a slot captures, what it applies each frame and the
// state it leaves at its end. Every change goes to the target as a difference from the value
// the slot applied last, so motions add up with each other and with other changes.
#include <cmath>
#include <cstdint>

#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "graphics/particles.h"
#include "graphics/scene_list.h"
#include "platform/crt.h"
#include "sound/sound.h"
#include "graphics/gfx_clients.h"

namespace {
using D = CDisplayObject;

// A text box's alpha through the text room; nothing for a missing box.
void AddTextBoxAlpha(CTextBox* box, int32_t delta) {
  // The hook can be unset as well as the box, and the change is then dropped. The callers still
  // record it as applied, so a later step does not send it again.
  if (box && GfxClients.addTextBoxAlpha) GfxClients.addTextBoxAlpha(box, delta);
}

// One float step below the float nearest to pi, so its results can differ in the last bits from
// those of a library constant.
constexpr float kPi = 3.141592502593994f;

// Integer sums wrap instead of overflowing: script values may be anything.
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Wrapping keeps differences usable: if v has wrapped, adding Sub(v, last) to last with Add still
// gives v. Sub(-2147483648, 1) is 2147483647.
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// change * elapsed / duration rounded half away from zero, with the times taken as unsigned
// (an endless slot's 0xFFFFFFFF is a very long time, not -1). Only called while
// elapsed < duration, so the result lies between 0 and change.
int32_t Scaled(int32_t change, uint32_t elapsed, uint32_t duration) {
  // Keeps the division below from dividing by zero: with no length the whole change is due at
  // once.
  if (duration == 0) return change;
  // 64 bits are needed: the change can reach 2^31 in size and the time almost 2^32, and their
  // product plus half the duration still fits.
  const int64_t product = static_cast<int64_t>(change) * static_cast<int64_t>(elapsed);
  const int64_t d = static_cast<int64_t>(duration);
  // C++ division cuts toward zero, so a negative product is negated, rounded and negated back. A
  // change of 255 halfway gives 128 and one of -255 gives -128, so fades up and down are
  // symmetrical.
  const int64_t q = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
  return static_cast<int32_t>(q);
}

// An angle in degrees brought into (-360, 360) and turned into radians.
float Radians(float degrees) {
  // fmod keeps the sign, so -450 becomes -90. The reduction comes before the conversion to keep
  // the trigonometric argument small.
  const float a = std::fmod(degrees, 360.0f);
  return a * 2.0f * kPi / 360.0f;
}

// Both outputs are set first, so they hold 0 wherever GetPosition leaves them unwritten.
void Pos(const CDisplayObject* obj, float* x, float* y) {
  *x = 0.0f;
  *y = 0.0f;
  D::GetPosition(obj, x, y);
}
}  // namespace

// pf and pi have a different layout for each kind, and this switch, StepFrame and ApplyEnd must
// agree on it. For most kinds a slot holds the wanted change, the start value and the value
// applied last. The last two are made equal here, so the first step sends just its own progress.
// Capturing again in mid-motion would take the current state as the new start.
void CMotionManager::CaptureStartValue(MOTIONSLOT* s) {
  if (!s) return;
  float* f = s->pf;
  int32_t* n = s->pi;
  CDisplayObject* obj = s->target;
  switch (s->kind) {
    // f[0..1] is the start, f[2..3] the change set by the caller, f[4..5] the position applied
    // last. The other moves keep the last position in f[2..3] instead.
    case MOTION_MOVE:
      Pos(obj, &f[0], &f[1]);
      f[4] = f[0];
      f[5] = f[1];
      break;
    // The caller gives the starting speed in f[6..7] and the acceleration in f[8..9], both per
    // second. The distance covered is derived from them.
    case MOTION_ACCEL_MOVE: {
      Pos(obj, &f[0], &f[1]);
      f[2] = f[0];
      f[3] = f[1];
      const float t = static_cast<float>(s->duration) / 1000.0f;
      // v t + a t^2 / 2: with 2 seconds, a speed of 10 and an acceleration of 5 it is 2 * (10 + 5)
      // = 30.
      f[4] = t * (f[6] + 0.5f * f[8] * t);
      f[5] = t * (f[7] + 0.5f * f[9] * t);
      break;
    }
    // The reverse of the case above: the distance in f[4..5] and the starting speed are given, and
    // the acceleration that makes them meet at the end is solved for.
    case MOTION_VELOCITY_MOVE: {
      Pos(obj, &f[0], &f[1]);
      f[2] = f[0];
      f[3] = f[1];
      const float t = static_cast<float>(s->duration) / 1000.0f;
      // A slot of no length has no acceleration to speak of: its end state places the object.
      if (t > 0.0f) {
        // For 100 units in 2 seconds from a speed of 80 this is 2 * (50 - 80) / 2 = -30, and 80 *
        // 2 - 30 * 4 / 2 is 100 again.
        f[8] = 2.0f * (f[4] / t - f[6]) / t;
        f[9] = 2.0f * (f[5] / t - f[7]) / t;
      } else {
        f[8] = f[9] = 0.0f;
      }
      break;
    }
    // These share the start in f[0..1] and the last position in f[2..3]. For orbits, arcs and
    // curves f[4..5] is the end offset that ApplyEnd uses, so it must be filled in by the caller.
    case MOTION_ORBIT:
    case MOTION_ARC:
    case MOTION_VIBRATE:
    case MOTION_VIBRATE_ALT:
    case MOTION_QUAD_CURVE:
    case MOTION_CUBIC_CURVE:
      Pos(obj, &f[0], &f[1]);
      f[2] = f[0];
      f[3] = f[1];
      break;
    case MOTION_ALPHA:
      n[1] = n[2] = D::GetAlpha(obj);
      break;
    case MOTION_SCALE:
      f[1] = f[2] = D::GetScale(obj);
      break;
    // The square of the scale, not the scale, changes evenly, so the area grows at a steady rate.
    // From 1 with a change of 1, f[3] is 1 and f[4] is 3; halfway the scale is sqrt(2.5), about
    // 1.58, not 1.5.
    case MOTION_SCALE_RATIO: {
      const float s0 = D::GetScale(obj);
      f[1] = f[2] = s0;
      f[3] = s0 * s0;
      f[4] = (f[0] + s0) * (f[0] + s0) - s0 * s0;
      break;
    }
    case MOTION_SCALE_X:
    case MOTION_SCALE_Y: {
      float sx = 0.0f, sy = 0.0f;
      D::GetScaleXY(obj, &sx, &sy);
      f[1] = f[2] = s->kind == MOTION_SCALE_X ? sx : sy;
      break;
    }
    case MOTION_ROTATE:
      f[5] = f[8] = D::GetRotation(obj);
      break;
    case MOTION_ROTATE_XYZ:
      f[3] = f[4] = f[5] = 0.0f;
      D::GetRotationXYZ(obj, &f[3], &f[4], &f[5]);
      f[6] = f[3];
      f[7] = f[4];
      f[8] = f[5];
      break;
    // n[0..3] is the change of the four values, n[4..7] their start, n[8..11] what was applied
    // last.
    case MOTION_CLIP:
      n[4] = n[5] = n[6] = n[7] = 0;
      D::GetClipRect(obj, &n[4], &n[5], &n[6], &n[7]);
      for (int i = 0; i < 4; ++i) n[8 + i] = n[4 + i];
      break;
    // Without the hook or a box the fade starts from 0, and AddTextBoxAlpha then drops its steps.
    case MOTION_TEXT_ALPHA:
      n[1] = n[2] = GfxClients.textBoxAlpha && s->textBox ? GfxClients.textBoxAlpha(s->textBox) : 0;
      break;
    // Unlike the clip case the start comes first: n[0..2] start, n[3..5] applied last, n[6..8]
    // change.
    case MOTION_COLOUR:
      n[0] = n[1] = n[2] = 0;
      D::GetColour(obj, &n[0], &n[1], &n[2]);
      for (int i = 0; i < 3; ++i) n[3 + i] = n[i];
      break;
    case MOTION_UV_OFFSET:
      f[0] = f[1] = 0.0f;
      D::GetUvOffset(obj, &f[0], &f[1]);
      f[4] = f[0];
      f[5] = f[1];
      break;
    // A mixed layout: the two floats use f[0..1] start, f[2..3] last and f[4..5] change, while the
    // integer uses n[6], n[7] and n[8] in the same order.
    case MOTION_RASTER:
      f[0] = f[1] = 0.0f;
      n[6] = 0;
      D::GetRaster(obj, nullptr, &f[0], &f[1], &n[6]);
      f[2] = f[0];
      f[3] = f[1];
      n[7] = n[6];
      break;
    // No start is read from the camera. Its motions are offsets counted from 0, so f[6..8] is the
    // total applied so far.
    case MOTION_CAMERA_MOVE:
    case MOTION_CAMERA_ROTATE:
      f[6] = f[7] = f[8] = 0.0f;
      break;
    case MOTION_CAMERA_INTENSITY:
      f[2] = 0.0f;
      break;
    default:  // waits, cancelled slots, flashes and sound cues capture nothing
      break;
  }
}

// Works out the value for the elapsed time from the start, then sends the difference from the one
// applied last. Uneven or skipped frames therefore do not bend the path: a move of 50 from 100
// over 1000 ms is at 120 after 400 ms and at 125 after 500 ms, and that second step sends 5. The
// slot must not be null and elapsed must be below the duration, which also keeps d above 0.
void CMotionManager::StepFrame(MOTIONSLOT* s, uint32_t elapsed) {
  const bool acc = accumulate_ != 0;
  const float t = static_cast<float>(elapsed);
  const float d = static_cast<float>(s->duration);
  float* f = s->pf;
  int32_t* n = s->pi;
  CDisplayObject* obj = s->target;
  switch (s->kind) {
    case MOTION_MOVE: {
      const float x = f[0] + t * f[2] / d;
      const float y = f[1] + t * f[3] / d;
      D::MoveBy(obj, x - f[4], y - f[5], acc);
      f[4] = x;
      f[5] = y;
      break;
    }
    // Both kinds run the same formula, because CaptureStartValue has already solved the
    // acceleration for the second one.
    case MOTION_ACCEL_MOVE:
    case MOTION_VELOCITY_MOVE: {
      const double tau = elapsed / 1000.0;
      const float x = static_cast<float>(f[0] + tau * (f[6] + 0.5 * tau * f[8]));
      const float y = static_cast<float>(f[1] + tau * (f[7] + 0.5 * tau * f[9]));
      D::MoveBy(obj, x - f[2], y - f[3], acc);
      f[2] = x;
      f[3] = y;
      break;
    }
    // (f[6], f[7]) points from the centre to the start, so the centre is the start minus it, and
    // f[8] is the whole angle in degrees. With (10, 0), a quarter turn ends 10 left of the start
    // and 10 less in y.
    case MOTION_ORBIT:
    case MOTION_ARC: {
      const float r = Radians(t / d * f[8]);
      const float c = std::cos(r), sn = std::sin(r);
      const float x = c * f[6] + sn * f[7] + f[0] - f[6];
      const float y = c * f[7] - sn * f[6] + f[1] - f[7];
      D::MoveBy(obj, x - f[2], y - f[3], acc);
      f[2] = x;
      f[3] = y;
      break;
    }
    // A change of -255 from 255 is at 127 halfway: Scaled gives -128.
    case MOTION_ALPHA: {
      const int32_t v = Add(Scaled(n[0], elapsed, s->duration), n[1]);
      D::AddAlpha(obj, Sub(v, n[2]), acc);
      n[2] = v;
      break;
    }
    case MOTION_SCALE:
    case MOTION_SCALE_RATIO: {
      float v;
      if (s->kind == MOTION_SCALE) {
        v = t * f[0] / d + f[1];
      } else {
        // Both ends are squares, so just rounding can bring this below 0, where sqrt would give
        // NaN and spoil f[2] for the following frames.
        const float square = t * f[4] / d + f[3];
        v = std::sqrt(square > 0.0f ? square : 0.0f);
      }
      D::ScaleBy(obj, v - f[2], acc);
      f[2] = v;
      break;
    }
    case MOTION_SCALE_X:
    case MOTION_SCALE_Y: {
      const float v = t * f[0] / d + f[1];
      if (s->kind == MOTION_SCALE_X)
        D::ScaleXYBy(obj, v - f[2], 0.0f, acc);
      else
        D::ScaleXYBy(obj, 0.0f, v - f[2], acc);
      f[2] = v;
      break;
    }
    // The angle is not cut to one turn, so a change of 720 runs through two whole turns.
    case MOTION_ROTATE: {
      const float r = t * f[2] / d + f[5];
      D::RotateBy(obj, r - f[8], acc);
      f[8] = r;
      break;
    }
    case MOTION_VIBRATE:
    case MOTION_VIBRATE_ALT:
      StepVibration(s, elapsed);
      break;
    case MOTION_FLASH:
      StepFlash(s, elapsed);
      break;
    case MOTION_ROTATE_XYZ: {
      float r[3];
      for (int i = 0; i < 3; ++i) r[i] = t * f[i] / d + f[3 + i];
      D::RotateXYZBy(obj, r[0] - f[6], r[1] - f[7], r[2] - f[8], acc);
      for (int i = 0; i < 3; ++i) f[6 + i] = r[i];
      break;
    }
    case MOTION_CLIP: {
      int32_t v[4];
      for (int i = 0; i < 4; ++i) v[i] = Add(Scaled(n[i], elapsed, s->duration), n[4 + i]);
      D::AddClipRect(obj, Sub(v[0], n[8]), Sub(v[1], n[9]), Sub(v[2], n[10]), Sub(v[3], n[11]), acc);
      for (int i = 0; i < 4; ++i) n[8 + i] = v[i];
      break;
    }
    // Bezier curves with the start as origin: f[4..5] is the end, f[6..7] the first control point
    // and, for the cubic, f[8..9] the second. With w = 1 - u the weights are u^2 and 2uw for the
    // quadratic; for the cubic they are u^3, 3uw^2 and 3u^2w. The start's own weight drops out
    // because it is added afterwards.
    case MOTION_QUAD_CURVE:
    case MOTION_CUBIC_CURVE: {
      const float u = t / d, w = 1.0f - u;
      float x, y;
      if (s->kind == MOTION_QUAD_CURVE) {
        // Whole pixels across, smooth downwards.
        x = std::trunc(u * (f[4] * u + 2.0f * f[6] * w)) + f[0];
        y = u * (f[5] * u + 2.0f * f[7] * w) + f[1];
      } else {
        x = u * (f[4] * u * u + 3.0f * w * (f[6] * w + f[8] * u)) + f[0];
        y = u * (f[5] * u * u + 3.0f * w * (f[7] * w + f[9] * u)) + f[1];
      }
      D::MoveBy(obj, x - f[2], y - f[3], acc);
      f[2] = x;
      f[3] = y;
      break;
    }
    case MOTION_TEXT_ALPHA: {
      const int32_t v = Add(Scaled(n[0], elapsed, s->duration), n[1]);
      AddTextBoxAlpha(s->textBox, Sub(v, n[2]));
      n[2] = v;
      break;
    }
    case MOTION_COLOUR: {
      int32_t c[3];
      for (int i = 0; i < 3; ++i) c[i] = Add(Scaled(n[6 + i], elapsed, s->duration), n[i]);
      D::AddColour(obj, Sub(c[0], n[3]), Sub(c[1], n[4]), Sub(c[2], n[5]), acc);
      for (int i = 0; i < 3; ++i) n[3 + i] = c[i];
      break;
    }
    case MOTION_UV_OFFSET: {
      const float u = f[0] + t * f[2] / d;
      const float v = f[1] + t * f[3] / d;
      D::AddUvOffset(obj, u - f[4], v - f[5]);
      f[4] = u;
      f[5] = v;
      break;
    }
    case MOTION_RASTER: {
      const float a = f[0] + t * f[4] / d;
      const float b = f[1] + t * f[5] / d;
      const int32_t c = Add(Scaled(n[8], elapsed, s->duration), n[6]);
      D::AddRaster(obj, a - f[2], b - f[3], Sub(c, n[7]), acc);
      f[2] = a;
      f[3] = b;
      n[7] = c;
      break;
    }
    // v is the whole offset due by now, and f[6..8] is taken off so that the camera receives the
    // new part.
    case MOTION_CAMERA_MOVE:
    case MOTION_CAMERA_ROTATE: {
      float v[3];
      for (int i = 0; i < 3; ++i) v[i] = t * f[i] / d;
      if (s->kind == MOTION_CAMERA_MOVE)
        CParticleCamera::SetPosition(s->camera, 0, v[0] - f[6], v[1] - f[7], v[2] - f[8]);
      else
        CParticleCamera::SetRotation(s->camera, 0, v[0] - f[6], v[1] - f[7], v[2] - f[8]);
      for (int i = 0; i < 3; ++i) f[6 + i] = v[i];
      break;
    }
    case MOTION_CAMERA_INTENSITY: {
      const float v = t * f[0] / d;
      CParticleCamera::SetIntensity(s->camera, 0, v - f[2]);
      f[2] = v;
      break;
    }
    default:  // waits, cancelled slots and sound cues do nothing while they run
      break;
  }
}

// Swings the object around its start along one direction: f[6] is the size of the swing, f[8] its
// loss per second, f[7] the rate, f[9] the direction in degrees and f[10] the turning of that
// direction per second.
void CMotionManager::StepVibration(MOTIONSLOT* s, uint32_t elapsed) {
  const bool acc = accumulate_ != 0;
  float* f = s->pf;
  const float t = static_cast<float>(elapsed);
  // An endless slot keeps its full swing. Otherwise a swing of 10 losing 4 per second is down to 2
  // after 2 seconds and passes below 1 after 2.25.
  const float a = s->duration == 0xFFFFFFFFu
                      ? f[6]
                      : static_cast<float>(f[6] - (elapsed / 1000.0) * f[8]);
  if (a < 1.0f) {
    // Died down: the object rests where it started for the rest of the slot.
    D::MoveWithFollowersBy(s->target, f[0] - f[2], f[1] - f[3], s->linkIndex, acc);
    // Recording the resting place makes the differences of the following frames 0.
    f[2] = f[0];
    f[3] = f[1];
    return;
  }
  // The two kinds read f[7] on different scales. With 5000 the alternate kind completes one cycle
  // every 200 ms, while the plain kind is already at about 159 radians by then.
  const double phase = s->kind == MOTION_VIBRATE ? f[7] * t / 6283.18505859375
                                                 : f[7] * t * static_cast<double>(kPi) / 500000.0;
  const float shift = static_cast<float>(std::sin(phase) * a);
  float direction;
  // Exactly -1 is a marker for a new random direction each frame, so it cannot serve as a turning
  // rate of -1 degree per second.
  if (f[10] == -1.0f)
    direction = static_cast<float>(Crt_Rand() * 360 / 32767);
  else
    direction = static_cast<float>((elapsed / 1000.0) * f[10] + f[9]);
  const float r = Radians(direction);
  const float x = std::cos(r) * shift + f[0];
  // The sine is negated, so a positive shift at 90 degrees lowers y.
  const float y = -std::sin(r) * shift + f[1];
  D::MoveWithFollowersBy(s->target, x - f[2], y - f[3], s->linkIndex, acc);
  f[2] = x;
  f[3] = y;
}

// pi[1] is the period in ms and pi[2] the number of the last period whose opaque frame was shown.
// The alpha is set outright here, not as a difference.
void CMotionManager::StepFlash(MOTIONSLOT* s, uint32_t elapsed) {
  // At least 1, since the period divides below.
  const uint32_t period = static_cast<uint32_t>(s->pi[1] > 0 ? s->pi[1] : 1);
  const int64_t q = elapsed / period;
  // m climbs from 0 to 512 within the period. With 1000 ms, 384 - m is 256 at 250 ms, 128 at 500
  // and 0 at 750.
  const int32_t m = Scaled(512, elapsed % period, period);
  // Comparing period numbers instead of times shows the opaque frame even when a slow frame lands
  // late in a period, or skips some altogether.
  if (q > s->pi[2]) {
    // The first frame of every period is fully opaque.
    D::SetAlpha(s->target, 255, accumulate_ != 0);
    s->pi[2] = static_cast<int32_t>(q);
  } else {
    // Holds full for about a quarter period (the setter clamps), fades, clear from three quarters.
    D::SetAlpha(s->target, 384 - m, accumulate_ != 0);
  }
}

// Brings the target to the end of the motion, or to its start when back is set, by sending what is
// missing from the value applied last. Those last values are not updated here; the done flag is
// what keeps a second call from applying the difference twice.
void CMotionManager::ApplyEnd(MOTIONSLOT* s) {
  if (!s || s->done) return;
  // A target that has left the scene is not touched (unless this manager's targets are kept
  // outside the list); the slot stays not done.
  if (s->target && !unlistedTargets_ && !SceneList_Contains(s->target)) return;
  const bool acc = accumulate_ != 0;
  const bool back = s->back != 0;
  float* f = s->pf;
  int32_t* n = s->pi;
  CDisplayObject* obj = s->target;
  switch (s->kind) {
    case MOTION_MOVE:
      if (back)
        D::MoveBy(obj, f[0] - f[4], f[1] - f[5], acc);
      else
        D::MoveBy(obj, f[2] + f[0] - f[4], f[3] + f[1] - f[5], acc);
      break;
    case MOTION_ACCEL_MOVE:
      if (back) {
        D::MoveBy(obj, f[0] - f[2], f[1] - f[3], acc);
      } else {
        const float t = static_cast<float>(s->duration) / 1000.0f;
        // The distance is worked out again from speed and acceleration, not read from f[4..5].
        D::MoveBy(obj, f[0] + t * (f[6] + 0.5f * t * f[8]) - f[2],
                  f[1] + t * (f[7] + 0.5f * t * f[9]) - f[3], acc);
      }
      break;
    // The end offset in f[4..5] is used directly, so the object lands on it whatever rounding the
    // steps had, and a slot of no length gets there too.
    case MOTION_VELOCITY_MOVE:
    case MOTION_ORBIT:
    case MOTION_ARC:
    case MOTION_QUAD_CURVE:
    case MOTION_CUBIC_CURVE:
      if (back)
        D::MoveBy(obj, f[0] - f[2], f[1] - f[3], acc);
      else
        D::MoveBy(obj, f[4] + f[0] - f[2], f[5] + f[1] - f[3], acc);
      break;
    case MOTION_ALPHA:
      D::AddAlpha(obj, back ? Sub(n[1], n[2]) : Sub(Add(n[1], n[0]), n[2]), acc);
      break;
    // The ratio kind needs no square here, because its end is also the start plus f[0].
    case MOTION_SCALE:
    case MOTION_SCALE_RATIO:
      D::ScaleBy(obj, back ? f[1] - f[2] : f[1] + f[0] - f[2], acc);
      break;
    case MOTION_SCALE_X:
    case MOTION_SCALE_Y: {
      const float v = back ? f[1] - f[2] : f[1] + f[0] - f[2];
      if (s->kind == MOTION_SCALE_X)
        D::ScaleXYBy(obj, v, 0.0f, acc);
      else
        D::ScaleXYBy(obj, 0.0f, v, acc);
      break;
    }
    case MOTION_ROTATE:
      D::RotateBy(obj, back ? f[5] - f[8] : f[5] + f[2] - f[8], acc);
      break;
    // A vibration has no other end: with or without back it returns to the start.
    case MOTION_VIBRATE:
    case MOTION_VIBRATE_ALT:
      D::MoveWithFollowersBy(obj, f[0] - f[2], f[1] - f[3], s->linkIndex, acc);
      break;
    // The object is deleted whichever way the flash ends, so no alpha is restored.
    case MOTION_FLASH:
      SceneList_DeleteObject(obj);
      ReleaseTarget(s);
      break;
    case MOTION_ROTATE_XYZ:
      if (back)
        D::RotateXYZBy(obj, f[3] - f[6], f[4] - f[7], f[5] - f[8], acc);
      else
        D::RotateXYZBy(obj, f[3] + f[0] - f[6], f[4] + f[1] - f[7], f[5] + f[2] - f[8], acc);
      break;
    case MOTION_CLIP: {
      int32_t v[4];
      for (int i = 0; i < 4; ++i)
        v[i] = back ? Sub(n[4 + i], n[8 + i]) : Sub(Add(n[4 + i], n[i]), n[8 + i]);
      D::AddClipRect(obj, v[0], v[1], v[2], v[3], acc);
      break;
    }
    case MOTION_TEXT_ALPHA:
      AddTextBoxAlpha(s->textBox, back ? Sub(n[1], n[2]) : Sub(Add(n[1], n[0]), n[2]));
      break;
    case MOTION_COLOUR: {
      int32_t v[3];
      for (int i = 0; i < 3; ++i) v[i] = back ? Sub(n[i], n[3 + i]) : Sub(Add(n[6 + i], n[i]), n[3 + i]);
      D::AddColour(obj, v[0], v[1], v[2], acc);
      break;
    }
    case MOTION_UV_OFFSET:
      if (back)
        D::AddUvOffset(obj, f[0] - f[4], f[1] - f[5]);
      else
        D::AddUvOffset(obj, f[2] + f[0] - f[4], f[3] + f[1] - f[5]);
      break;
    case MOTION_RASTER:
      if (back)
        D::AddRaster(obj, f[0] - f[2], f[1] - f[3], Sub(n[6], n[7]), acc);
      else
        D::AddRaster(obj, f[4] + f[0] - f[2], f[5] + f[1] - f[3], Sub(Add(n[8], n[6]), n[7]), acc);
      break;
    // Going back takes off everything applied so far, as there is no captured start to return to.
    case MOTION_CAMERA_MOVE:
    case MOTION_CAMERA_ROTATE: {
      float v[3];
      for (int i = 0; i < 3; ++i) v[i] = back ? -f[6 + i] : f[i] - f[6 + i];
      if (s->kind == MOTION_CAMERA_MOVE)
        CParticleCamera::SetPosition(s->camera, 0, v[0], v[1], v[2]);
      else
        CParticleCamera::SetRotation(s->camera, 0, v[0], v[1], v[2]);
      break;
    }
    case MOTION_CAMERA_INTENSITY:
      CParticleCamera::SetIntensity(s->camera, 0, back ? -f[2] : f[0] - f[2]);
      break;
    // The slot's duration is the delay before the sound. StepFrame does nothing for it, and back
    // makes no difference here.
    case MOTION_SOUND_CUE:
      Sound_Play(s->soundId, 0);
      break;
    default:  // waits and cancelled slots end with nothing to undo
      break;
  }
  // Set for every kind, waits included, once the end state has been sent.
  s->done = 1;
}
