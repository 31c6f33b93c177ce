// The particle system as graphics start-up and shutdown, the frame draw, the motions and the
// script use it.
// Stand-in bodies: graphics/seams_particles.cpp.
#pragma once

#include <cstddef>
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
// One step of every emitter (once per drawn frame).
void Particles_Update();
// Draws the particles of a pass: 0 behind the middle layers, 1 in front of them.
void Particles_Draw(int32_t pass);
// Frees every emitter and camera.
void Particles_FreeAll();
// The same, and the trails.
void Particles_FreeAllAndTrails();

// The saved-game block of the particle system. Save: its size without a buffer. Load frees
// everything and rebuilds from the block; the bytes it used, 0 when the block is damaged.
// SavedSize measures a block without touching the particles (0 when it is damaged).
size_t Particles_Save(uint8_t* out);
size_t Particles_Load(const uint8_t* block, size_t size);
size_t Particles_SavedSize(const uint8_t* block, size_t size);
