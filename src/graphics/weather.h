// The three screen-weather effects: falling sprites (snow), spinning sprites cut from one sprite
// sheet (petals, leaves, confetti) and flat-colour streaks (rain, speed lines). The script
// loads, parameterises, starts, stops and clears them; the frame draw steps each running effect
// once per drawn frame and draws it in two passes (far items behind the middle layers, near
// items in front of them). Clearing one stops it, marks every item idle and frees its image (the
// shell clears all three when the window goes).
//
// All three fake depth: an item has a depth and is projected with one shared perspective,
// optionally tilted. Random numbers come from the C run-time generator and Util_Random, so a
// seeded run repeats exactly. Every item lives in a fixed global table. Main thread only.
#pragma once

#include <cstdint>

struct CDisplayObject;

// ---- falling sprites ----
inline constexpr int kFallItems = 256;

struct FALLITEM {
  uint8_t active;
  float x, y, z;
  float vx, vy, targetVx, targetVy;
  float fade;  // 0 to 1
  int32_t alpha;
  int32_t cls;  // 0 far (back pass), 1 near (front pass)
  uint8_t visible;
  int32_t screenX, screenY;
  float size;
};

struct SPRITEFALLEFFECT {
  uint8_t running;
  CDisplayObject* image;
  float imageWidth, imageHeight;
  float tileUv[8];  // the image's first tile: four u, then four v
  int32_t activeCount;
  int32_t targetCount;
  float fallSpeed;
  float farLimit;
  int32_t tilt;       // tenths of a degree
  int32_t fadeInTime; // ms, 0: none
  uint32_t fadeStart;
  int32_t globalFade; // 0-255
  int32_t stored[2];  // parameter types 1 and 2
  FALLITEM items[kFallItems];
};
extern SPRITEFALLEFFECT SpriteFallEffect;

void SpriteFallEffect_Load(const char* image);
bool SpriteFallEffect_SetParam(int32_t type, int32_t value);
void SpriteFallEffect_Start(int32_t warmUp);
void SpriteFallEffect_WarmUp(int32_t steps);
void SpriteFallEffect_Stop();
void SpriteFallEffect_Clear();
void SpriteFallEffect_Update();
void SpriteFallEffect_DrawBack(bool map);
void SpriteFallEffect_DrawFront(bool map);

// ---- streaks ----
inline constexpr int kStreakItems = 10000;

struct STREAKITEM {
  uint8_t active;
  float z;
  float x[4];  // head, side 1, side 2, tail
  float y[4];
  float vx, vy;
  float s;     // depth scale
  int32_t level;  // grey and alpha
  int32_t cls;
  uint8_t visible;
  float px[4], py[4];  // projected head, side 1, side 2, tail
  float width;
  float lengthFactor;
};

struct STREAKEFFECT {
  uint8_t running;
  int32_t activeCount;
  int32_t targetCount;
  float speed;
  float direction;  // radians, pi / 2 falls straight down
  float spread;     // radians
  int32_t tilt;
  int32_t widthRange;
  int32_t lengthRange;
  int32_t stored[2];
  STREAKITEM items[kStreakItems];
};
extern STREAKEFFECT StreakEffect;

void StreakEffect_Reset();
bool StreakEffect_SetParam(int32_t type, int32_t value);
void StreakEffect_Start(int32_t warmUpSteps);
void StreakEffect_WarmUp(int32_t steps);
void StreakEffect_Stop();
void StreakEffect_Clear();
void StreakEffect_Update();
void StreakEffect_DrawBack(bool map);
void StreakEffect_DrawFront(bool map);

// ---- spinning sprites ----
inline constexpr int kSpinItems = 256;

// One animation of the sprite sheet: 16 cells, each given by its top-left texture coordinate.
struct SPINVARIANT {
  uint32_t id;
  int32_t cells;
  int32_t cellPixels;
  float cellUv;
  float u[16];
  float v[16];
};

struct SPINITEM {
  uint8_t active;
  int32_t flutter;  // 0-4
  float x, y, z;
  float vx, vy, targetVx, targetVy;
  float angle, spin, spinTarget1, spinTarget2;
  int32_t frameCounter, cell, framePeriod;
  float fade;
  int32_t cls;
  uint8_t visible;
  int32_t screenX, screenY;
  int32_t alpha;
  float size;
  float sizeFactor;
  const SPINVARIANT* variant;
};

struct SPINSPRITEEFFECT {
  uint8_t running;
  CDisplayObject* image;
  int32_t activeCount;
  int32_t targetCount;
  float fallSpeed;
  float spinSpread;
  int32_t tilt;
  float sizeFactor;
  int32_t periodBase;
  int32_t mode;
  int32_t wind;
  int32_t fadeInTime;
  uint32_t fadeStart;
  int32_t globalFade;
  int32_t stored[2];
  SPINITEM items[kSpinItems];
};
extern SPINSPRITEEFFECT SpinSpriteEffect;

void SpinSpriteEffect_Load(const char* image);
bool SpinSpriteEffect_SetParam(int32_t type, int32_t value);
// The warm-up value is not used: the items start at their top positions.
void SpinSpriteEffect_Start(int32_t warmUp);
void SpinSpriteEffect_Stop();
void SpinSpriteEffect_Clear();
void SpinSpriteEffect_Update();
void SpinSpriteEffect_DrawBack(bool map);
void SpinSpriteEffect_DrawFront(bool map);

// After a load: restarts the persistent sway and the weather that ScreenEffectRecords hold
// (flags -1: all); the context bits of the restarted effects.
int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags);
