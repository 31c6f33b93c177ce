// Stand-ins until the transitions exist: there is nothing to release or remake.
#include "graphics/d3d_transition.h"

void D3DTransition_ReleaseForReset() {}
bool D3DTransition_RestoreAfterReset() { return true; }
bool D3DTransition_InitResources() { return true; }
void D3DTransition_FreeResources() {}
