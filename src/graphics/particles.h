// The particle system as graphics start-up and shutdown, the motions and the script use it.
// Stand-in bodies: graphics/seams_particles.cpp.
#pragma once

#include <cstdint>

// A camera of the particle system. Its setters set (absolute not 0) or add to the camera's
// position, rotation (radians) or intensity (0 to 1); a null camera is ignored.
struct CParticleCamera {
  static void SetPosition(CParticleCamera* camera, int32_t absolute, float x, float y, float z);
  static void SetRotation(CParticleCamera* camera, int32_t absolute, float x, float y, float z);
  static void SetIntensity(CParticleCamera* camera, int32_t absolute, float value);
};

// The camera with the id; null when there is none.
CParticleCamera* Particles_FindCamera(int32_t id);
// Frees every emitter and camera.
void Particles_FreeAll();
// The same, and the trails.
void Particles_FreeAllAndTrails();
