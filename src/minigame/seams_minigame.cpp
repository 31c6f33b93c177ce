// Stand-ins for the mini-game manager until it exists: no game runs. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "minigame/minigame.h"

// These functions carry the same names and signatures as those in minigame.cpp, so a program can
// link only one of the two sets. Those with a result turn the number from Seam_Call into a bool,
// where any value but 0 means true.
bool MiniGame_IsActive() { return Seam_Call("MiniGame_IsActive", {}, 0) != 0; }
void MiniGame_Update() { Seam_Call("MiniGame_Update"); }
void MiniGame_MouseMove(int32_t x, int32_t y) { Seam_Call("MiniGame_MouseMove", {x, y}); }
void MiniGame_Click(int32_t down, int32_t x, int32_t y) { Seam_Call("MiniGame_Click", {down, x, y}); }
bool MiniGame_Wheel(int32_t delta) { return Seam_Call("MiniGame_Wheel", {delta}, 0) != 0; }
bool MiniGame_Key(int32_t key) { return Seam_Call("MiniGame_Key", {key}, 0) != 0; }
bool MiniGame_Decide(int32_t key) { return Seam_Call("MiniGame_Decide", {key}, 0) != 0; }
void MiniGame_Draw() { Seam_Call("MiniGame_Draw"); }
void MiniGame_Present() { Seam_Call("MiniGame_Present"); }
void MiniGame_Stop() { Seam_Call("MiniGame_Stop"); }
