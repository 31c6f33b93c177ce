// Stand-ins for the mini-game manager until it exists: no game runs. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "minigame/minigame.h"

void MiniGame_Update() { Seam_Call("MiniGame_Update"); }
void MiniGame_Stop() { Seam_Call("MiniGame_Stop"); }
void MgItem_ListDelete() { Seam_Call("MgItem_ListDelete"); }
