// The three screen-weather effects as the shell uses them. Stand-in bodies:
// graphics/seams_weather.cpp.
#pragma once

// Each stops its effect, marks every item idle and frees its image (window destruction).
void StreakEffect_Clear();
void SpinSpriteEffect_Clear();
void SpriteFallEffect_Clear();
