// Stand-ins until particles exist: there is nothing to free.
#include "graphics/particles.h"

void Particles_Update() {}
void Particles_Draw(int32_t) {}
void Particles_FreeAll() {}
void Particles_FreeAllAndTrails() {}
