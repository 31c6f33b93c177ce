// Category 0x04 group 0x02: full-screen effects: the layer-group sway, the weather (falling
// sprites, spinning sprites, streaks), a flash and the colour filters. The weather commands
// keep what a loaded save needs to restart them in ScreenEffectRecords.
#include <cstdint>
#include <new>

#include "core/frame_clock.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"
#include "script/gfx_commands.h"
#include "script/gfx_operands.h"
#include "vm/instruction_size.h"
#include "core/sys_settings.h"

namespace {
using namespace gfxcmd;

// The operand word that asks for the effect kind's default value.
constexpr uint32_t kDefaultWord = 0x40000001u;

// StartFlash adds to a table it has just made, so channel 0 is empty when the flash goes in.
constexpr int32_t kFlashChannel = 0;

// ---- 0x04020005: one of the screen effects by kind ----

void StartSway(Ctx c, int32_t code, const int32_t p[3]) {
  // The three values go in as preset, amplitude and duration, with extra 0. Unlike the starters of
  // the weather, this one sets no context flag itself: it hands LayerEffect_Start the wait state
  // and the flags.
  LayerEffect_Start(code, p[0], p[1], p[2], 0, c.waitState, c.contextFlags);
}

// The record is written before the check for animations, so the snow is remembered for a save even
// when it does not start here. When snow is already falling, only its parameters change; the sheet
// is neither loaded nor started again.
void StartFallingSprites(Ctx c, const int32_t p[3]) {
  ScreenEffectRecords.fallKind = 3;
  ScreenEffectRecords.fallDensity = p[0];
  ScreenEffectRecords.fallParamA = p[1];
  ScreenEffectRecords.fallParamB = p[2];
  if (!(ConfigFlags & kConfigAnimations)) return;
  const bool running = (*c.contextFlags & kContextFallingSprites) != 0;
  if (!running) SpriteFallEffect_Load("snow.epa");
  // The hundreds carry the fade and the rest the density. 104 fades in with density 4, which picks
  // count kCounts[1] = 128 and speed kSpeeds[1] = 120. A remainder of 9 to 99 leaves both settings
  // as they were.
  if (p[0] >= 100) SpriteFallEffect_SetParam(8, 240);  // fade in
  const int32_t density = p[0] % 100;
  if (density >= 0 && density <= 8) {
    static constexpr int32_t kCounts[3] = {32, 128, 256};
    static constexpr int32_t kSpeeds[3] = {60, 120, 240};
    SpriteFallEffect_SetParam(5, kCounts[density % 3]);
    SpriteFallEffect_SetParam(4, kSpeeds[density / 3]);
  }
  SpriteFallEffect_SetParam(3, p[1]);
  SpriteFallEffect_SetParam(7, p[2]);
  if (!running) SpriteFallEffect_Start(100);
  *c.contextFlags |= kContextFallingSprites;
}

// The flash takes over the script's motion table, so motions the script had put there are dropped.
// If the new table cannot be allocated, ScriptMotions stays null and the script goes on without a
// wait.
void StartFlash(Ctx c, const int32_t p[3]) {
  if (ScriptMotions) ScriptMotions->Delete(1);
  ScriptMotions = new (std::nothrow) CMotionManager();
  if (!ScriptMotions) return;
  // A count or period of 0 also means the default here, apart from the default word in
  // ScreenEffect. Colour 1 stands for white, while 0 stays black; the default row {4, 1000, 1}
  // therefore gives four white flashes.
  const int32_t count = p[0] == 0 ? 4 : p[0];
  const int32_t period = p[1] == 0 ? 1000 : p[1];
  const int32_t colour = p[2] == 1 ? 0xFFFFFF : p[2];
  // AddFlash answers the length of the whole flash, which then sets the end time of the run.
  const int32_t total = ScriptMotions->AddFlash(kFlashChannel, count, period, colour, 0, 0);
  const uint32_t now = Clock_Now();
  ScriptMotions->Start(now, now + static_cast<uint32_t>(total));
  *c.waitState = kWaitMotion;
}

const uint8_t* ScreenEffect(In in, Ctx c) {
  const int32_t kind = Val(in, 0);
  // This check must stay ahead of the table lookup, since kind indexes kDefaults.
  if (kind < 0 || kind > 5) return in.next;
  static constexpr int32_t kDefaults[6][3] = {
      {7, 20, 1000}, {7, 20, 1000}, {7, 20, 1000}, {4, 1000, 0}, {4, 1000, 1}, {7, 20, 1000},
  };
  int32_t p[3];
  // The test looks at the operand word as written, before evaluation. A kind 3 command with three
  // default words gets {4, 1000, 0}, so snow of density 4 without the fade.
  for (uint32_t i = 0; i < 3; ++i)
    p[i] = Raw(in, 1 + i) == kDefaultWord ? kDefaults[kind][i] : Val(in, 1 + i);
  // The sway codes have the layout that Sway builds, with grouping 0. Kind 5 is the fourth sway
  // kind, because 3 and 4 are taken by the snow and the flash.
  switch (kind) {
    case 0: StartSway(c, static_cast<int32_t>(0x80010000u), p); break;
    case 1: StartSway(c, static_cast<int32_t>(0x80020000u), p); break;
    case 2: StartSway(c, static_cast<int32_t>(0x80030000u), p); break;
    case 5: StartSway(c, static_cast<int32_t>(0x80040000u), p); break;
    case 3: StartFallingSprites(c, p); break;
    case 4: StartFlash(c, p); break;
    default: break;
  }
  return in.next;
}

// ---- 0x04020101: everything stops ----

const uint8_t* StopEffects(In in, Ctx c) {
  // The flags are copied first because LayerEffect_Start receives a pointer to them; the tests
  // below then see the state on entry.
  const int32_t flags = *c.contextFlags;
  // Code 0 ends the sway. The codes that start one have bit 31 set.
  if (flags & kContextLayerEffect) LayerEffect_Start(0, 0, 0, 0, 0, c.waitState, c.contextFlags);
  if (flags & kContextFallingSprites) {
    SpriteFallEffect_Stop();
    SpriteFallEffect_Clear();
  }
  if (flags & kContextStreaks) {
    StreakEffect_Stop();
    StreakEffect_Clear();
  }
  if (flags & kContextSpinningSprites) {
    SpinSpriteEffect_Stop();
    SpinSpriteEffect_Clear();
  }
  // The records are cleared whatever the flags say, because the snow is recorded even when
  // animations are off and its flag was never set.
  ScreenEffectRecords.swayKind = 0;
  ScreenEffectRecords.fallKind = 0;
  ScreenEffectRecords.spinKind = 0;
  ScreenEffectRecords.streakActive = 0;
  *c.contextFlags = 0;
  *c.waitState = kWaitRun;
  return in.next;
}

// ---- 0x04020204: colour filters ----

int32_t FilterLayer(int32_t code) {
  // Codes 1 to 3 name fixed layers, while 10 to 13 move with the interpreter level: at level 1,
  // code 10 gives 40 + 7 = 47. An unknown code gives layer 7 without the offset.
  const int32_t l = LevelOffset();
  switch (code) {
    case 1: return 3;    // "bgcolor"
    case 2: return 34;   // "allcolor"
    case 3: return 10;   // "forwardcolor"
    case 10: return l + 7;
    case 11: return l + 3;
    case 12: return l + 34;
    case 13: return l + 10;
    default: return 7;   // "color"
  }
}

const uint8_t* ColourFilter(In in, Ctx) {
  const int32_t filter = Val(in, 0);
  const int32_t layer = FilterLayer(Val(in, 1));
  // The colour is the raw word with its alpha byte forced to opaque: 0x00FF8000 becomes
  // 0xFFFF8000.
  const uint32_t colour = Raw(in, 2) | 0xFF000000u;
  // Draw modes of filters 3 to 8: dodge, multiply, add, subtract, screen, true add.
  static constexpr uint32_t kModes[6] = {3, 1, 5, 6, 2, 7};
  switch (filter) {
    case 0:
      // Removing filters ignores operand 1 and empties the four fixed layers that FilterLayer can
      // name.
      for (int32_t l : {34, 7, 3, 10}) SceneList_DeleteLayer(l);
      break;
    case 1: SceneList_CreateColourFilter(0x60608u, layer, 0); break;  // sepia
    case 2: SceneList_CreateColourObject(4u, 0xFFFFFFFFu, layer, 0); break;  // inverting
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    // Filter 3 is the first entry, so filter 6 reads kModes[3] = 6, the subtracting mode.
    case 8: SceneList_CreateColourObject(kModes[filter - 3], colour, layer, 0); break;
    case 9: SceneList_CreateColourFilter(0x60508u, layer, 0); break;  // monochrome
    default: break;
  }
  return in.next;
}

// ---- 0x04020305: spinning sprites ----

const uint8_t* SpinningSprites(In in, Ctx c) {
  const int32_t kind = Val(in, 0), a = Val(in, 1), b = Val(in, 2), cc = Val(in, 3);
  ScreenEffectRecords.spinKind = kind;
  // Clearing the whole array first keeps values of an earlier command out of the entries that this
  // one does not fill.
  for (int32_t& w : ScreenEffectRecords.spinParams) w = 0;
  ScreenEffectRecords.spinParams[0] = a;
  ScreenEffectRecords.spinParams[1] = b;
  ScreenEffectRecords.spinParams[2] = cc;
  struct SPINIMAGE {
    const char* image;
    int32_t param3, param8;
  };
  // Kinds 1 and 4 share a sheet and differ only in the sign of parameter 8.
  static constexpr SPINIMAGE kImages[4] = {
      {"sakura.epa", 0, 10}, {"sakura2.epa", 900, 0}, {"sakura3.epa", 0, 10}, {"sakura.epa", 0, -10}};
  // Other kinds keep the image loaded before.
  if (kind >= 1 && kind <= 4) {
    const SPINIMAGE& s = kImages[kind - 1];
    SpinSpriteEffect_Load(s.image);
    SpinSpriteEffect_SetParam(3, s.param3);
    SpinSpriteEffect_SetParam(8, s.param8);
  }
  SpinSpriteEffect_SetParam(5, cc);
  SpinSpriteEffect_SetParam(4, b);
  SpinSpriteEffect_SetParam(9, a);
  // There is no test for a running effect here, so a repeated command starts it again with the new
  // settings.
  SpinSpriteEffect_Start(100);
  *c.contextFlags |= kContextSpinningSprites;
  return in.next;
}

// ---- 0x04020405, 0x04020406, 0x04020408: streaks ----

const uint8_t* Streaks(In in, Ctx c) {
  // The length tells the two shorter forms apart: the fifth operand of the 6-word form is the
  // warm-up, whereas in the full form that place holds the width.
  const uint32_t length = Script_LengthByte(in.code);
  const bool full = in.code == 0x04020408u;
  const int32_t a = Val(in, 0), b = Val(in, 1), cc = Val(in, 2), d = Val(in, 3);
  int32_t width = 200, speed = 2000, last = 0, warmUp = 0;
  if (full) {
    // Given as they are, 0 included: the defaults belong to the two shorter forms.
    width = Val(in, 4);
    speed = Val(in, 5);
    last = Val(in, 6);
    warmUp = Val(in, 7);
  } else if (length == 6) {
    warmUp = Val(in, 4);
  }
  ScreenEffectRecords.streakActive = 1;
  // The last entry is 0 instead of warmUp, so the record never carries the warm-up of this
  // command.
  const int32_t values[8] = {a, b, cc, d, width, speed, last, 0};
  for (int i = 0; i < 8; ++i) ScreenEffectRecords.streakParams[i] = values[i];
  // Streaks already running are not reset; they take the new parameters as they go.
  if (!(*c.contextFlags & kContextStreaks)) StreakEffect_Reset();
  StreakEffect_SetParam(3, a);
  StreakEffect_SetParam(5, b);
  if (length == 5) {
    // The short form leaves the width range as it was.
    StreakEffect_SetParam(4, 2000);
    StreakEffect_SetParam(9, cc);
    StreakEffect_SetParam(10, d);
  } else {
    StreakEffect_SetParam(9, cc);
    StreakEffect_SetParam(10, d);
    StreakEffect_SetParam(7, width);
    StreakEffect_SetParam(4, speed);
  }
  StreakEffect_Start(warmUp);
  *c.contextFlags |= kContextStreaks;
  return in.next;
}

// ---- 0x04020507: the layer-group sway of any kind ----

const uint8_t* Sway(In in, Ctx c) {
  const int32_t kind = Val(in, 0), grouping = Val(in, 1), preset = Val(in, 2);
  const int32_t amplitude = Val(in, 3), duration = Val(in, 4), extra = Val(in, 5);
  // The kind number fills the high half below bit 31, the grouping the low half.
  const uint32_t code = 0x80000000u | ((static_cast<uint32_t>(kind) & 0x7FFFu) << 16) |
                        (static_cast<uint32_t>(grouping) & 0xFFFFu);
  // Kind 2 with grouping 1 gives 0x80020001. The masks keep an oversized or negative operand from
  // spilling into the other half or into bit 31.
  LayerEffect_Start(static_cast<int32_t>(code), preset, amplitude, duration, extra, c.waitState,
                    c.contextFlags);
  return in.next;
}

// The three streak codes share one handler, which reads the form from in.code.
constexpr SCRIPTCOMMAND kEffectCommands[] = {
    {0x04020005, ScreenEffect},
    {0x04020101, StopEffects},
    {0x04020204, ColourFilter},
    {0x04020305, SpinningSprites},
    {0x04020405, Streaks},
    {0x04020406, Streaks},
    {0x04020408, Streaks},
    {0x04020507, Sway},
};
}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const SCRIPTCOMMAND> ScriptCommands_ScreenEffects() { return kEffectCommands; }
