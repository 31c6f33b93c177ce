// The ANM command interpreter: one command of a track's stream, and one frame of the timed
// effect a command started. Durations are milliseconds and become frames by integer division by
// 17; an effect then advances one frame per step, not by the clock. Every change goes through
// the object's adding setters with the accumulate flag, and the totals applied are kept so that
// a stop can revert them.
#include <cmath>
#include <cstdlib>

#include "core/frame_clock.h"
#include "core/util.h"
#include "graphics/gfx_clients.h"
#include "graphics/anm.h"
#include "graphics/anm_internal.h"
#include "graphics/display_object.h"
#include "platform/crt.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "core/bytes.h"
#include "core/sys_settings.h"

// Runs a track's command stream against its display object. Anm_Execute decodes one command at ip,
// acts on it or stores its parameters in e[], and leaves a wait code. CAnmTrack::Step calls it
// again while that code is ANMWAIT_RUN, then calls Anm_TweenStep once, which advances a timed
// effect or polls a condition. ApplyAt turns the elapsed fraction into a total and adds only what
// the applied totals in ANMSTATE lack, so those must be zero when an effect begins. The flags
// below are what a waiting command polls.
int32_t AnmWaitFlags[kAnmWaitFlags] = {};

namespace {

constexpr float kPi = 3.141592502593994f;
constexpr float kTwoPi = 6.2831854820251465f;
// 1000 ms becomes 58 frames, which stand for only 986 ms, so end states are set exactly instead of
// being derived from the frames.
constexpr int32_t kFrameMs = 17;

// Effects (wait codes 1-21).
enum : uint32_t {
  // Anm_TweenStep tests the range FX_WAIT to FX_CLIP, so these values must stay consecutive, and
  // an effect added at the end needs that upper bound moved with it.
  FX_WAIT = 1, FX_MOVE, FX_SCALE, FX_ROTATE, FX_ALPHA, FX_ACCEL, FX_ORBIT, FX_ROTATE_XYZ, FX_VIBRATE,
  FX_VELOCITY, FX_ARC, FX_SCALE_RATIO, FX_SCALE_X, FX_SCALE_Y, FX_QUADRATIC, FX_CUBIC, FX_COLOUR,
  FX_SCALE_XY, FX_RASTER, FX_CLOCK, FX_CLIP,
};

// Reads operands on demand without a bounds check; Anm_Execute first makes sure that the whole
// command lies within the buffer.
struct OPS {
  const uint8_t* p;  // first operand
  int32_t operator[](int i) const { return Storage_GetLeI32(p + 4 * i); }
  float F(int i) const { return static_cast<float>((*this)[i]); }
};

bool Visible(const CDisplayObject* obj) {
  return obj && (obj->cur.visibility & (VIS_ANIM | VIS_SCRIPT)) == (VIS_ANIM | VIS_SCRIPT);
}

// An index outside the table reads as clear, so a track that waits on one stays in ANMWAIT_FLAG.
bool FlagSet(int32_t index) { return index >= 0 && index < kAnmWaitFlags && AnmWaitFlags[index] != 0; }

// Null stands for no file, a slot out of range or an empty name, and the commands then skip their
// action. The pointer refers into the ANMFILE and is good only while that keeps its contents.
const char* SlotName(const ANMSTATE* s, int32_t slot) {
  if (!s->file || slot < 0 || slot >= kAnmSlots || !s->file->slotNames[slot][0]) return nullptr;
  return s->file->slotNames[slot];
}

GRAPHICCACHEENTRY* SlotImage(const ANMSTATE* s, int32_t slot) {
  if (!s->file || slot < 0 || slot >= kAnmSlots) return nullptr;
  return s->file->slotImages[slot];
}

// base + offset when a command word fits there; false otherwise.
bool Target(const ANMSTATE* s, int32_t offset, uint32_t* out) {
  // Summed in 64 bits so that an offset cannot wrap into range: base 100 with offset -120 gives
  // -20 and is refused.
  const int64_t t = static_cast<int64_t>(s->base) + offset;
  if (t < 0 || t + 4 > static_cast<int64_t>(s->file->size)) return false;
  *out = static_cast<uint32_t>(t);
  return true;
}

void StartEffect(ANMSTATE* s, uint32_t effect, int32_t durationMs) {
  s->waitCode = effect;
  s->frameCount = static_cast<float>(durationMs / kFrameMs);
  s->frameCounter = 0;
}

float Divided(int32_t a, int32_t b) {
  return b == 0 ? static_cast<float>(a) : static_cast<float>(a) / static_cast<float>(b);
}

void PlayEffectSound(const char* name) {
  if (!name) return;
  const int32_t id = Sound_LoadEffect(name, -1, -1, 0);
  if (id != -1) Sound_Play(id, 0);
}

void PlayVoice(const char* name) {
  if (!name) return;
  int32_t voiceId = -1;
  const int32_t factor = VoiceVolumes_Lookup(name, &voiceId);
  // Returning before the stop below means that a voice with factor 0 does not cut off one that is
  // playing.
  if (factor == 0) return;
  const int32_t stopMode = (SystemFlags >> 12) & 0xF;
  if (stopMode == 1) Sound_StopVoice(0, -1);
  else if (stopMode == 2) Sound_StopVoice(1000, -1);
  // Multiplying before dividing keeps the precision: 5000 and 8000 give 40000000, then 4000.
  const uint32_t volume = static_cast<uint32_t>(VoiceVolume) * static_cast<uint32_t>(factor) / 10000u;
  Sound_PlayVoice(name, -1, voiceId, static_cast<int32_t>(volume), 0);
}

// Sets values outright with the accumulate flag off and leaves the applied totals alone, so a stop
// does not undo a key frame. Groups whose flag bit is clear keep their current values.
void KeyFrame(CDisplayObject* obj, const OPS& o) {
  const uint32_t flags = static_cast<uint32_t>(o[0]);
  const int32_t divisor = o[14];
  // The divisor scales position, scale and rotation only: with 100, an operand of 250 becomes 2.5.
  // Alpha, colour and source offset are taken as whole numbers.
  auto v = [&](int i) { return divisor != 0 ? o.F(i) / static_cast<float>(divisor) : o.F(i); };
  if (flags & 0x1) CDisplayObject::SetPosition(obj, v(1), v(2), false);
  else if (flags & 0x2) CDisplayObject::MoveBy(obj, v(1), v(2), false);
  if (flags & 0x4) CDisplayObject::SetScaleXY(obj, v(3), v(4), false);
  if (flags & 0x8) CDisplayObject::SetRotationXYZ(obj, v(5), v(6), v(7), false);
  if (flags & 0x10) CDisplayObject::SetAlpha(obj, o[8], false);
  if (flags & 0x20) CDisplayObject::SetColour(obj, o[9], o[10], o[11], false);
  if (flags & 0x40) CDisplayObject::SetSourceOffset(obj, o[12], o[13], false);
}

}  // namespace

// Carries out one command. ANMWAIT_RUN lets the track take the next command in the same step,
// ANMWAIT_NEXT ends the step, and an effect code holds the track until the effect is over. The
// jump commands leave ANMWAIT_NEXT, so a looping stream gives up control at least once per round.
void Anm_Execute(CDisplayObject* obj, ANMSTATE* s) {
  const ANMFILE* file = s->file;
  // ip is compared with size before the subtraction, which is unsigned and would wrap for an ip
  // past the end.
  if (!file || !file->buffer || s->ip > file->size || file->size - s->ip < 4) {
    s->waitCode = ANMWAIT_END;
    return;
  }
  const uint32_t code = Storage_GetLe32(file->buffer + s->ip);
  const uint32_t size = Anm_CommandSize(code);
  // A command that ends the stream, or whose operands lie past the end of the file.
  if (size == 0 || file->size - s->ip < size) {
    s->waitCode = ANMWAIT_END;
    return;
  }
  const OPS o{file->buffer + s->ip + 4};
  // Moved before the command runs, so that a jump can overwrite it and a waiting command resumes
  // behind itself.
  s->ip += size;
  s->waitCode = ANMWAIT_NEXT;
  uint32_t target;
  switch (code) {
    case 2:
      if (!Target(s, o[0], &target)) s->waitCode = ANMWAIT_END;
      else s->ip = target;
      break;
    case 3:
      s->ip = s->restart;
      break;
    case 4:
      // With an operand of 30 the jump is taken when the draw is below 30. A jump not taken still
      // uses up the step.
      if (static_cast<int64_t>(Util_Random(100)) < o[0]) {
        if (!Target(s, o[1], &target)) s->waitCode = ANMWAIT_END;
        else s->ip = target;
      }
      break;
    case 5:
      StartEffect(s, FX_WAIT, o[0]);
      break;
    case 6:
    case 24:
      CDisplayObject::CopyIntoGraphic(obj, o[1], o[2], o[3], o[4], o[5], o[6], SlotImage(s, o[0]));
      // Codes 24, 28, 29 and 42 do the same as 6, 15, 10 and 41 but let the track carry on within
      // the step.
      if (code == 24) s->waitCode = ANMWAIT_RUN;
      break;
    case 7:
      // A move with zero duration is made directly and does not enter the applied totals, so a
      // later stop does not take it back.
      if (o[2] != 0) {
        s->e[0] = o.F(0);
        s->e[1] = o.F(1);
        StartEffect(s, FX_MOVE, o[2]);
      } else {
        CDisplayObject::MoveBy(obj, o.F(0), o.F(1), true);
      }
      break;
    case 8:
      s->e[0] = o.F(0);
      StartEffect(s, FX_SCALE, o[1]);
      break;
    case 9:
      s->e[0] = o.F(0);
      StartEffect(s, FX_ROTATE, o[1]);
      break;
    case 10:
    case 29:
      if (!Target(s, o[0], &target)) {
        s->waitCode = ANMWAIT_END;
        break;
      }
      // The new track receives this track's base, so jump offsets in both count from the same
      // place. The result is ignored: at the track limit nothing is started and this track goes
      // on.
      if (s->player) s->player->StartTrackAt(s->base, target);
      if (code == 29) s->waitCode = ANMWAIT_RUN;
      break;
    case 11:
    case 18:
    case 20:
    case 21:
    case 0x10000002:
      // These only use up a step, but their sizes in Anm_CommandSize still matter, because they
      // lead to the next command.
      break;
    case 12:
      s->e[0] = o.F(0);
      StartEffect(s, FX_ALPHA, o[1]);
      break;
    case 13: {
      for (int i = 0; i < 4; ++i) s->e[i] = o.F(i);
      const float t = o.F(4);
      // Velocity and acceleration count per second while t is in milliseconds. With velocity 100,
      // acceleration 50 and 2000 ms the end is 2 * (100 + 50) = 300.
      s->e[4] = t * (s->e[0] + t * s->e[2] / 2000.0f) / 1000.0f;
      s->e[5] = t * (s->e[1] + t * s->e[3] / 2000.0f) / 1000.0f;
      StartEffect(s, FX_ACCEL, o[4]);
      break;
    }
    case 14: {
      // The negated operands form the vector from the centre to the object, which the rotation
      // then turns. For centre (10, 0) and 90 degrees the end offset is (10, 10).
      s->e[0] = -o.F(0);
      s->e[1] = -o.F(1);
      s->e[2] = o.F(2);
      const float r = s->e[2] * 2.0f * kPi / 360.0f;
      s->e[3] = std::sin(r) * s->e[1] + std::cos(r) * s->e[0] - s->e[0];
      s->e[4] = s->e[1] * std::cos(r) - std::sin(r) * s->e[0] - s->e[1];
      StartEffect(s, FX_ORBIT, o[3]);
      break;
    }
    case 15:
    case 28:
      if (const char* name = SlotName(s, o[0]); name && obj) CDisplayObject::CreateChild(obj, name, o[1]);
      if (code == 28) s->waitCode = ANMWAIT_RUN;
      break;
    case 16:
    case 50:
      PlayEffectSound(SlotName(s, o[0]));
      break;
    case 17:
      PlayVoice(SlotName(s, o[0]));
      break;
    case 19:
      // The deletion itself is left to AnmRunList_Frame, because the object and this state are
      // still in use for the rest of the step.
      s->waitCode = ANMWAIT_DELETE_OBJECT;
      break;
    case 22:
      s->waitCode = ANMWAIT_DELETE_CHILDREN;
      break;
    case 23:
      CDisplayObject::SetVisibilityBits(obj, true, static_cast<uint32_t>(o[0]));
      break;
    case 25:
      for (int i = 0; i < 3; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_ROTATE_XYZ, o[3]);
      break;
    case 26:
      CDisplayObject::SetSourceOffset(obj, o[0], o[1], true);
      break;
    case 27:
      s->waitCode = Visible(obj) ? ANMWAIT_RUN : ANMWAIT_VISIBLE;
      break;
    case 30:
      for (int i = 0; i < 5; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_VIBRATE, o[5]);
      break;
    case 31: {
      s->e[4] = o.F(0);
      s->e[5] = o.F(1);
      s->e[0] = o.F(2);
      s->e[1] = o.F(3);
      // The acceleration follows from distance, starting velocity and time in seconds: distance
      // 300, velocity 100 and 2 seconds give 2 * (150 - 100) / 2 = 50.
      const float t = o.F(4) / 1000.0f;
      // A zero duration ends at once at (dx, dy): the acceleration is never used.
      s->e[2] = t != 0 ? 2.0f * (s->e[4] / t - s->e[0]) / t : 0.0f;
      s->e[3] = t != 0 ? 2.0f * (s->e[5] / t - s->e[1]) / t : 0.0f;
      StartEffect(s, FX_VELOCITY, o[4]);
      break;
    }
    case 32: {
      s->e[0] = -o.F(0);
      s->e[1] = -o.F(1);
      s->e[3] = o.F(2);
      s->e[4] = o.F(3);
      const float theta = Util_AngleBetween(o.F(0), o.F(1), o.F(2), o.F(3));
      // The remainder turns 360 back into 0, and each extra turn adds 360: an angle of 90 with one
      // turn gives 270 + 360 = 630. Slots 0 to 4 are laid out as for command 14, so both effects
      // can share OrbitAt.
      s->e[2] = std::fmod(360.0f - theta, 360.0f) + 360.0f * o.F(4);
      StartEffect(s, FX_ARC, o[5]);
      break;
    }
    case 33: {
      s->e[0] = Divided(o[0], o[1]);
      const float s0 = obj ? CDisplayObject::GetScale(obj) : 0.0f;
      s->startScale = s0;
      // Prepares a scale whose square grows evenly. From scale 1 with a change of 1, e[1] is 1 and
      // e[2] is 3, so halfway the scale is sqrt(2.5), a change of about 0.58 and not 0.5.
      s->e[1] = s0 * s0;
      s->e[2] = (s->e[0] + s0) * (s->e[0] + s0) - s0 * s0;
      StartEffect(s, FX_SCALE_RATIO, o[2]);
      break;
    }
    case 34:
    case 35:
      s->e[0] = Divided(o[0], o[1]);
      StartEffect(s, code == 34 ? FX_SCALE_X : FX_SCALE_Y, o[2]);
      break;
    case 36:
      for (int i = 0; i < 4; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_QUADRATIC, o[4]);
      break;
    case 37:
      for (int i = 0; i < 6; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_CUBIC, o[6]);
      break;
    case 38:
      for (int i = 0; i < 3; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_COLOUR, o[3]);
      break;
    case 39:
      s->e[0] = Divided(o[0], o[2]);
      s->e[1] = Divided(o[1], o[2]);
      StartEffect(s, FX_SCALE_XY, o[3]);
      break;
    case 40:
      if (const char* name = SlotName(s, o[0])) Sound_PlayVoice(name, -1, -2, SysSettings.voiceVolume2, 0);
      break;
    case 41:
    case 42:
      CDisplayObject::BlendIntoGraphic(obj, o[1], o[2], o[3], o[4], o[5], o[6], SlotImage(s, o[0]), o[7]);
      if (code == 42) s->waitCode = ANMWAIT_RUN;
      break;
    case 43:
      s->e[0] = Divided(o[0], o[2]);
      s->e[1] = Divided(o[1], o[2]);
      s->e[2] = o.F(3);
      StartEffect(s, FX_RASTER, o[4]);
      break;
    case 44:
      s->clockStart = Clock_Now();
      StartEffect(s, FX_CLOCK, 0);
      break;
    case 45:
      for (int i = 0; i < 4; ++i) s->e[i] = o.F(i);
      StartEffect(s, FX_CLIP, o[4]);
      break;
    case 46:
      if (const char* name = SlotName(s, o[0])) {
        Sound_LoadBgm(name, o[1]);
        Sound_StartBgmFade(o[2]);
      }
      break;
    case 47:
      s->waitCode = ANMWAIT_RUN;
      break;
    case 48:
      s->e[0] = Divided(o[0], o[2]);
      s->e[1] = Divided(o[1], o[2]);
      StartEffect(s, FX_MOVE, o[3]);
      break;
    case 51:
      if (GfxClients.suspendMessageGlyphs) GfxClients.suspendMessageGlyphs(o[0] != 0);
      break;
    case 0x10000000:
      for (int i = 0; i < 3; ++i) s->e[i] = o.F(i);
      s->frameCount = 1;
      s->waitCode = ANMWAIT_HOLD;
      break;
    case 0x10000001:
      KeyFrame(obj, o);
      break;
    case 0x10000003:
      s->waitFlagIndex = o[0];
      // A flag that is already set lets the track go on at once; otherwise Anm_TweenStep polls the
      // stored index.
      s->waitCode = FlagSet(o[0]) ? ANMWAIT_RUN : ANMWAIT_FLAG;
      break;
    default:
      s->waitCode = ANMWAIT_END;
      break;
  }
}

namespace {

// Moves by the difference to the new total (x, y).
void MoveTo(CDisplayObject* obj, ANMSTATE* s, float x, float y) {
  // Adding only the difference leaves movement from other sources in place: a total of 50 after
  // one of 30 adds 20.
  CDisplayObject::MoveBy(obj, x - s->appliedX, y - s->appliedY, true);
  s->appliedX = x;
  s->appliedY = y;
}

void ScaleTo(CDisplayObject* obj, ANMSTATE* s, float x, float y) {
  // An effect on one axis passes 0 for the other, which adds nothing because the totals are
  // cleared between effects.
  CDisplayObject::ScaleXYBy(obj, x - s->appliedScaleX, y - s->appliedScaleY, true);
  s->appliedScaleX = x;
  s->appliedScaleY = y;
}

void OrbitAt(CDisplayObject* obj, ANMSTATE* s, float f) {
  const float r = f * s->e[2] * kTwoPi / 360.0f;
  const float sr = std::sin(r), cr = std::cos(r);
  MoveTo(obj, s, sr * s->e[1] + cr * s->e[0] - s->e[0], s->e[1] * cr - sr * s->e[0] - s->e[1]);
}

void Vibrate(CDisplayObject* obj, ANMSTATE* s) {
  const float tau = s->frameCounter * 17.0f / 1000.0f;
  // The sine completes a cycle each time e[1] * tau reaches 1000, so 4000 swings four times a
  // second. The amplitude shrinks by e[2] per second: 20 with a decay of 5 is 10 after two
  // seconds.
  const float d = std::sin(s->e[1] * tau * kPi / 500.0f) * (s->e[0] - tau * s->e[2]);
  float r;
  // The value -1 draws a new random direction on each step; other values turn the direction by
  // that many degrees per second, starting from e[3].
  if (s->e[4] == -1.0f) r = static_cast<float>(Crt_Rand()) * kTwoPi / 32767.0f;
  else r = (tau * s->e[4] + s->e[3]) * kTwoPi / 360.0f;
  MoveTo(obj, s, std::cos(r) * d, -std::sin(r) * d);
}

// The effect's state at fraction f (f >= 1: its end state).
void ApplyAt(CDisplayObject* obj, ANMSTATE* s, float f, bool end) {
  const float* e = s->e;
  switch (s->waitCode) {
    case FX_MOVE:
      if (end) MoveTo(obj, s, e[0], e[1]);
      else MoveTo(obj, s, e[0] * f, e[1] * f);
      break;
    case FX_SCALE: {
      const float v = end ? e[0] : e[0] * f;
      ScaleTo(obj, s, v, v);
      break;
    }
    case FX_ROTATE: {
      const float v = end ? e[0] : e[0] * f;
      CDisplayObject::RotateBy(obj, v - s->appliedRotZ, true);
      s->appliedRotZ = v;
      break;
    }
    case FX_ALPHA: {
      // Truncating the total and not the step keeps rounding from piling up: 100 over 58 frames
      // gives totals of 1, 3, 5 and so on, and ends at exactly 100.
      const int32_t v = Anm_Trunc(end ? e[0] : e[0] * f);
      CDisplayObject::AddAlpha(obj, Anm_Diff(v, s->appliedAlpha), true);
      s->appliedAlpha = v;
      break;
    }
    case FX_ACCEL:
    case FX_VELOCITY: {
      if (end) {
        MoveTo(obj, s, e[4], e[5]);
        break;
      }
      const float tau = s->frameCounter * 17.0f / 1000.0f;
      MoveTo(obj, s, tau * (e[0] + 0.5f * tau * e[2]), tau * (e[1] + 0.5f * tau * e[3]));
      break;
    }
    case FX_ORBIT:
    case FX_ARC:
      if (end) MoveTo(obj, s, e[3], e[4]);
      else OrbitAt(obj, s, f);
      break;
    case FX_ROTATE_XYZ: {
      const float g = end ? 1.0f : f;
      const float x = e[0] * g, y = e[1] * g, z = e[2] * g;
      CDisplayObject::RotateXYZBy(obj, x - s->appliedRotX, y - s->appliedRotY, z - s->appliedRotZ, true);
      s->appliedRotX = x;
      s->appliedRotY = y;
      s->appliedRotZ = z;
      break;
    }
    case FX_VIBRATE:
      if (end) MoveTo(obj, s, 0, 0);
      else Vibrate(obj, s);
      break;
    case FX_SCALE_RATIO: {
      // The start scale is taken off again because ScaleTo expects the change, not the scale
      // itself.
      const float v = end ? e[0] : std::sqrt(f * e[2] + e[1]) - s->startScale;
      ScaleTo(obj, s, v, v);
      break;
    }
    case FX_SCALE_X:
      ScaleTo(obj, s, end ? e[0] : e[0] * f, 0);
      break;
    case FX_SCALE_Y:
      ScaleTo(obj, s, 0, end ? e[0] : e[0] * f);
      break;
    case FX_QUADRATIC: {
      if (end) {
        MoveTo(obj, s, e[0], e[1]);
        break;
      }
      const float w = 1.0f - f;
      // A quadratic Bezier curve from (0, 0) to (e[0], e[1]) with (e[2], e[3]) as control point.
      // At f = 0.5 an end of 100 and a control value of 200 give 0.5 * (50 + 200) = 125.
      MoveTo(obj, s, f * (e[0] * f + 2.0f * e[2] * w), f * (e[1] * f + 2.0f * e[3] * w));
      break;
    }
    case FX_CUBIC: {
      if (end) {
        MoveTo(obj, s, e[0], e[1]);
        break;
      }
      const float w = 1.0f - f;
      // The cubic form, with (e[2], e[3]) as first and (e[4], e[5]) as second control point.
      MoveTo(obj, s, f * (e[0] * f * f + 3.0f * w * (e[4] * f + e[2] * w)),
             f * (e[1] * f * f + 3.0f * w * (e[5] * f + e[3] * w)));
      break;
    }
    case FX_COLOUR: {
      const float g = end ? 1.0f : f;
      const int32_t r = Anm_Trunc(e[0] * g), gr = Anm_Trunc(e[1] * g), b = Anm_Trunc(e[2] * g);
      CDisplayObject::AddColour(obj, Anm_Diff(r, s->appliedR), Anm_Diff(gr, s->appliedG), Anm_Diff(b, s->appliedB),
                                true);
      s->appliedR = r;
      s->appliedG = gr;
      s->appliedB = b;
      break;
    }
    case FX_SCALE_XY:
      if (end) ScaleTo(obj, s, e[0], e[1]);
      else ScaleTo(obj, s, e[0] * f, e[1] * f);
      break;
    case FX_RASTER: {
      const float g = end ? 1.0f : f;
      float v[3];
      for (int i = 0; i < 3; ++i) v[i] = e[i] * g;
      CDisplayObject::AddRaster(obj, v[0] - s->appliedRaster[0], v[1] - s->appliedRaster[1],
                                Anm_Trunc(v[2] - s->appliedRaster[2]), true);
      for (int i = 0; i < 3; ++i) s->appliedRaster[i] = v[i];
      break;
    }
    case FX_CLIP: {
      const float g = end ? 1.0f : f;
      int32_t v[4];
      for (int i = 0; i < 4; ++i) v[i] = Anm_Trunc(e[i] * g);
      CDisplayObject::AddClipRect(obj, Anm_Diff(v[0], s->appliedClip[0]), Anm_Diff(v[1], s->appliedClip[1]),
                                  Anm_Diff(v[2], s->appliedClip[2]), Anm_Diff(v[3], s->appliedClip[3]), true);
      for (int i = 0; i < 4; ++i) s->appliedClip[i] = v[i];
      break;
    }
    // A plain wait arrives here and changes nothing; only its frames count.
    default:
      break;
  }
}

}  // namespace

void Anm_TweenStep(CDisplayObject* obj, ANMSTATE* s) {
  // Counted before the fraction is taken, so an effect of 4 frames gives 0.25 on its first step
  // and 1 on its fourth.
  s->frameCounter += 1.0f;
  // A frame count of 0 ends on the first step; a negative one never ends.
  const float f = s->frameCount == 0 ? 1.0f : s->frameCounter / s->frameCount;
  const uint32_t code = s->waitCode;
  if (code == ANMWAIT_NEXT) {
    s->waitCode = ANMWAIT_RUN;
    return;
  }
  if (code == ANMWAIT_VISIBLE) {
    if (Visible(obj)) s->waitCode = ANMWAIT_RUN;
    return;
  }
  if (code == ANMWAIT_FLAG) {
    if (FlagSet(s->waitFlagIndex)) s->waitCode = ANMWAIT_RUN;
    return;
  }
  // The end and deletion codes stay as they are, for AnmRunList_Frame to act on.
  if (code < FX_WAIT || code > FX_CLIP) return;
  // Tested before the fraction, because this effect has a frame count of 0 and would otherwise end
  // at once.
  if (code == FX_CLOCK) {
    if (Clock_Now() != s->clockStart) s->waitCode = ANMWAIT_RUN;
    return;
  }
  if (f >= 1.0f) {
    ApplyAt(obj, s, f, true);
    s->waitCode = ANMWAIT_RUN;
    return;
  }
  ApplyAt(obj, s, f, false);
}
