// Menu panels as the frame draw uses them. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

// One slide step of every panel while any slides (once per drawn frame).
void MenuPanels_StepSlides();
// Draws every panel's base and item images (at the end of a frame, above the scene).
void MenuPanels_DrawAll();
