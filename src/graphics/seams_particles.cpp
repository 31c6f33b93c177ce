// Stand-ins until particles exist: there is nothing to free and no camera. Calls that reach a
// camera report themselves (core/seam_trace.h), with float values in thousandths.
#include <cmath>

#include "core/seam_trace.h"
#include "graphics/particles.h"

namespace {
int64_t Milli(float v) { return std::isfinite(v) ? std::llround(static_cast<double>(v) * 1000.0) : 0; }
}  // namespace

void CParticleCamera::SetPosition(CParticleCamera* camera, int32_t absolute, float x, float y, float z) {
  Seam_Call("CParticleCamera::SetPosition", {Seam_Ptr(camera), absolute, Milli(x), Milli(y), Milli(z)});
}
void CParticleCamera::SetRotation(CParticleCamera* camera, int32_t absolute, float x, float y, float z) {
  Seam_Call("CParticleCamera::SetRotation", {Seam_Ptr(camera), absolute, Milli(x), Milli(y), Milli(z)});
}
void CParticleCamera::SetIntensity(CParticleCamera* camera, int32_t absolute, float value) {
  Seam_Call("CParticleCamera::SetIntensity", {Seam_Ptr(camera), absolute, Milli(value)});
}
CParticleCamera* Particles_FindCamera(int32_t id) {
  return reinterpret_cast<CParticleCamera*>(
      static_cast<uintptr_t>(Seam_Call("Particles_FindCamera", {id}, 0)));
}

void Particles_Update() {}
void Particles_Draw(int32_t) {}
void Particles_FreeAll() {}
void Particles_FreeAllAndTrails() {}
