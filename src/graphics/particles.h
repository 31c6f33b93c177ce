// The particle system: emitters spawn sprites (petals, snow, sparks) in a small 3-D space;
// they move with drag, turbulence and gusts of wind; each camera projects them with
// perspective onto the 1280 x 720 screen; the projected sprites are sorted by distance into one
// draw list and drawn in two passes, behind and in front of a reference point, between the
// scene's layer bands. Particles may leave fading ribbon trails. The script builds emitters and
// cameras by id and starts the system; saves keep the set-up (not the particles themselves).
//
// Random numbers come from the C run-time generator (platform/crt.h), so a seeded run is the
// same every time. All storage is fixed per emitter; only new trails allocate. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/gfx_device.h"

struct CDisplayObject;

// Wind gusts and the reference point that splits the two passes; the script fills it in place.
struct ParticleSettings {
  float gustMax[3];
  float gustMin[3];
  float reference[3];
};
static_assert(sizeof(ParticleSettings) == 36);

// An emitter's parameters as the script gives them and saves keep them (192 bytes).
struct EMITTERPARAMS {
  char image[128];         // graphic definition or image file name, NUL-terminated
  int32_t limit;           // particles at most (held to 1024 when the image is set)
  float position[3];
  float spread[3];         // size of the spawn box
  float velocityScale[3];
  float drag;              // how fast the vertical speed approaches the terminal speed
  float terminalSpeed;
  float gustResponse;
  float turbulence;
  int32_t intervalMin;     // frames between spawns
  int32_t intervalMax;
};
static_assert(sizeof(EMITTERPARAMS) == 192);
inline constexpr size_t kEmitterParamsBytes = 192;

// A camera as the script gives it and saves keep it (56 bytes, fourteen f32 in this order).
struct PARTICLECAMERARECORD {
  float position[3];
  float rotation[3];  // radians
  float nearDistance;
  float fadeInEnd;
  float farDistance;
  float fadeOutStart;
  float focal;
  float sizeFar;
  float sizeNear;
  float intensity;    // 0 to 1
};
static_assert(sizeof(PARTICLECAMERARECORD) == 56);
inline constexpr size_t kCameraRecordBytes = 56;

inline constexpr int kParticlesPerEmitter = 1024;
inline constexpr int kParticleDrawListSize = 1024;
inline constexpr int32_t kParticleLifetime = 600;  // frames

struct PARTICLE {
  uint8_t alive;
  float position[3];
  float velocity[3];
  float wind[3];
  float fade;        // 1 at spawn; drops by 0.1 a frame once the particle is done
  float gustFactor;
  int32_t life;      // frames left
  int32_t serial;    // trail key
};

struct CParticleEmitter {
  uint8_t running = 0;
  EMITTERPARAMS params = {};
  int32_t id = 0;
  CParticleEmitter* prev = nullptr;
  CParticleEmitter* next = nullptr;
  int32_t interval = 1;         // frames between spawns now
  int32_t sinceSpawn = 0;
  int32_t lifetime = kParticleLifetime;
  CDisplayObject* image = nullptr;  // not listed in the scene
  float imageWidth = 0.0f, imageHeight = 0.0f;
  int32_t count = 0;            // active particles: the first count slots
  PARTICLE particles[kParticlesPerEmitter] = {};

  // Takes the parameters and makes the image; false when the image cannot be made (the
  // emitter then does not run).
  bool SetImage(const EMITTERPARAMS& p);
  void ResetParticle(PARTICLE& particle);
  void Frame();
  void Step(int32_t n);
};

struct CParticleCamera {
  float position[3] = {};
  float rotation[3] = {};
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float nearDistance = 0, farDistance = 0, fadeInEnd = 0, fadeOutStart = 0;
  float sizeNear = 0, sizeFar = 0, focal = 0;
  float referenceDepth = 0;
  float zeroSizeDistance = 0;  // r0: where sprites shrink to nothing
  float sizeSlope = 0;
  bool constantSize = false;   // equal sizes at near and far: that size up to the far distance
  float intensity = 0;
  int32_t id = 0;
  int32_t ortho = 0;
  float orthoDepth = 0;
  CParticleCamera* prev = nullptr;
  CParticleCamera* next = nullptr;

  // Set (absolute not 0) or add to the position, the rotation (radians) or the intensity (0 to
  // 1); a null camera is ignored.
  static void SetPosition(CParticleCamera* camera, int32_t absolute, float x, float y, float z);
  static void SetRotation(CParticleCamera* camera, int32_t absolute, float x, float y, float z);
  static void SetIntensity(CParticleCamera* camera, int32_t absolute, float value);

  void UpdateMatrix();
  void UpdateReferenceDepth();
  // Near a, far b, size at near c, size at far d.
  void SetDepthRange(float a, float b, float c, float d);
  float SizeAt(float distance) const;
  void Project();
};

// One projected sprite of the frame's draw list (ascending distance).
struct PARTICLEDRAWENTRY {
  uint8_t front;  // 1: pass 1 (in front of the reference point)
  float x, y;
  float distance;
  float opacity;
  float size;
  uint32_t colour;
  CDisplayObject* image;
  float left, top, right, bottom;
  float halfWidth, halfHeight;
  int32_t age;    // trail points: frames since added
};

// ---- the script's side ----
ParticleSettings* Particles_GetSettings();
// Finds the emitter of the id or appends one, then gives it the parameters and image. False
// when memory or the image fails (the emitter stays, not running).
bool Particles_CreateEmitter(int32_t id, const EMITTERPARAMS& params);
// Type 1: spawn interval [a, b]; type 2: velocity scale (a, b, c) / 1000. False for an unknown
// id or type.
bool Particles_SetEmitterParam(int32_t id, int32_t type, int32_t a, int32_t b, int32_t c);
bool Particles_CreateCamera(int32_t id, const PARTICLECAMERARECORD& record);
// The camera with the id; null when there is none.
CParticleCamera* Particles_FindCamera(int32_t id);
CParticleEmitter* Particles_FindEmitter(int32_t id);
bool Particles_SetCameraPosition(int32_t id, int32_t absolute, float x, float y, float z);
bool Particles_SetCameraRotation(int32_t id, int32_t absolute, float x, float y, float z);
bool Particles_SetCameraIntensity(int32_t id, int32_t absolute, float value);
bool Particles_SetCameraOrtho(int32_t id, int32_t flag, float depth);
// Every emitter not yet running starts from fresh particles; the system runs.
void Particles_Start();
// n plain steps of every running emitter (warming a scene up).
void Particles_Step(int32_t n);
// Frees every emitter and camera and stops the system; the trails drawn with their images go
// too (trails stay enabled).
void Particles_FreeAll();
// The same, and the trails (which are then disabled).
void Particles_FreeAllAndTrails();
// Replaces the trails: points per trail, life and fade start in frames. Enables them.
void Particles_SetTrails(int32_t points, int32_t life, int32_t fadeStart);

// ---- the frame's side ----
// One frame of every emitter, the projection and the trails (once per drawn frame).
void Particles_Update();
// Draws the particles of a pass: 0 behind the middle layers (with the trails), 1 in front.
void Particles_Draw(int32_t pass);

// ---- saves ----
// Writes the set-up (48 + 196 emitters + 60 cameras bytes) when out is given; the size.
size_t Particles_Save(uint8_t* out);
// Frees everything and rebuilds the set-up of a saved block of size bytes; counts are held to
// what the block holds. The bytes read.
size_t Particles_Load(const uint8_t* block, size_t size);
// Measures a saved block without touching the particles: its size, 0 when it is damaged (a
// load is checked whole before anything is torn down).
size_t Particles_SavedSize(const uint8_t* block, size_t size);

// ---- state, for tests and the frame loop ----
bool Particles_Running();
CParticleEmitter* Particles_FirstEmitter();
CParticleCamera* Particles_FirstCamera();
// The draw list of the last update.
int32_t Particles_DrawCount();
const PARTICLEDRAWENTRY* Particles_DrawList();
// Live trails and their point counts.
int32_t Particles_TrailCount();
bool Particles_TrailsEnabled();
