// Stand-ins until the weather effects exist: none runs, so nothing steps or draws.
#include "graphics/weather.h"

void SpriteFallEffect_Update() {}
void SpriteFallEffect_DrawBack(bool) {}
void SpriteFallEffect_DrawFront(bool) {}
void StreakEffect_Update() {}
void StreakEffect_DrawBack(bool) {}
void StreakEffect_DrawFront(bool) {}
void SpinSpriteEffect_Update() {}
void SpinSpriteEffect_DrawBack(bool) {}
void SpinSpriteEffect_DrawFront(bool) {}
