// Slide-in menu panels as the input handlers use them. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

// Dismisses the open top panel unless it or a parent has a hovered item (a press elsewhere).
void MenuPanels_DismissOpen();
