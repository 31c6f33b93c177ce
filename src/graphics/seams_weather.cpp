// Stand-ins until the weather effects exist: none runs, so nothing steps or draws. Clearing
// reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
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

void SpriteFallEffect_Clear() { Seam_Call("SpriteFallEffect_Clear"); }
void StreakEffect_Clear() { Seam_Call("StreakEffect_Clear"); }
void SpinSpriteEffect_Clear() { Seam_Call("SpinSpriteEffect_Clear"); }
