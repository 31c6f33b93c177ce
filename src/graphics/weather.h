// The three weather effects as the script starts and stops them: falling sprites, spinning
// sprites and streaks. Each keeps numbered parameters (what each number means belongs to the
// effect). Stand-in bodies: graphics/seams_weather.cpp.
#pragma once

#include <cstdint>

// Falling sprites (snow).
void SpriteFallEffect_Load(const char* image);
bool SpriteFallEffect_SetParam(int32_t type, int32_t value);
void SpriteFallEffect_Start(int32_t warmUp);
void SpriteFallEffect_Stop();
void SpriteFallEffect_Clear();

// Spinning sprites (petals, leaves, confetti).
void SpinSpriteEffect_Load(const char* image);
bool SpinSpriteEffect_SetParam(int32_t type, int32_t value);
void SpinSpriteEffect_Start(int32_t warmUp);
void SpinSpriteEffect_Stop();
void SpinSpriteEffect_Clear();

// Streaks (rain, speed lines).
void StreakEffect_Reset();
bool StreakEffect_SetParam(int32_t type, int32_t value);
void StreakEffect_Start(int32_t warmUpSteps);
void StreakEffect_Stop();
void StreakEffect_Clear();
