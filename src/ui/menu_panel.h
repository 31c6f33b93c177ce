// Slide-in menu panels as the shell uses them. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// Empties the panel list (engine initialisation).
void MenuPanels_Init();
// Destroys every panel (shutdown).
void MenuPanels_DestroyAll();
// Edge hiding on (1, after switching to full screen) or off (0, after switching to a window)
// for every edge-hidden panel.
void MenuPanels_SetAutoHide(int32_t on);
