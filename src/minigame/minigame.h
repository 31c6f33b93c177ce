// The mini-game manager as the frame loop, the input handlers and the shell use it. Stand-in
// bodies: minigame/seams_minigame.cpp.
#pragma once

#include <cstdint>

// True while a mini-game runs.
bool MiniGame_IsActive();
// One frame of the running mini-game (nothing when none runs).
void MiniGame_Update();
// The pointer at (x, y), game coordinates.
void MiniGame_MouseMove(int32_t x, int32_t y);
// A left press (down 1) or release (0) at (x, y).
void MiniGame_Click(int32_t down, int32_t x, int32_t y);
// Input the running game may take; false when none runs or it did not use it.
bool MiniGame_Wheel(int32_t delta);
bool MiniGame_Key(int32_t key);   // an arrow
bool MiniGame_Decide(int32_t key);  // the decide key (Space passes 0)
// The running mini-game draws its board into its own render target (after the frame began).
void MiniGame_Draw();
// The running mini-game's board is drawn into the frame (between the object bands).
void MiniGame_Present();
// Ends a running mini-game normally, and the dungeon game's loader thread (shutdown).
void MiniGame_Stop();
// Deletes the item list (shutdown, after the play data was written); minigame/mg_item.cpp.
void MgItem_ListDelete();
