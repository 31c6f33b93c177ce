// Emitters, cameras, the per-frame movement and the projection into the sorted draw list.
#include "graphics/particles.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/particles_internal.h"
#include "graphics/renderer.h"
#include "platform/crt.h"

// Holds the one global particle system and runs its simulation and projection. The script's calls
// append emitters and cameras by id, and Particles_Start gives emitters fresh particles. Each
// Particles_Update then renews the gust, empties the draw list, advances the running emitters,
// lets cameras of positive intensity project into the list and finally ages the trails. The order
// matters: projection reads the positions just computed, and the trail update looks for points the
// projection just added. Emitters own their images while the draw list and trails only borrow
// them, so borrowed pointers must go before an image does.
PARTICLESYSTEM ParticleSystem;

namespace {

PARTICLESYSTEM& S() { return ParticleSystem; }

// r in [0, 1): one draw of the C run-time generator.
float R() { return static_cast<float>(Crt_Rand()) / 32768.0f; }
// 2r - 1 in [-1, 1).
float R2() { return static_cast<float>(Crt_Rand()) / 16384.0f - 1.0f; }

// A spawn interval from [min, max]; a maximum below the minimum means the minimum.
int32_t DrawInterval(const EMITTERPARAMS& p) {
  if (p.intervalMax < p.intervalMin) return p.intervalMin;
  // Worked in 64 bits because the span can exceed 32: INT32_MIN to INT32_MAX is 2^32 values, one
  // more than UINT32_MAX, and falls back to the minimum.
  const int64_t range = int64_t{p.intervalMax} - p.intervalMin + 1;
  if (range > UINT32_MAX) return p.intervalMin;
  return static_cast<int32_t>(p.intervalMin + static_cast<int64_t>(Util_Random(static_cast<uint32_t>(range))));
}

// Draws a new gust, each axis on its own, once the countdown has run out. A countdown of 9 keeps a
// gust for ten updates: the one that drew it and nine that count down.
void UpdateGust() {
  if (S().gustCountdown > 0) {
    --S().gustCountdown;
    return;
  }
  const ParticleSettings& s = S().settings;
  for (int k = 0; k < 3; ++k) S().gust[k] = s.gustMin[k] + R() * (s.gustMax[k] - s.gustMin[k]);
  S().gustCountdown = 9 + static_cast<int32_t>(Util_Random(90));
}

// Inserts by ascending distance. The strict comparison puts an equal distance after those already
// there: 5 into 2, 5, 5, 9 lands at index 3. A full list drops the new entry, however near it is.
void AddToDrawList(const PARTICLEDRAWENTRY& e) {
  int32_t& n = S().drawCount;
  if (n >= kParticleDrawListSize) return;
  int32_t at = n;
  for (int32_t i = 0; i < n; ++i) {
    if (S().drawList[i].distance > e.distance) {
      at = i;
      break;
    }
  }
  std::memmove(&S().drawList[at + 1], &S().drawList[at], static_cast<size_t>(n - at) * sizeof(PARTICLEDRAWENTRY));
  S().drawList[at] = e;
  ++n;
}

// Takes the pointer by reference so the owner's copy becomes null and a second call does nothing.
void DestroyImage(CDisplayObject*& image) {
  if (image) CDisplayObject::Destroy(image, true);
  image = nullptr;
}

}  // namespace

// ---- emitters ----

bool CParticleEmitter::SetImage(const EMITTERPARAMS& p) {
  // Nothing may draw with the old image after it goes (a repaint draws without an update).
  if (image) Particles_ForgetImage(image);
  DestroyImage(image);
  params = p;
  params.image[sizeof(params.image) - 1] = 0;
  image = CDisplayObject::Create(params.image, 0, nullptr, 0, true, nullptr);
  if (image) {
    image->objectFlags |= DOBJ_CHILD;
    D3DRender_BuildGeometry(image);
    imageWidth = static_cast<float>(image->width);
    imageHeight = static_cast<float>(image->height);
  }
  // The cap matches the fixed particle array. A negative limit is let through; Frame then holds
  // count at 0.
  if (params.limit > kParticlesPerEmitter) params.limit = kParticlesPerEmitter;
  // A new image stops the emitter and empties its slots; it moves again only after the next
  // Particles_Start.
  for (PARTICLE& q : particles) q.alive = 0;
  count = 0;
  running = 0;
  return image != nullptr;
}

// Puts a slot back at its spawn state, not alive. Spread 100 around position 200 gives 150 up to
// 250, and the velocity is 0.5 to 1.5 times its scale. The new serial keeps the next particle from
// continuing the old one's trail, which would draw a ribbon from the old place to the spawn point.
void CParticleEmitter::ResetParticle(PARTICLE& q) {
  q.alive = 0;
  q.fade = 1.0f;
  for (int k = 0; k < 3; ++k) q.position[k] = params.position[k] + (R() - 0.5f) * params.spread[k];
  for (int k = 0; k < 3; ++k) q.velocity[k] = (R() + 0.5f) * params.velocityScale[k];
  for (float& w : q.wind) w = 0.0f;
  q.gustFactor = (R() + 0.5f) * params.gustResponse;
  q.life = lifetime;
  q.serial = ParticleSystem.nextSerial++;
}

void CParticleEmitter::Frame() {
  if (count < params.limit) {
    ++sinceSpawn;
    // The interval is drawn afresh after each spawn. An interval of 3 spawns on the third frame,
    // and 1 or less on every frame while there is room below the limit.
    if (sinceSpawn >= interval) {
      ++count;
      sinceSpawn = 0;
      interval = DrawInterval(params);
    }
  }
  if (count > params.limit) count = params.limit < 0 ? 0 : params.limit;
  const float* gust = ParticleSystem.gust;
  for (int32_t i = 0; i < kParticlesPerEmitter; ++i) {
    PARTICLE& q = particles[i];
    // Slots below count are woken; a slot past it that is still alive keeps moving until it is
    // done.
    if (i < count) {
      q.alive = 1;
    } else if (!q.alive) {
      continue;
    }
    for (int k = 0; k < 3; ++k) q.position[k] += q.velocity[k] + q.wind[k];
    // A particle past the lower bound or out of life fades while it still moves. From fade 1 it
    // takes ten frames to reach 0, and the frame after that resets the slot.
    if (q.position[1] > 720.0f || q.life <= 0) {
      if (q.fade > 0.0f) {
        q.fade = Particles_FadeStep(q.fade);
      } else {
        ResetParticle(q);
        --count;
        continue;
      }
    }
    --q.life;
    // Closes a fixed share of the gap to the terminal speed: speed 1, terminal 5 and drag 0.1 give
    // 1.4.
    q.velocity[1] += (params.terminalSpeed - q.velocity[1]) * params.drag;
    const float t = params.turbulence;
    if (t != 0.0f) {
      // The vertical speed is read once, so all three axes scale with the same value. The sideways
      // speeds are replaced rather than added to; without turbulence they keep their spawn values.
      const float vy = q.velocity[1];
      q.velocity[0] = R2() * t * vy;
      q.velocity[2] = R2() * t * vy;
      q.velocity[1] += R2() * t * vy;
    }
    // One factor serves all three axes, so a particle varies the gust's strength and not its
    // direction. The wind goes a tenth of the way each frame: towards 2 it runs 0, 0.2, 0.38.
    const float g = (R() + 0.5f) * q.gustFactor;
    for (int k = 0; k < 3; ++k) q.wind[k] += 0.1f * (gust[k] * g - q.wind[k]);
  }
}

// A cheaper advance than Frame: one spawn per step whatever the interval, and no wind, turbulence,
// life or fading. A particle past the lower bound is respawned at once.
void CParticleEmitter::Step(int32_t n) {
  for (int32_t s = 0; s < n; ++s) {
    if (count < params.limit) ++count;
    for (int32_t i = 0; i < kParticlesPerEmitter; ++i) {
      PARTICLE& q = particles[i];
      if (i < count) {
        q.alive = 1;
      } else if (!q.alive) {
        continue;
      }
      for (int k = 0; k < 3; ++k) q.position[k] += q.velocity[k];
      if (q.position[1] > 720.0f) {
        ResetParticle(q);
        // ResetParticle clears alive, so an active slot has to be woken again.
        if (i < count) q.alive = 1;
      } else {
        q.velocity[1] += (params.terminalSpeed - q.velocity[1]) * params.drag;
      }
    }
  }
}

float Particles_FadeStep(float fade) {
  fade -= 0.1f;
  // Ten steps of 0.1 from 1.0 leave a rounding residue: that is 0, so the tenth step ends it.
  return fade < 1e-4f ? 0.0f : fade;
}

// ---- cameras ----

void CParticleCamera::SetPosition(CParticleCamera* c, int32_t absolute, float x, float y, float z) {
  if (!c) return;
  const float v[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) c->position[k] = absolute ? v[k] : c->position[k] + v[k];
  c->UpdateReferenceDepth();
}

void CParticleCamera::SetRotation(CParticleCamera* c, int32_t absolute, float x, float y, float z) {
  if (!c) return;
  const float v[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) c->rotation[k] = absolute ? v[k] : c->rotation[k] + v[k];
  // The matrix comes first because the reference depth is computed from it.
  c->UpdateMatrix();
  c->UpdateReferenceDepth();
}

void CParticleCamera::SetIntensity(CParticleCamera* c, int32_t absolute, float value) {
  if (!c) return;
  c->intensity = absolute ? value : c->intensity + value;
}

// Builds the rotation about x, then y, then z, stored by rows for a row vector multiplied from the
// left, which is how Project applies it.
void CParticleCamera::UpdateMatrix() {
  const float sx = std::sin(rotation[0]), cx = std::cos(rotation[0]);
  const float sy = std::sin(rotation[1]), cy = std::cos(rotation[1]);
  const float sz = std::sin(rotation[2]), cz = std::cos(rotation[2]);
  m[0] = cy * cz;
  m[1] = cy * sz;
  m[2] = -sy;
  m[3] = sx * sy * cz - cx * sz;
  m[4] = cx * cz + sx * sy * sz;
  m[5] = sx * cy;
  m[6] = sx * sz + cx * sy * cz;
  m[7] = cx * sy * sz - sx * cz;
  m[8] = cx * cy;
}

void CParticleCamera::UpdateReferenceDepth() {
  const float* ref = ParticleSystem.settings.reference;
  referenceDepth = (ref[0] - position[0]) * m[6] + (ref[1] - position[1]) * m[7] + (ref[2] - position[2]) * m[8];
}

// Fits a straight line through both sizes and finds where it reaches 0. Near 100, far 500 and
// sizes 2 and 1 give (1000 - 100) / 1 = 900 and slope 2 / 800 = 0.0025, so distance 500 yields
// size 1 again. Equal sizes or a far size of 0 use the far distance instead, which also avoids
// dividing by zero for equal sizes.
void CParticleCamera::SetDepthRange(float a, float b, float c, float d) {
  nearDistance = a;
  farDistance = b;
  sizeNear = c;
  sizeFar = d;
  constantSize = d != 0.0f && c == d;
  if (constantSize || d == 0.0f)
    zeroSizeDistance = b;
  else
    zeroSizeDistance = (b * c - a * d) / (c - d);
  sizeSlope = zeroSizeDistance != a ? c / (zeroSizeDistance - a) : 0.0f;
}

float CParticleCamera::SizeAt(float distance) const {
  if (constantSize) return sizeNear;
  return (zeroSizeDistance - distance) * sizeSlope;
}

void CParticleCamera::Project() {
  for (CParticleEmitter* e = ParticleSystem.emitters; e; e = e->next) {
    // The cull margins take the whole image at its near size, not half of it, so they are generous
    // for sprites that shrink with distance.
    const float ex = sizeNear * e->imageWidth, ey = sizeNear * e->imageHeight;
    for (int32_t i = 0; i < e->count && i < kParticlesPerEmitter; ++i) {
      const PARTICLE& q = e->particles[i];
      if (!q.alive) continue;
      float opacity = intensity * q.fade;
      if (opacity <= 0.0f) continue;
      const float dx = q.position[0] - position[0], dy = q.position[1] - position[1],
                  dz = q.position[2] - position[2];
      const float h = dx * m[0] + dy * m[3] + dz * m[6];
      const float v = dx * m[1] + dy * m[4] + dz * m[7];
      float z;
      float distance;
      if (ortho) {
        // Every sprite gets the same depth, hence the same scale and the same depth fade, and the
        // zero-size cut does not apply.
        z = orthoDepth;
        distance = std::sqrt(h * h + v * v + z * z);
      } else {
        z = dx * m[2] + dy * m[5] + dz * m[8];
        if (z <= 0.0f) continue;
        distance = std::sqrt(h * h + v * v + z * z);
        if (distance > zeroSizeDistance) continue;
      }
      // Only the orthographic depth can be 0 here; it would divide by zero below.
      if (z == 0.0f) continue;
      // Perspective around the screen centre (640, 360): h 100, focal 800 and z 400 give x 840.
      const float sx = h * focal / z + 640.0f, sy = v * focal / z + 360.0f;
      if (sx - ex >= 1330.0f || sx + ex < -50.0f || sy - ey >= 770.0f || sy + ey < -50.0f) continue;
      // Opacity ramps up from near to fadeInEnd and down from fadeOutStart to far. With near 100
      // and fadeInEnd 300, z 150 keeps a quarter. Outside near and far the ramps turn negative and
      // the sprite is dropped below; the inequality tests prevent a division by zero.
      if (z <= fadeInEnd) {
        if (fadeInEnd != nearDistance) opacity = opacity * (z - nearDistance) / (fadeInEnd - nearDistance);
      } else if (z >= fadeOutStart) {
        if (farDistance != fadeOutStart) opacity = opacity * (farDistance - z) / (farDistance - fadeOutStart);
      }
      // Written as a negation so that a NaN is dropped too.
      if (!(opacity > 0.0f)) continue;
      PARTICLEDRAWENTRY entry = {};
      entry.front = z < referenceDepth ? 1 : 0;
      entry.x = sx;
      entry.y = sy;
      entry.distance = distance;
      entry.opacity = opacity;
      entry.size = SizeAt(distance);
      entry.image = e->image;
      entry.halfWidth = e->imageWidth * entry.size * 0.5f;
      entry.halfHeight = e->imageHeight * entry.size * 0.5f;
      entry.left = sx - entry.halfWidth;
      entry.right = sx + entry.halfWidth;
      entry.top = sy - entry.halfHeight;
      entry.bottom = sy + entry.halfHeight;
      const float level = opacity * 255.0f;
      // Intensity is not held to 1, so the level is capped before the cast. A k of 128 becomes
      // 0x80808080 for a non-zero draw mode, fading all four channels, and 0x80FFFFFF otherwise,
      // fading alpha alone.
      const uint32_t k = level >= 255.0f ? 255u : static_cast<uint32_t>(level);
      if (e->image && e->image->drawMode != 0)
        entry.colour = k * 0x01010101u;
      else
        entry.colour = (k << 24) | 0xFFFFFFu;
      AddToDrawList(entry);
      if (ParticleSystem.trailsEnabled) Particles_AddTrailPoint(q.serial, entry);
    }
  }
}

// ---- the script's side ----

ParticleSettings* Particles_GetSettings() { return &S().settings; }

namespace {

// Emitters and cameras are kept in lists linked both ways, in the order they were made.
template <class NODE>
NODE* FindById(NODE* head, int32_t id) {
  for (NODE* n = head; n; n = n->next)
    if (n->id == id) return n;
  return nullptr;
}

// The node with id, made and put last when there is none; nullptr when out of memory.
template <class NODE>
NODE* FindOrAppend(NODE*& head, int32_t id) {
  if (NODE* n = FindById(head, id)) return n;
  NODE* n = new (std::nothrow) NODE();
  if (!n) return nullptr;
  n->id = id;
  if (!head) {
    head = n;
  } else {
    NODE* last = head;
    while (last->next) last = last->next;
    last->next = n;
    n->prev = last;
  }
  return n;
}

}  // namespace

CParticleEmitter* Particles_FindEmitter(int32_t id) { return FindById(S().emitters, id); }

CParticleCamera* Particles_FindCamera(int32_t id) { return FindById(S().cameras, id); }

bool Particles_CreateEmitter(int32_t id, const EMITTERPARAMS& params) {
  // A known id reuses its node, so the emitter keeps its place in the list and takes the new
  // set-up.
  CParticleEmitter* e = FindOrAppend(S().emitters, id);
  if (!e) return false;
  return e->SetImage(params);
}

bool Particles_SetEmitterParam(int32_t id, int32_t type, int32_t a, int32_t b, int32_t c) {
  CParticleEmitter* e = Particles_FindEmitter(id);
  if (!e) return false;
  if (type == 1) {
    e->params.intervalMin = a;
    e->params.intervalMax = b;
    // The new range applies to the spawn now being waited for, while frames already waited still
    // count.
    e->interval = DrawInterval(e->params);
    return true;
  }
  if (type == 2) {
    // Thousandths: 1500 means 1.5. Particles take the new scale at their next reset.
    e->params.velocityScale[0] = static_cast<float>(a) / 1000.0f;
    e->params.velocityScale[1] = static_cast<float>(b) / 1000.0f;
    e->params.velocityScale[2] = static_cast<float>(c) / 1000.0f;
    return true;
  }
  return false;
}

bool Particles_CreateCamera(int32_t id, const PARTICLECAMERARECORD& r) {
  CParticleCamera* c = FindOrAppend(S().cameras, id);
  if (!c) return false;
  for (int k = 0; k < 3; ++k) {
    c->position[k] = r.position[k];
    c->rotation[k] = r.rotation[k];
  }
  c->UpdateMatrix();
  c->UpdateReferenceDepth();
  c->fadeInEnd = r.fadeInEnd;
  c->fadeOutStart = r.fadeOutStart;
  c->focal = r.focal;
  // Works out the zero-size distance and slope, which the record does not carry.
  c->SetDepthRange(r.nearDistance, r.farDistance, r.sizeNear, r.sizeFar);
  c->intensity = r.intensity;
  return true;
}

bool Particles_SetCameraPosition(int32_t id, int32_t absolute, float x, float y, float z) {
  CParticleCamera* c = Particles_FindCamera(id);
  CParticleCamera::SetPosition(c, absolute, x, y, z);
  return c != nullptr;
}

bool Particles_SetCameraRotation(int32_t id, int32_t absolute, float x, float y, float z) {
  CParticleCamera* c = Particles_FindCamera(id);
  CParticleCamera::SetRotation(c, absolute, x, y, z);
  return c != nullptr;
}

bool Particles_SetCameraIntensity(int32_t id, int32_t absolute, float value) {
  CParticleCamera* c = Particles_FindCamera(id);
  CParticleCamera::SetIntensity(c, absolute, value);
  return c != nullptr;
}

bool Particles_SetCameraOrtho(int32_t id, int32_t flag, float depth) {
  CParticleCamera* c = Particles_FindCamera(id);
  if (!c) return false;
  c->ortho = flag;
  c->orthoDepth = depth;
  return true;
}

void Particles_Start() {
  for (CParticleEmitter* e = S().emitters; e; e = e->next) {
    // An emitter already running keeps its particles, so a repeated start only brings in the
    // others.
    if (e->running || !e->image) continue;
    for (PARTICLE& q : e->particles) e->ResetParticle(q);
    e->count = 0;
    e->sinceSpawn = 0;
    // With interval 1 and nothing waited, the first frame spawns at once.
    e->interval = 1;
    e->running = 1;
  }
  S().running = true;
  S().gustCountdown = 0;
}

void Particles_Step(int32_t n) {
  for (CParticleEmitter* e = S().emitters; e; e = e->next)
    if (e->running) e->Step(n);
}

void Particles_FreeAll() {
  // Trails draw with their emitter's image: they go with it (trails stay enabled).
  Particles_FreeTrails();
  while (CParticleEmitter* e = S().emitters) {
    S().emitters = e->next;
    DestroyImage(e->image);
    delete e;
  }
  while (CParticleCamera* c = S().cameras) {
    S().cameras = c->next;
    delete c;
  }
  S().running = false;
  S().drawCount = 0;
}

void Particles_FreeAllAndTrails() {
  S().trailsEnabled = false;
  Particles_FreeAll();
}

// ---- the frame's side ----

void Particles_Update() {
  // Without a camera the emitters do not advance either.
  if (!S().running || !S().emitters || !S().cameras) return;
  UpdateGust();
  S().drawCount = 0;
  for (CParticleEmitter* e = S().emitters; e; e = e->next)
    if (e->running) e->Frame();
  for (CParticleCamera* c = S().cameras; c; c = c->next)
    if (c->intensity > 0.0f) c->Project();
  Particles_UpdateTrails();
}

bool Particles_Running() { return S().running; }
CParticleEmitter* Particles_FirstEmitter() { return S().emitters; }
CParticleCamera* Particles_FirstCamera() { return S().cameras; }
int32_t Particles_DrawCount() { return S().drawCount; }
const PARTICLEDRAWENTRY* Particles_DrawList() { return S().drawList; }
bool Particles_TrailsEnabled() { return S().trailsEnabled; }
