// Hit areas as the interpreter uses them. Stand-in bodies: core/seams_core.cpp.
#pragma once

// Clears the hover state of every hit area (after a level change).
void HitArea_ClearAllHover();
// Turns hover off on every enabled hit area of a widget that is not being dragged.
void HitArea_ClearWidgetHover();
