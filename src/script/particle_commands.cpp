// Category 0x04 group 0x03: the particle system and its cameras. Category 0xF0 group 0x00: the
// weather presets and the particle trails. Category 0x80 group 0x05: the overlay panel.
#include <cstdint>
#include <cstring>

#include "core/frame_clock.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/weather.h"
#include "script/gfx_commands.h"
#include "script/gfx_operands.h"
#include "script/interpreter.h"
#include "vm/variables.h"

namespace {
using namespace gfxcmd;

constexpr float kTenthsToRadians = 6.2831854820251465f / 3600.0f;

// Lets whole-number operands carry fractions: 250 becomes 0.25.
float Thousandths(In in, uint32_t i) { return static_cast<float>(Val(in, i)) / 1000.0f; }

// ---- 0x04030xxx: particles ----

const uint8_t* Settings(In in, Ctx) {
  // The nine operands are three vectors in a row: gust maximum, gust minimum and reference point.
  // The gusts are in thousandths, while the reference is taken in whole units. Existing particles
  // are freed before the settings change.
  int32_t v[9];
  for (uint32_t i = 0; i < 9; ++i) v[i] = Val(in, i);
  Particles_FreeAll();
  ParticleSettings* s = Particles_GetSettings();
  for (int k = 0; k < 3; ++k) {
    s->gustMax[k] = static_cast<float>(v[k]) / 1000.0f;
    s->gustMin[k] = static_cast<float>(v[3 + k]) / 1000.0f;
    s->reference[k] = static_cast<float>(v[6 + k]);
  }
  return in.next;
}

const uint8_t* CreateEmitter(In in, Ctx) {
  const int32_t id = Val(in, 0);
  // Zeroed so that the image name stays terminated after the bounded copy, and stays empty when
  // the file number has no name.
  EMITTERPARAMS p = {};
  if (const char* name = Script_GetFileName(static_cast<int32_t>(Raw(in, 1))))
    std::strncpy(p.image, name, sizeof(p.image) - 1);
  p.limit = Val(in, 2);
  for (uint32_t k = 0; k < 3; ++k) {
    p.position[k] = Flt(in, 3 + k);
    p.spread[k] = Flt(in, 6 + k);
  }
  p.drag = Thousandths(in, 9);
  p.terminalSpeed = Thousandths(in, 10);
  p.gustResponse = Thousandths(in, 11);
  p.turbulence = Thousandths(in, 12);
  // The result is the id itself or 0 on failure, so a script cannot tell success from failure for
  // an emitter with id 0.
  ResultRegister = Particles_CreateEmitter(id, p) ? id : 0;
  return in.next;
}

const uint8_t* CreateCamera(In in, Ctx) {
  const int32_t id = Val(in, 0);
  PARTICLECAMERARECORD r = {};
  for (uint32_t k = 0; k < 3; ++k) {
    r.position[k] = Flt(in, 1 + k);
    r.rotation[k] = Flt(in, 4 + k) * kTenthsToRadians;
  }
  // The operands do not follow the order of these lines: 7 and 8 are the near and far distances, 9
  // and 10 the fade limits between them, 12 and 13 the near and far sizes in percent. Intensity
  // runs to 255, so 51 gives 0.2.
  r.nearDistance = Flt(in, 7);
  r.fadeInEnd = Flt(in, 9);
  r.farDistance = Flt(in, 8);
  r.fadeOutStart = Flt(in, 10);
  r.focal = Flt(in, 11);
  r.sizeFar = Flt(in, 13) / 100.0f;
  r.sizeNear = Flt(in, 12) / 100.0f;
  r.intensity = Flt(in, 14) / 255.0f;
  ResultRegister = Particles_CreateCamera(id, r) ? id : 0;
  return in.next;
}

const uint8_t* Start(In in, Ctx) {
  // A nonzero count advances the system right after the start, so the first frame can show
  // particles already under way.
  const int32_t steps = Val(in, 0);
  Particles_Start();
  if (steps != 0) Particles_Step(steps);
  return in.next;
}

const uint8_t* FreeAll(In in, Ctx) {
  Particles_FreeAllAndTrails();
  return in.next;
}

const uint8_t* Step(In in, Ctx) {
  Particles_Step(Val(in, 0));
  return in.next;
}

const uint8_t* EmitterParam(In in, Ctx) {
  Particles_SetEmitterParam(Val(in, 0), Val(in, 1), Val(in, 2), Val(in, 3), Val(in, 4));
  return in.next;
}

// The template argument goes straight to the particle system: code 0x04031005 passes 1 and
// 0x04031105 passes 0. The rotation and intensity handlers are paired in the same way.
template <int32_t kAbsolute>
const uint8_t* CameraPosition(In in, Ctx) {
  Particles_SetCameraPosition(Val(in, 0), kAbsolute, Flt(in, 1), Flt(in, 2), Flt(in, 3));
  return in.next;
}

template <int32_t kAbsolute>
const uint8_t* CameraRotation(In in, Ctx) {
  Particles_SetCameraRotation(Val(in, 0), kAbsolute, Flt(in, 1) * kTenthsToRadians, Flt(in, 2) * kTenthsToRadians,
                              Flt(in, 3) * kTenthsToRadians);
  return in.next;
}

template <int32_t kAbsolute>
const uint8_t* CameraIntensity(In in, Ctx) {
  // The form with 0 announces four operands but only these two are read, so kIrregularSizes lists
  // its code with three words. Reading more operands here means changing that entry too.
  Particles_SetCameraIntensity(Val(in, 0), kAbsolute, Flt(in, 1) / 255.0f);
  return in.next;
}

const uint8_t* CameraOrtho(In in, Ctx) {
  Particles_SetCameraOrtho(Val(in, 0), Val(in, 1), Flt(in, 2));
  return in.next;
}

// ---- 0xF0000xxx: presets ----

const uint8_t* PresetStreaks(In in, Ctx c) {
  StreakEffect_Reset();
  StreakEffect_SetParam(5, 256);
  StreakEffect_SetParam(4, 2000);
  StreakEffect_SetParam(3, 0);
  StreakEffect_Start(0);
  *c.contextFlags |= kContextStreaks;
  return in.next;
}

const uint8_t* PresetPetals(In in, Ctx c) {
  // Kept so that a load restarts the petals: count 256, speed 60 and the default size.
  ScreenEffectRecords.spinKind = 1;
  // All parameters are cleared first, because a leaves or confetti preset may have filled seven of
  // them and the petals set only three.
  for (int32_t& w : ScreenEffectRecords.spinParams) w = 0;
  ScreenEffectRecords.spinParams[0] = 63;
  ScreenEffectRecords.spinParams[1] = 60;
  ScreenEffectRecords.spinParams[2] = 256;
  SpinSpriteEffect_Load("sakura.epa");
  SpinSpriteEffect_SetParam(5, 256);
  SpinSpriteEffect_SetParam(4, 60);
  SpinSpriteEffect_SetParam(3, 0);
  SpinSpriteEffect_SetParam(8, 10);
  SpinSpriteEffect_Start(100);
  *c.contextFlags |= kContextSpinningSprites;
  return in.next;
}

const uint8_t* Trails(In in, Ctx) {
  Particles_SetTrails(256, 64, 16);
  return in.next;
}

// Leaves (kind 100) and confetti (kind 101) from seven parameters.
template <int32_t kKind>
const uint8_t* PresetSpin(In in, Ctx c) {
  int32_t v[7];
  for (uint32_t i = 0; i < 7; ++i) v[i] = Val(in, i);
  // Kind and parameters are recorded as well as used, in the same record the petals fill, so the
  // latest spinning preset replaces the one before.
  ScreenEffectRecords.spinKind = kKind;
  for (int32_t& w : ScreenEffectRecords.spinParams) w = 0;
  for (int i = 0; i < 7; ++i) ScreenEffectRecords.spinParams[i] = v[i];
  Effects_StartSpinPreset(kKind, v);
  SpinSpriteEffect_Start(100);
  *c.contextFlags |= kContextSpinningSprites;
  return in.next;
}

// ---- 0x8005xxxx: the overlay panel ----

const uint8_t* PanelSetup(In in, Ctx) {
  // These four words are used as they stand in the script, without evaluation, so they cannot name
  // a variable.
  OverlayPanel_Setup(static_cast<int32_t>(Raw(in, 0)), static_cast<int32_t>(Raw(in, 1)),
                     static_cast<int32_t>(Raw(in, 2)), static_cast<int32_t>(Raw(in, 3)));
  return in.next;
}

const uint8_t* PanelMode(In in, Ctx) {
  int32_t mode = 0;
  // Returning null ends the script, whereas most commands here go on when an operand names no
  // valid source.
  if (!Script_EvalOperand(Raw(in, 0), &mode)) return nullptr;
  OverlayPanel_SetMode(mode);
  return in.next;
}

template <int32_t kShow>
const uint8_t* PanelShow(In in, Ctx c) {
  int32_t duration = 0;
  if (!Script_EvalOperand(Raw(in, 0), &duration)) return nullptr;
  // A duration of 0 switches the panel at once and sets no wait. Otherwise the script waits only
  // when the animation really began; if it did not, it carries on with the next instruction.
  if (duration == 0)
    OverlayPanel_Show(kShow);
  else if (OverlayPanel_ShowAnimated(kShow, Clock_Now(), duration))
    *c.waitState = kWaitOverlayPanel;
  return in.next;
}

// Entries must differ in the whole code word, length byte included: 0xF0000301 sets the trails,
// while 0xF0000308 starts the leaves with seven operands.
constexpr SCRIPTCOMMAND kParticleCommands[] = {
    {0x0403000A, Settings},
    {0x0403010E, CreateEmitter},
    {0x04030210, CreateCamera},
    {0x04030302, Start},
    {0x04030401, FreeAll},
    {0x04030502, Step},
    {0x04030606, EmitterParam},
    {0x04031005, CameraPosition<1>},
    {0x04031105, CameraPosition<0>},
    {0x04031205, CameraRotation<1>},
    {0x04031305, CameraRotation<0>},
    {0x04031403, CameraIntensity<1>},
    {0x04031505, CameraIntensity<0>},
    {0x04031604, CameraOrtho},
    {0xF0000101, PresetStreaks},
    {0xF0000201, PresetPetals},
    {0xF0000301, Trails},
    {0xF0000308, PresetSpin<100>},
    {0xF0000408, PresetSpin<101>},
    {0x80050005, PanelSetup},
    {0x80050102, PanelMode},
    {0x80050202, PanelShow<1>},
    {0x80050302, PanelShow<0>},
};
}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Particles() { return kParticleCommands; }
