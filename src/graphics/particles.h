// The particle system as graphics start-up and shutdown use it. Stand-in bodies:
// graphics/seams_particles.cpp.
#pragma once

// Frees every emitter and camera.
void Particles_FreeAll();
// The same, and the trails.
void Particles_FreeAllAndTrails();
