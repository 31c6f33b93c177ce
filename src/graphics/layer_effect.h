// The layer-group sway effect. Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

#include <cstdint>

struct CDisplayObject;

// Starts (code != 0), stops (code 0) or restarts after a load (code -1) the sway. May set the
// wait state (21) and changes the context flags' effect bits.
void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration,
                       int32_t extra, int32_t* waitState, int32_t* contextFlags);
// Joins an object the script has just created or replaced to the running persistent sway.
void LayerEffect_ApplyToNewObject(CDisplayObject* obj);
