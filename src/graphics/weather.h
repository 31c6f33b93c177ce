// The three screen-weather effects as the frame draw and the shell use them: one step per
// drawn frame, two draw passes (far items behind the middle layers, near items in front of
// them), and the clearing at window destruction. Stand-in bodies: graphics/seams_weather.cpp
// (no effect runs).
#pragma once

// Falling sprites (snow).
void SpriteFallEffect_Update();
void SpriteFallEffect_DrawBack(bool map);
void SpriteFallEffect_DrawFront(bool map);
// Streaks (rain).
void StreakEffect_Update();
void StreakEffect_DrawBack(bool map);
void StreakEffect_DrawFront(bool map);
// Spinning sprites (petals, leaves, confetti).
void SpinSpriteEffect_Update();
void SpinSpriteEffect_DrawBack(bool map);
void SpinSpriteEffect_DrawFront(bool map);
// Each stops its effect, marks every item idle and frees its image.
void SpriteFallEffect_Clear();
void StreakEffect_Clear();
void SpinSpriteEffect_Clear();
