// The mini-game manager as the frame loop uses it. Stand-in bodies: minigame/seams_minigame.cpp.
#pragma once

// One frame of the running mini-game (nothing when none runs).
void MiniGame_Update();
