// The screen-effect modules named by GAME.ini, as the shell loads them. Stand-in bodies:
// graphics/seams_effect_plugin.cpp.
#pragma once

#include <cstdint>

// Loads the module of that name into a slot; false when it cannot be used.
bool EffectPlugin_Load(int32_t slot, const char* name);
