// The three screen-weather effects: falling sprites, spinning sprites and streaks. The script
// starts and stops them and sets their numbered parameters (what each number means belongs to
// the effect); the frame draw steps them once per drawn frame and draws them in two passes (far
// items behind the middle layers, near items in front of them). Clearing one stops it, marks
// every item idle and frees its image (the shell clears all three when the window goes).
// Stand-in bodies: graphics/seams_weather.cpp (no effect runs).
#pragma once

#include <cstdint>

// Falling sprites (snow).
void SpriteFallEffect_Load(const char* image);
bool SpriteFallEffect_SetParam(int32_t type, int32_t value);
void SpriteFallEffect_Start(int32_t warmUp);
void SpriteFallEffect_Stop();
void SpriteFallEffect_Clear();
void SpriteFallEffect_Update();
void SpriteFallEffect_DrawBack(bool map);
void SpriteFallEffect_DrawFront(bool map);

// Streaks (rain, speed lines).
void StreakEffect_Reset();
bool StreakEffect_SetParam(int32_t type, int32_t value);
void StreakEffect_Start(int32_t warmUpSteps);
void StreakEffect_Stop();
void StreakEffect_Clear();
void StreakEffect_Update();
void StreakEffect_DrawBack(bool map);
void StreakEffect_DrawFront(bool map);

// Spinning sprites (petals, leaves, confetti).
void SpinSpriteEffect_Load(const char* image);
bool SpinSpriteEffect_SetParam(int32_t type, int32_t value);
void SpinSpriteEffect_Start(int32_t warmUp);
void SpinSpriteEffect_Stop();
void SpinSpriteEffect_Clear();
void SpinSpriteEffect_Update();
void SpinSpriteEffect_DrawBack(bool map);
void SpinSpriteEffect_DrawFront(bool map);

// After a load: restarts the persistent sway and the weather that ScreenEffectRecords hold
// (flags -1: all); the context bits of the restarted effects.
int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags);
