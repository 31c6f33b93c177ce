// The particle system's two draw passes, the ribbon trails and the saved set-up.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

#include "graphics/display_object.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/particles.h"
#include "graphics/particles_internal.h"
#include "graphics/renderer.h"
#include "core/bytes.h"

namespace {

// Draws the projected sprites, keeps the ribbon trails behind them and packs the set-up into a
// little-endian block. Projection adds points to the trail found by a particle's serial; the trail
// update then detaches trails that got none, ages the points and drops finished trails. The serial
// map holds bare pointers to trails that the system's vector owns, so freeing an attached trail
// must also erase its map entry. Save, size check and load rely on one byte layout and have to
// change together.
PARTICLESYSTEM& S() { return ParticleSystem; }

// Live (not detached) trails by the serial of their particle.
std::unordered_map<int32_t, CParticleTrail*> g_trailByKey;

void SetVertex(SCREENVERTEX& v, float x, float y, uint32_t colour, float u, float tv) {
  v.x = GfxDevice_MapX(x);
  v.y = GfxDevice_MapY(y);
  v.z = 0.0f;
  v.rhw = 1.0f;
  v.diffuse = colour;
  v.specular = 0;
  v.u = u;
  v.v = tv;
}

// Appends a point and its two vertices, so point i owns vertices 2i and 2i + 1. The capacity must
// be at least 1, which Particles_AddTrailPoint ensures.
void AddPoint(CParticleTrail& t, const PARTICLEDRAWENTRY& e) {
  if (t.count >= t.capacity) {
    // Full: the oldest point goes.
    std::memmove(t.points.data(), t.points.data() + 1, static_cast<size_t>(t.count - 1) * sizeof(PARTICLEDRAWENTRY));
    std::memmove(t.vertices.data(), t.vertices.data() + 2, static_cast<size_t>(t.count - 1) * 2 * sizeof(SCREENVERTEX));
    --t.count;
  }
  PARTICLEDRAWENTRY& p = t.points[static_cast<size_t>(t.count)];
  p = e;
  p.age = 0;
  // The sign of dx times dy tells the diagonal of travel. A move of (3, 2) gives 6, so the edge
  // runs from top right to bottom left, across the path; a first point, or a purely level or
  // upright move, gives 0 and takes the other diagonal.
  float dxdy = 0.0f;
  if (t.count > 0) {
    const PARTICLEDRAWENTRY& before = t.points[static_cast<size_t>(t.count - 1)];
    dxdy = (e.y - before.y) * (e.x - before.x);
  }
  SCREENVERTEX* v = &t.vertices[static_cast<size_t>(t.count) * 2];
  // Across the direction of travel: the corners on the other diagonal.
  if (dxdy > 0.0f) {
    SetVertex(v[0], e.right, e.top, e.colour, 0.0f, 0.5f);
    SetVertex(v[1], e.left, e.bottom, e.colour, 1.0f, 0.5f);
  } else {
    SetVertex(v[0], e.left, e.top, e.colour, 0.0f, 0.5f);
    SetVertex(v[1], e.right, e.bottom, e.colour, 1.0f, 0.5f);
  }
  ++t.count;
  // Tells the next trail update that the particle was still seen this frame.
  t.added = true;
}

// Draws one sprite as a two-triangle strip: top left, top right, bottom left, bottom right. The
// half-pixel shift lines texels up with pixels in the Direct3D 9 manner. Depth, rhw and specular
// are not written here, so ScratchVertices must already hold them.
void DrawQuad(const PARTICLEDRAWENTRY& e) {
  // The image's own coordinates come as four u values followed by four v values; without an image
  // the full 0 to 1 square is used.
  const float* uv = e.image ? e.image->cur.quadTex : nullptr;
  const float xs[4] = {e.left - 0.5f, e.right - 0.5f, e.left - 0.5f, e.right - 0.5f};
  const float ys[4] = {e.top - 0.5f, e.top - 0.5f, e.bottom - 0.5f, e.bottom - 0.5f};
  static constexpr float kU[4] = {0, 1, 0, 1}, kV[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    SCREENVERTEX& v = ScratchVertices[k];
    v.x = GfxDevice_MapX(xs[k]);
    v.y = GfxDevice_MapY(ys[k]);
    v.diffuse = e.colour;
    v.u = uv ? uv[k] : kU[k];
    v.v = uv ? uv[4 + k] : kV[k];
  }
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, ScratchVertices, sizeof(SCREENVERTEX));
}

void UseImage(CDisplayObject* image) {
  GfxDevice_SetDrawMode(image ? image->drawMode : 0);
  GfxDevice_SetStageTexture(image && image->textures ? image->textures[0] : GpuTexturePtr());
}

}  // namespace

// ---- trails ----

void Particles_AddTrailPoint(int32_t serial, const PARTICLEDRAWENTRY& entry) {
  if (!S().trailsEnabled || S().trailPoints <= 0) return;
  CParticleTrail* t = nullptr;
  auto found = g_trailByKey.find(serial);
  if (found != g_trailByKey.end()) {
    t = found->second;
  } else {
    auto fresh = std::unique_ptr<CParticleTrail>(new (std::nothrow) CParticleTrail());
    if (!fresh) return;
    fresh->key = serial;
    fresh->capacity = S().trailPoints;
    fresh->life = S().trailLife;
    fresh->fadeStart = S().trailFadeStart;
    fresh->image = entry.image;
    fresh->points.resize(static_cast<size_t>(fresh->capacity));
    fresh->vertices.resize(static_cast<size_t>(fresh->capacity) * 2);
    t = fresh.get();
    S().trails.push_back(std::move(fresh));
    // The pointer stays valid when the vector grows, because only the owning pointers move and not
    // the trail itself.
    g_trailByKey[serial] = t;
  }
  AddPoint(*t, entry);
}

void Particles_UpdateTrails() {
  std::vector<std::unique_ptr<CParticleTrail>>& trails = S().trails;
  size_t kept = 0;
  for (size_t i = 0; i < trails.size(); ++i) {
    CParticleTrail& t = *trails[i];
    // No point came since the last update, so the particle has ended or is out of view. The trail
    // is cut loose to fade out under a fresh key; if the same serial shows up again, it starts a
    // new trail.
    if (!t.added && !t.detached) {
      g_trailByKey.erase(t.key);
      t.detached = true;
      t.key = S().nextSerial++;
    }
    bool finished;
    // A single point makes no ribbon, but an attached trail is kept since it may still grow.
    // Longer trails are finished once no point is younger than the trail's life.
    if (t.count < 2) {
      finished = t.detached;
    } else {
      finished = true;
      for (int32_t p = 0; p < t.count; ++p)
        if (t.points[static_cast<size_t>(p)].age < t.life) finished = false;
    }
    if (finished) {
      if (!t.detached) g_trailByKey.erase(t.key);
      trails[i].reset();
      continue;
    }
    // At least 1, so equal life and fade start cannot divide by zero.
    const float span = static_cast<float>(std::max(1, t.life - t.fadeStart));
    for (int32_t p = 0; p < t.count; ++p) {
      PARTICLEDRAWENTRY& e = t.points[static_cast<size_t>(p)];
      if (e.age >= t.life) continue;
      if (e.age >= t.fadeStart) {
        // Fades by darkening the colour with alpha held at 255. Life 60, fade start 40 and age 50
        // give 10 * 255 / 20 = 127.5, rounded to 128, and opacity 1 yields 0xFF808080.
        const float level = std::round(static_cast<float>(t.life - e.age) * 255.0f / span);
        const float kf = e.opacity * level;
        const uint32_t k = kf >= 255.0f ? 255u : kf > 0.0f ? static_cast<uint32_t>(kf) : 0u;
        const uint32_t grey = 0xFF000000u | k * 0x010101u;
        t.vertices[static_cast<size_t>(p) * 2].diffuse = grey;
        t.vertices[static_cast<size_t>(p) * 2 + 1].diffuse = grey;
      }
      ++e.age;
    }
    t.added = false;
    // Packs the kept trails to the front in their old order; the emptied tail is cut off after the
    // loop.
    trails[kept++] = std::move(trails[i]);
  }
  trails.resize(kept);
}

void Particles_FreeTrails() {
  S().trails.clear();
  g_trailByKey.clear();
}

// Drops what still points to an image about to be destroyed. The draw list is emptied whole, as
// the next running update fills it again, while trails of other images stay.
void Particles_ForgetImage(const CDisplayObject* image) {
  S().drawCount = 0;
  std::vector<std::unique_ptr<CParticleTrail>>& trails = S().trails;
  size_t kept = 0;
  for (size_t i = 0; i < trails.size(); ++i) {
    if (trails[i]->image == image) {
      if (!trails[i]->detached) g_trailByKey.erase(trails[i]->key);
      trails[i].reset();
      continue;
    }
    trails[kept++] = std::move(trails[i]);
  }
  trails.resize(kept);
}

void Particles_SetTrails(int32_t points, int32_t life, int32_t fadeStart) {
  Particles_FreeTrails();
  // With 0 points trails count as enabled, yet Particles_AddTrailPoint creates none.
  S().trailPoints = std::clamp(points, 0, 4096);
  S().trailLife = life;
  S().trailFadeStart = fadeStart;
  S().trailsEnabled = true;
}

int32_t Particles_TrailCount() { return static_cast<int32_t>(S().trails.size()); }

// ---- drawing ----

void Particles_Draw(int32_t pass) {
  if (!S().running || !GfxReady || !GfxDevice.device) return;
  if (pass == 0 && S().trailsEnabled) {
    for (const std::unique_ptr<CParticleTrail>& t : S().trails) {
      if (t->count < 2) continue;
      UseImage(t->image);
      // Each point after the first adds two triangles: 5 points are 10 vertices and 8 triangles.
      GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, static_cast<uint32_t>(2 * (t->count - 1)),
                                        t->vertices.data(), sizeof(SCREENVERTEX));
    }
  }
  const CDisplayObject* current = nullptr;
  bool first = true;
  for (int32_t i = 0; i < S().drawCount; ++i) {
    const PARTICLEDRAWENTRY& e = S().drawList[i];
    if (e.front != pass) continue;
    // State is set only when the image changes. The first flag is needed because a null image
    // would equal the starting value and leave the previous state in use.
    if (first || e.image != current) {
      UseImage(e.image);
      current = e.image;
      first = false;
    }
    DrawQuad(e);
  }
}

// ---- saves ----

namespace {
// Running flag 4, settings 36 and emitter count 4. The camera count follows the emitters and is
// added apart, so two emitters and one camera take 44 + 4 + 392 + 60 = 500 bytes.
constexpr size_t kHeaderBytes = 44;
constexpr size_t kEmitterBytes = 4 + kEmitterParamsBytes;
constexpr size_t kCameraBytes = 4 + kCameraRecordBytes;

// Advances the caller's pointer, so consecutive calls lay the fields end to end.
void PutFloats(uint8_t*& p, const float* v, int n) {
  for (int i = 0; i < n; ++i, p += 4) Storage_PutLeF32(p, v[i]);
}
void GetFloats(const uint8_t*& p, float* v, int n) {
  for (int i = 0; i < n; ++i, p += 4) v[i] = Storage_GetLeF32(p);
}

// Writes 128 name bytes, the limit, nine placement floats, four motion floats and the two
// intervals, 192 bytes in all. GetParams reads the same order.
void PutParams(uint8_t* p, const EMITTERPARAMS& e) {
  std::memcpy(p, e.image, sizeof(e.image));
  p += sizeof(e.image);
  Storage_PutLeI32(p, e.limit);
  p += 4;
  PutFloats(p, e.position, 3);
  PutFloats(p, e.spread, 3);
  PutFloats(p, e.velocityScale, 3);
  const float tail[4] = {e.drag, e.terminalSpeed, e.gustResponse, e.turbulence};
  PutFloats(p, tail, 4);
  Storage_PutLeI32(p, e.intervalMin);
  Storage_PutLeI32(p + 4, e.intervalMax);
}

void GetParams(const uint8_t* p, EMITTERPARAMS* e) {
  std::memcpy(e->image, p, sizeof(e->image));
  // The bytes come from a block that may lack a terminator, so one is forced.
  e->image[sizeof(e->image) - 1] = 0;
  p += sizeof(e->image);
  e->limit = Storage_GetLeI32(p);
  p += 4;
  GetFloats(p, e->position, 3);
  GetFloats(p, e->spread, 3);
  GetFloats(p, e->velocityScale, 3);
  float tail[4];
  GetFloats(p, tail, 4);
  e->drag = tail[0];
  e->terminalSpeed = tail[1];
  e->gustResponse = tail[2];
  e->turbulence = tail[3];
  e->intervalMin = Storage_GetLeI32(p);
  e->intervalMax = Storage_GetLeI32(p + 4);
}

// Takes only the values a script gives; the matrix and size slope are worked out again by
// Particles_CreateCamera.
PARTICLECAMERARECORD RecordOf(const CParticleCamera& c) {
  PARTICLECAMERARECORD r = {};
  for (int k = 0; k < 3; ++k) {
    r.position[k] = c.position[k];
    r.rotation[k] = c.rotation[k];
  }
  r.nearDistance = c.nearDistance;
  r.fadeInEnd = c.fadeInEnd;
  r.farDistance = c.farDistance;
  r.fadeOutStart = c.fadeOutStart;
  r.focal = c.focal;
  r.sizeFar = c.sizeFar;
  r.sizeNear = c.sizeNear;
  r.intensity = c.intensity;
  return r;
}

void PutCamera(uint8_t* p, const PARTICLECAMERARECORD& r) {
  // This order is the saved layout, and GetCamera indexes it by number: 6 is the near distance, 13
  // the intensity.
  const float v[14] = {r.position[0], r.position[1], r.position[2], r.rotation[0], r.rotation[1],
                       r.rotation[2], r.nearDistance, r.fadeInEnd, r.farDistance, r.fadeOutStart,
                       r.focal,       r.sizeFar,      r.sizeNear,   r.intensity};
  PutFloats(p, v, 14);
}

PARTICLECAMERARECORD GetCamera(const uint8_t* p) {
  float v[14];
  GetFloats(p, v, 14);
  PARTICLECAMERARECORD r = {};
  for (int k = 0; k < 3; ++k) {
    r.position[k] = v[k];
    r.rotation[k] = v[3 + k];
  }
  r.nearDistance = v[6];
  r.fadeInEnd = v[7];
  r.farDistance = v[8];
  r.fadeOutStart = v[9];
  r.focal = v[10];
  r.sizeFar = v[11];
  r.sizeNear = v[12];
  r.intensity = v[13];
  return r;
}
}  // namespace

size_t Particles_Save(uint8_t* out) {
  uint32_t n = 0, m = 0;
  for (CParticleEmitter* e = S().emitters; e; e = e->next) ++n;
  for (CParticleCamera* c = S().cameras; c; c = c->next) ++m;
  const size_t size = kHeaderBytes + 4 + kEmitterBytes * n + kCameraBytes * m;
  // A null buffer only asks for the size, so a caller can allocate before the real save.
  if (!out) return size;
  uint8_t* p = out;
  Storage_PutLe32(p, S().running ? 1 : 0);
  p += 4;
  const ParticleSettings& s = S().settings;
  PutFloats(p, s.gustMax, 3);
  PutFloats(p, s.gustMin, 3);
  PutFloats(p, s.reference, 3);
  Storage_PutLe32(p, n);
  p += 4;
  for (CParticleEmitter* e = S().emitters; e; e = e->next, p += kEmitterBytes) {
    Storage_PutLeI32(p, e->id);
    PutParams(p + 4, e->params);
  }
  Storage_PutLe32(p, m);
  p += 4;
  for (CParticleCamera* c = S().cameras; c; c = c->next, p += kCameraBytes) {
    Storage_PutLeI32(p, c->id);
    PutCamera(p + 4, RecordOf(*c));
  }
  return size;
}

size_t Particles_SavedSize(const uint8_t* block, size_t size) {
  // The whole block as Particles_Save lays it out; 0 when any count runs past the end.
  if (!block || size < kHeaderBytes) return 0;
  // 64-bit sums: even the largest 32-bit count times 196 cannot wrap round and pass the check.
  const uint64_t n = Storage_GetLe32(block + 40);
  uint64_t at = kHeaderBytes + n * kEmitterBytes;
  // The camera count must lie inside the block before it is read. Two emitters put it at byte 436,
  // so at least 440 bytes are needed.
  if (at + 4 > size) return 0;
  const uint64_t m = Storage_GetLe32(block + at);
  at += 4 + m * kCameraBytes;
  return at <= size ? static_cast<size_t>(at) : 0;
}

size_t Particles_Load(const uint8_t* block, size_t size) {
  // Tears down before looking at the block, so even a null or short one leaves the system empty
  // and the trails disabled.
  Particles_FreeAllAndTrails();
  if (!block || size < 4) return 0;
  const bool running = Storage_GetLe32(block) != 0;
  size_t at = 4;
  if (size < kHeaderBytes) return at;
  const uint8_t* p = block + 4;
  ParticleSettings& s = S().settings;
  GetFloats(p, s.gustMax, 3);
  GetFloats(p, s.gustMin, 3);
  GetFloats(p, s.reference, 3);
  const uint32_t n = Storage_GetLe32(block + 40);
  at = kHeaderBytes;
  // Holds the count to whole records that fit, so a cut block yields the emitters it has and
  // nothing is read past the end.
  const size_t emitters = std::min<size_t>(n, (size - at) / kEmitterBytes);
  for (size_t i = 0; i < emitters; ++i, at += kEmitterBytes) {
    EMITTERPARAMS params = {};
    GetParams(block + at + 4, &params);
    Particles_CreateEmitter(Storage_GetLeI32(block + at), params);
  }
  // The camera count sits right behind the last emitter; if emitters were cut off, its place is
  // not there to read.
  if (emitters == n && size - at >= 4) {
    const uint32_t m = Storage_GetLe32(block + at);
    at += 4;
    const size_t cameras = std::min<size_t>(m, (size - at) / kCameraBytes);
    for (size_t i = 0; i < cameras; ++i, at += kCameraBytes)
      Particles_CreateCamera(Storage_GetLeI32(block + at), GetCamera(block + at + 4));
  }
  // Comes last because a start reaches only emitters already in the list.
  if (running) Particles_Start();
  return at;
}
