// Slide-in menu panels as the input handlers, the frame draw and the shell use them. Stand-in
// bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// Dismisses the open top panel unless it or a parent has a hovered item (a press elsewhere).
void MenuPanels_DismissOpen();
// One slide step of every panel while any slides (once per drawn frame).
void MenuPanels_StepSlides();
// Draws every panel's base and item images (at the end of a frame, above the scene).
void MenuPanels_DrawAll();
// Empties the panel list (engine initialisation).
void MenuPanels_Init();
// Destroys every panel (shutdown).
void MenuPanels_DestroyAll();
// Edge hiding on (1, after switching to full screen) or off (0, after switching to a window)
// for every edge-hidden panel.
void MenuPanels_SetAutoHide(int32_t on);
