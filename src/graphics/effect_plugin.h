// The screen-effect modules named by GAME.ini, as the shell loads them and the transitions run
// them. Stand-in bodies: graphics/seams_effect_plugin.cpp.
#pragma once

#include <cstdint>

// Loads the module of that name into a slot; false when it cannot be used.
bool EffectPlugin_Load(int32_t slot, const char* name);
// Empties every slot (graphics start-up).
void EffectPlugins_Reset();
// Starts the effect of slot 0; the start time, or 0 when it does not start.
uint32_t EffectPlugin_Start(int32_t effect, int32_t duration, int32_t flags);
// One frame of the running effect started at start; 1 when it has finished.
int32_t EffectPlugin_Frame(uint32_t start, uint32_t now);
// Ends the running effect.
void EffectPlugin_End();
// Releases the effect's device surfaces before a reset, and makes them again after it.
void EffectPlugin_ReleaseForReset();
bool EffectPlugin_RestoreAfterReset();
// Unloads every slot (graphics shutdown).
void EffectPlugin_UnloadAll();
