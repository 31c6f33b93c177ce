// Key layers as the shell uses them. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

// Empties the layer list (engine initialisation).
void KeyLayers_Clear();
// Frees every layer (shutdown).
void KeyLayers_FreeAll();
