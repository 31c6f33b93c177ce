// Screen transitions as the frame loop drives them. Stand-in bodies: graphics/seams_frame.cpp.
// Without graphics every transition is finished at once.
#pragma once

#include <cstdint>

// Draws the frame of the running transition started at logical time start; 1 when its
// duration has passed (nothing drawn), 0 while it runs.
int32_t Transition_Advance(uint32_t start, uint32_t now);
// The same for the tile transition.
int32_t Transition_AdvanceTiles(uint32_t now);
// Ends the running transition and keeps the shown scene as the next transition's start.
void Transition_End();
