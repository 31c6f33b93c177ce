// The touch interaction. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// One frame of the touch interaction (nothing when none runs).
void Touch_Frame();
// A click or a drag step on item of the touch interaction's area.
void Touch_OnClick(int32_t item);
// Ends the touch interaction (shutdown).
void Touch_End();
