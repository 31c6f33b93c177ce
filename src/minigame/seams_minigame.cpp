// Stand-ins for the mini-game manager until it exists: no game runs. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "minigame/minigame.h"

void MiniGame_Update() { Seam_Call("MiniGame_Update"); }
void MiniGame_Draw() { Seam_Call("MiniGame_Draw"); }
void MiniGame_Present() { Seam_Call("MiniGame_Present"); }
