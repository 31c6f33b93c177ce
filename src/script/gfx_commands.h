// The graphic-object commands (category 0x04, groups 0x00 to 0x02): display objects, the
// script's motion table (graphics/motion.h: ScriptMotions) and the full-screen effects. This
// header holds what they share with the rest of the engine; the handlers are registered in
// the command table (script/command_table.h).
#pragma once

#include <cstdint>

#include "vm/saved_records.h"

// Context flags the effect commands set (InterpreterState.contextFlags; bit 0, the sway, is
// kContextLayerEffect in script/interpreter.h).
inline constexpr int32_t kContextFallingSprites = 0x02;
inline constexpr int32_t kContextStreaks = 0x04;
inline constexpr int32_t kContextSpinningSprites = 0x08;
inline constexpr int32_t kContextPersistentSway = 0x10;

// ConfigFlags bit 28: animations and screen effects on. Without it motion tables finish at once
// and the weather does not start.
inline constexpr int32_t kConfigAnimations = 0x10000000;

// Restarts the weather (and with bit 0 the persistent sway) that ScreenEffectRecords says was
// running, for the bits of flags (1 sway, 2 falling sprites, 4 streaks, 8 spinning sprites);
// only while screen effects are on. effectFlags with the bits of the restarted effects added.
int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags);
// Loads the leaf (kind 100) or confetti (kind 101) sheet and sets the seven preset values.
void Effects_StartSpinPreset(int32_t kind, const int32_t values[7]);
