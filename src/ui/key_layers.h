// Key layers: keys routed to widgets and values. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// The first layer that maps key at level decides its widget's item: that decision (a script
// offset, a mode code, ...), -2 when the layer used the key itself, -1 when no layer maps it.
int32_t KeyLayers_Dispatch(int32_t key, int32_t level);
// Empties the layer list (engine initialisation).
void KeyLayers_Clear();
// Frees every layer (shutdown).
void KeyLayers_FreeAll();
