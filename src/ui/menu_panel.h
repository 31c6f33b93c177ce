// Slide-in menu panels as the input handlers and the frame draw use them. Stand-in bodies:
// ui/seams_ui.cpp.
#pragma once

// Dismisses the open top panel unless it or a parent has a hovered item (a press elsewhere).
void MenuPanels_DismissOpen();
// One slide step of every panel while any slides (once per drawn frame).
void MenuPanels_StepSlides();
// Draws every panel's base and item images (at the end of a frame, above the scene).
void MenuPanels_DrawAll();
