// The touch interaction. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

// One frame of the touch interaction (nothing when none runs).
void Touch_Frame();
// Ends the touch interaction (shutdown).
void Touch_End();
