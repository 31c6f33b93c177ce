// The overlay panel. Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

#include <cstdint>

// Steps the panel's motion to logical time now (kMotionFinishAll finishes it); 1 when finished.
int32_t OverlayPanel_Update(uint32_t now);
