// Category 0x04 group 0x01: the script's motion table. 0x04010001 makes a new empty table,
// the adders fill it and 0x04010103 runs it with a wait. An adder needs the table and its
// target object (or camera); without either it does nothing.
//
// The first operand is the channel: 0 to 63, or larger to let the table pick a free one. Most
// adders have a short form, whose slot spans the whole run and replaces the channel's slots,
// and a long form one operand longer, whose last operand is the slot's duration and whose slot
// follows the channel's slots, so that a channel plays its slots in sequence.
#include <cstdint>
#include <new>

#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/particles.h"
#include "script/gfx_commands.h"
#include "script/gfx_operands.h"
#include "vm/instruction_size.h"
#include "core/sys_settings.h"

namespace {
using namespace gfxcmd;

// Both vibration adders pass this just ahead of the duration.
constexpr int32_t kBackToStart = 1;

// How a slot is placed in its channel, as Timing works it out from the length of the command.
struct TIMING {
  // 0 in the short form, where the slot spans the whole run.
  int32_t duration;
  // 1 puts the slot after those already in the channel; 0 replaces them.
  int32_t append;
};

// The short form is shortLength words long (code word included); the long form adds the
// duration as its last operand.
TIMING Timing(In in, uint32_t shortLength) {
  // Operand numbers leave out the code word, so the last operand of the long form is number
  // shortLength - 1. For Move, with shortLength 5, code 0x04010205 gives {0, 0}, and 0x04010206
  // reads operand 4 as the duration and appends.
  if (Script_LengthByte(in.code) > shortLength) return {Val(in, shortLength - 1), 1};
  return {0, 0};
}

// A negative channel turns into a very large unsigned number, so -1 also counts as larger than 63
// and lets the table pick.
uint32_t Channel(In in) { return static_cast<uint32_t>(Val(in, 0)); }

// The table and the object of operand 1, or false when either is missing.
bool Target(In in, CDisplayObject** obj) {
  // Without a table *obj is not written at all, so a caller may use it only after a true answer.
  if (!ScriptMotions) return false;
  *obj = Obj(in, 1);
  return *obj != nullptr;
}

// If the allocation fails, ScriptMotions is null and the adders that follow do nothing.
const uint8_t* NewTable(In in, Ctx) {
  if (ScriptMotions) ScriptMotions->Delete(1);
  ScriptMotions = new (std::nothrow) CMotionManager();
  return in.next;
}

// The operand forbids skipping and the global allows it, hence the inversion. WaitSkippable is set
// even when there is no table to run.
const uint8_t* Run(In in, Ctx c) {
  const int32_t duration = Val(in, 0);
  const int32_t noSkip = Val(in, 1);
  WaitSkippable = noSkip == 0 ? 1 : 0;
  if (!ScriptMotions) return in.next;
  // The clock is read once, so that start and end lie exactly one duration apart.
  const uint32_t now = Clock_Now();
  ScriptMotions->Start(now, now + static_cast<uint32_t>(duration));
  if (ConfigFlags & kConfigAnimations) {
    *c.waitState = kWaitMotion;
  } else {
    // With animations off the table is still started, then finished in one update, so the objects
    // get their final state and the script waits for a single drawing only.
    ScriptMotions->Update(kMotionFinishAll);
    *c.waitState = kWaitDrawOnce;
  }
  return in.next;
}

const uint8_t* Move(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  // The number passed to Timing is 3 (code word, channel, object) plus the count of values, here
  // two. A changed operand list needs a changed number, or the duration is read from the wrong
  // operand.
  const TIMING tm = Timing(in, 5);
  ScriptMotions->AddMove(Channel(in), obj, Flt(in, 2), Flt(in, 3), 0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* AccelMove(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 7);
  // Four values after the object, so the short form has 3 + 4 = 7 words.
  ScriptMotions->AddAccelMove(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5), 0,
                              tm.duration, tm.append);
  return in.next;
}

const uint8_t* Orbit(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 6);
  ScriptMotions->AddOrbit(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), 0, tm.duration,
                          tm.append);
  return in.next;
}

const uint8_t* Alpha(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 4);
  // Alpha goes in as an integer, without the conversion to float that positions and angles get.
  ScriptMotions->AddAlpha(Channel(in), obj, Val(in, 2), tm.duration, tm.append);
  return in.next;
}

const uint8_t* Scale(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 4);
  ScriptMotions->AddScale(Channel(in), obj, Val(in, 2), tm.duration, tm.append);
  return in.next;
}

const uint8_t* Rotate(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 4);
  // One angle only; RotateXYZ is the form with three.
  ScriptMotions->AddRotate(Channel(in), obj, Flt(in, 2), 0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* Vibrate(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 8);
  // Five values and then kBackToStart. VibrateAlt reads the same operands in the same order and
  // differs only in the adder it calls.
  ScriptMotions->AddVibrate(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5),
                            Flt(in, 6), kBackToStart, tm.duration, tm.append);
  return in.next;
}

const uint8_t* VibrateAlt(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 8);
  ScriptMotions->AddVibrateAlt(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5),
                               Flt(in, 6), kBackToStart, tm.duration, tm.append);
  return in.next;
}

const uint8_t* RotateXYZ(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 6);
  ScriptMotions->AddRotateXYZ(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), 0, tm.duration,
                              tm.append);
  return in.next;
}

const uint8_t* Clip(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 7);
  // The four values of the rectangle stay integers.
  ScriptMotions->AddClipRect(Channel(in), obj, Val(in, 2), Val(in, 3), Val(in, 4), Val(in, 5), 0,
                             tm.duration, tm.append);
  return in.next;
}

// No object is involved, so operand 1 is the duration and the slot is always appended. A long Move
// of 500, a Wait of 200 and another long Move on one channel make the second move begin 700 after
// the start.
const uint8_t* Wait(In in, Ctx) {
  if (!ScriptMotions) return in.next;
  ScriptMotions->AddWait(Channel(in), Val(in, 1), 1);
  return in.next;
}

const uint8_t* ClearChannel(In in, Ctx) {
  if (!ScriptMotions) return in.next;
  // The channel is passed as read, without the unsigned conversion the adders use.
  ScriptMotions->ClearChannel(Val(in, 0), 0);
  return in.next;
}

const uint8_t* MoveToStand(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 4);
  // The target is a stand number in one integer operand, in place of an x and y pair.
  ScriptMotions->AddMoveToStand(Channel(in), obj, Val(in, 2), 0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* VelocityMove(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 7);
  // The operands have the same shape as those of AccelMove; only the adder differs.
  ScriptMotions->AddVelocityMove(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5), 0,
                                 tm.duration, tm.append);
  return in.next;
}

const uint8_t* Arc(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 8);
  // The fifth value is an integer, unlike the four before it.
  ScriptMotions->AddArc(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5), Val(in, 6),
                        0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* ScaleRatio(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 5);
  // Both numbers are handed over undivided, unlike the step of Raster, which is divided here.
  ScriptMotions->AddScaleRatio(Channel(in), obj, Val(in, 2), Val(in, 3), tm.duration, tm.append);
  return in.next;
}

// Shared body of ScaleX and ScaleY. Its second parameter is the axis instead of the context, so
// the table needs those two wrappers to reach it.
const uint8_t* AxisScale(In in, int32_t yAxis) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 5);
  ScriptMotions->AddAxisScale(Channel(in), obj, yAxis, Val(in, 2), Val(in, 3), tm.duration, tm.append);
  return in.next;
}
const uint8_t* ScaleX(In in, Ctx) { return AxisScale(in, 0); }
const uint8_t* ScaleY(In in, Ctx) { return AxisScale(in, 1); }

const uint8_t* QuadCurve(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 7);
  ScriptMotions->AddQuadCurveMove(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5), 0,
                                  tm.duration, tm.append);
  return in.next;
}

const uint8_t* CubicCurve(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 9);
  // Six values make this the longest adder: the short form has 9 words, and the long one,
  // 0x0401140A, has its duration in operand 8.
  ScriptMotions->AddCubicCurveMove(Channel(in), obj, Flt(in, 2), Flt(in, 3), Flt(in, 4), Flt(in, 5),
                                   Flt(in, 6), Flt(in, 7), 0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* Colour(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 6);
  ScriptMotions->AddColour(Channel(in), obj, Val(in, 2), Val(in, 3), Val(in, 4), 0, tm.duration,
                           tm.append);
  return in.next;
}

const uint8_t* UvOffset(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 5);
  // The operands are whole numbers that are only converted to float, so a script cannot give a
  // fraction here.
  ScriptMotions->AddUvOffset(Channel(in), obj, Flt(in, 2), Flt(in, 3), 0, tm.duration, tm.append);
  return in.next;
}

const uint8_t* Raster(In in, Ctx) {
  CDisplayObject* obj;
  if (!Target(in, &obj)) return in.next;
  const TIMING tm = Timing(in, 7);
  // Step and divisor together express a fraction: 3 and 4 give 0.75. A divisor of 0 means no
  // division, so -3 and 0 give -3.
  const int32_t step = Val(in, 3), divisor = Val(in, 4);
  // Unlike the raster setter, a change without a divisor keeps its sign.
  const float stepChange = divisor != 0 ? static_cast<float>(step) / static_cast<float>(divisor)
                                        : static_cast<float>(step);
  ScriptMotions->AddRaster(Channel(in), obj, Flt(in, 2), stepChange, Val(in, 5), 0, tm.duration,
                           tm.append);
  return in.next;
}

// Camera motions append in both forms; the short one spans the whole run.
CParticleCamera* Camera(In in) { return ScriptMotions ? Particles_FindCamera(Val(in, 1)) : nullptr; }

// The counterpart of Timing for cameras, without an append value because its callers pass 1
// themselves. CameraMove passes 6, so 0x04012007 takes its duration from operand 5 and 0x04012006
// gets 0.
int32_t CameraDuration(In in, uint32_t shortLength) {
  return Script_LengthByte(in.code) > shortLength ? Val(in, shortLength - 1) : 0;
}

const uint8_t* CameraMove(In in, Ctx) {
  // Operand 1 is looked up among the particle cameras and not in the scene list. Null covers a
  // missing table as well as a missing camera.
  CParticleCamera* camera = Camera(in);
  if (!camera) return in.next;
  ScriptMotions->AddCameraMove(Channel(in), camera, Flt(in, 2), Flt(in, 3), Flt(in, 4), 0,
                               CameraDuration(in, 6), 1);
  return in.next;
}

const uint8_t* CameraRotate(In in, Ctx) {
  CParticleCamera* camera = Camera(in);
  if (!camera) return in.next;
  ScriptMotions->AddCameraRotate(Channel(in), camera, Flt(in, 2), Flt(in, 3), Flt(in, 4), 0,
                                 CameraDuration(in, 6), 1);
  return in.next;
}

const uint8_t* CameraIntensity(In in, Ctx) {
  CParticleCamera* camera = Camera(in);
  if (!camera) return in.next;
  // One value instead of three, so the short form has 4 words.
  ScriptMotions->AddCameraIntensity(Channel(in), camera, Flt(in, 2), 0, CameraDuration(in, 4), 1);
  return in.next;
}

const uint8_t* SoundCue(In in, Ctx) {
  if (!ScriptMotions) return in.next;
  // A cue has no target object and a single form, and it is always appended to its channel.
  ScriptMotions->AddSoundCue(Channel(in), Val(in, 1), 0, Val(in, 2), 1);
  return in.next;
}

// Where a handler is listed twice, the smaller low byte must equal the shortLength it passes to
// Timing or CameraDuration; that byte is what tells the two forms apart.
constexpr SCRIPTCOMMAND kMotionCommands[] = {
    {0x04010001, NewTable},
    {0x04010103, Run},
    {0x04010205, Move},
    {0x04010206, Move},
    {0x04010307, AccelMove},
    {0x04010308, AccelMove},
    {0x04010406, Orbit},
    {0x04010407, Orbit},
    {0x04010504, Alpha},
    {0x04010505, Alpha},
    {0x04010604, Scale},
    {0x04010605, Scale},
    {0x04010704, Rotate},
    {0x04010705, Rotate},
    {0x04010808, Vibrate},
    {0x04010809, Vibrate},
    {0x04010906, RotateXYZ},
    {0x04010907, RotateXYZ},
    {0x04010A07, Clip},
    {0x04010A08, Clip},
    {0x04010B03, Wait},
    {0x04010C02, ClearChannel},
    {0x04010D04, MoveToStand},
    {0x04010D05, MoveToStand},
    {0x04010E07, VelocityMove},
    {0x04010E08, VelocityMove},
    {0x04010F08, Arc},
    {0x04010F09, Arc},
    {0x04011005, ScaleRatio},
    {0x04011006, ScaleRatio},
    {0x04011105, ScaleX},
    {0x04011106, ScaleX},
    {0x04011205, ScaleY},
    {0x04011206, ScaleY},
    {0x04011307, QuadCurve},
    {0x04011308, QuadCurve},
    {0x04011409, CubicCurve},
    {0x0401140A, CubicCurve},
    {0x04011508, VibrateAlt},
    {0x04011509, VibrateAlt},
    {0x04011606, Colour},
    {0x04011607, Colour},
    {0x04011705, UvOffset},
    {0x04011706, UvOffset},
    {0x04011807, Raster},
    {0x04011808, Raster},
    {0x04012006, CameraMove},
    {0x04012007, CameraMove},
    {0x04012106, CameraRotate},
    {0x04012107, CameraRotate},
    {0x04012204, CameraIntensity},
    {0x04012205, CameraIntensity},
    {0x04018004, SoundCue},
};
}  // namespace

// The span points at a constant table with static storage, so the caller may keep it.
std::span<const SCRIPTCOMMAND> ScriptCommands_Motions() { return kMotionCommands; }
