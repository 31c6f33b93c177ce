// The mini-game manager as the frame loop uses it. Stand-in bodies: minigame/seams_minigame.cpp.
#pragma once

// One frame of the running mini-game (nothing when none runs).
void MiniGame_Update();
// The running mini-game draws its board into its own render target (after the frame began).
void MiniGame_Draw();
// The running mini-game's board is drawn into the frame (between the object bands).
void MiniGame_Present();
