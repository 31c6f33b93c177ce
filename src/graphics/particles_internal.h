// Shared pieces of the particle system's source files (particles*.cpp); not for other modules.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/particles.h"

// One ribbon trail: the newest points of one particle, two vertices each, drawn as one strip.
struct CParticleTrail {
  int32_t key = 0;         // the particle's serial; a fresh serial once detached
  int32_t capacity = 0;    // points kept
  int32_t count = 0;       // points held (oldest first)
  int32_t life = 0;        // frames a point lives
  int32_t fadeStart = 0;   // age at which a point starts to fade
  bool added = false;      // a point came this frame
  bool detached = false;   // its particle is gone
  CDisplayObject* image = nullptr;
  std::vector<PARTICLEDRAWENTRY> points;
  std::vector<SCREENVERTEX> vertices;  // 2 per point
};

struct PARTICLESYSTEM {
  ParticleSettings settings = {};
  bool running = false;
  CParticleEmitter* emitters = nullptr;
  CParticleCamera* cameras = nullptr;
  float gust[3] = {};
  int32_t gustCountdown = 0;
  int32_t nextSerial = 0;
  int32_t drawCount = 0;
  PARTICLEDRAWENTRY drawList[kParticleDrawListSize] = {};
  bool trailsEnabled = false;
  int32_t trailPoints = 0, trailLife = 0, trailFadeStart = 0;
  std::vector<std::unique_ptr<CParticleTrail>> trails;
};
extern PARTICLESYSTEM ParticleSystem;

// A fade of 1 dropped by 0.1 a frame reaches 0 on the tenth step.
float Particles_FadeStep(float fade);

void Particles_AddTrailPoint(int32_t serial, const PARTICLEDRAWENTRY& entry);
void Particles_UpdateTrails();
void Particles_FreeTrails();
// Drops the draw list and the trails that draw with the image (before it is destroyed).
void Particles_ForgetImage(const CDisplayObject* image);
