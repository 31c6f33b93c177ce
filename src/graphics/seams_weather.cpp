// Stand-ins until the weather effects exist: none runs. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/weather.h"

void StreakEffect_Clear() { Seam_Call("StreakEffect_Clear"); }
void SpinSpriteEffect_Clear() { Seam_Call("SpinSpriteEffect_Clear"); }
void SpriteFallEffect_Clear() { Seam_Call("SpriteFallEffect_Clear"); }
