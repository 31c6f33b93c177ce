// Stand-ins until the saved game state exists: there are no buffers. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "storage/save_state.h"

void SaveState_Init() { Seam_Call("SaveState_Init"); }
void SaveState_FreeBuffers() { Seam_Call("SaveState_FreeBuffers"); }
