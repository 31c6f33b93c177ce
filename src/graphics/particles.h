// The particle system as graphics start-up and shutdown use it. Stand-in bodies:
// graphics/seams_particles.cpp.
#pragma once

#include <cstdint>

// One step of every emitter (once per drawn frame).
void Particles_Update();
// Draws the particles of a pass: 0 behind the middle layers, 1 in front of them.
void Particles_Draw(int32_t pass);
// Frees every emitter and camera.
void Particles_FreeAll();
// The same, and the trails.
void Particles_FreeAllAndTrails();
