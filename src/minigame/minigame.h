// The mini-game manager as the frame loop and the shell use it. Stand-in bodies: minigame/seams_minigame.cpp.
#pragma once

// One frame of the running mini-game (nothing when none runs).
void MiniGame_Update();
// Ends a running mini-game normally, and the dungeon game's loader thread (shutdown).
void MiniGame_Stop();
// Deletes the item list (shutdown, after the play data was written).
void MgItem_ListDelete();
