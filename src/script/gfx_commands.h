// The graphic-object commands (category 0x04, groups 0x00 to 0x02): display objects, the
// script's motion table (graphics/motion.h: ScriptMotions) and the full-screen effects. This
// header holds what they share with the rest of the engine; the handlers are registered in
// the command table (script/command_table.h).
#pragma once

#include <cstdint>

// Context flags the effect commands set (InterpreterState.contextFlags; bit 0, the sway, is
// kContextLayerEffect in script/interpreter.h).
inline constexpr int32_t kContextFallingSprites = 0x02;
inline constexpr int32_t kContextStreaks = 0x04;
inline constexpr int32_t kContextSpinningSprites = 0x08;
inline constexpr int32_t kContextPersistentSway = 0x10;

// ConfigFlags bit 28: animations and screen effects on. Without it motion tables finish at once
// and the weather does not start.
inline constexpr int32_t kConfigAnimations = 0x10000000;

// What restarting the running weather after a load needs. Kept in every save as three blocks
// of eight words: the kind words and the falling sprites, the spinning sprites' parameters,
// the streaks' parameters.
struct SCREENEFFECTRECORDS {
  int32_t swayKind;       // the persistent sway's stored kind (written by the sway effect)
  int32_t fallKind;       // 3 while falling sprites were started, else 0
  int32_t spinKind;       // 1-4, 100 or 101 while spinning sprites were started, else 0
  int32_t streakActive;   // 1 while streaks were started, else 0
  int32_t fallDensity;    // density code (100 and up: with fade-in)
  int32_t fallParamA;     // falling-sprite parameter 3
  int32_t fallParamB;     // falling-sprite parameter 7
  int32_t spare;
  int32_t spinParams[8];  // up to seven parameters, in the order the command gave them
  // The values of streak parameter types 3, 5, 9, 10, 7 and 4, then one word saves carry.
  int32_t streakParams[8];
};
static_assert(sizeof(SCREENEFFECTRECORDS) == 96);

extern SCREENEFFECTRECORDS ScreenEffectRecords;

// Restarts the weather (and with bit 0 the persistent sway) that ScreenEffectRecords says was
// running, for the bits of flags (1 sway, 2 falling sprites, 4 streaks, 8 spinning sprites);
// only while screen effects are on. effectFlags with the bits of the restarted effects added.
int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags);
// Loads the leaf (kind 100) or confetti (kind 101) sheet and sets the seven preset values.
void Effects_StartSpinPreset(int32_t kind, const int32_t values[7]);
