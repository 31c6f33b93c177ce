// Stand-ins until the weather effects exist: none runs, so nothing steps or draws. The calls
// the script makes and the clearing report themselves (core/seam_trace.h); image names by address.
#include "core/seam_trace.h"
#include "graphics/weather.h"

// Forwards the control calls of three effects to Seam_Call and keeps no state of its own. The
// three groups share one shape: a load or reset, then parameters, start, stop and clear. The
// per-frame update and the two draw calls have empty bodies and leave no trace entry, so a trace
// shows what was requested and not how often frames ran.
void SpriteFallEffect_Load(const char* image) { Seam_Call("SpriteFallEffect_Load", {Seam_Ptr(image)}); }
bool SpriteFallEffect_SetParam(int32_t type, int32_t value) {
  // Hands over 1 as the last argument, unlike the void calls, and turns any nonzero result into
  // true.
  return Seam_Call("SpriteFallEffect_SetParam", {type, value}, 1) != 0;
}
void SpriteFallEffect_Start(int32_t warmUp) { Seam_Call("SpriteFallEffect_Start", {warmUp}); }
void SpriteFallEffect_Stop() { Seam_Call("SpriteFallEffect_Stop"); }
void SpriteFallEffect_Clear() { Seam_Call("SpriteFallEffect_Clear"); }
void SpriteFallEffect_Update() {}
void SpriteFallEffect_DrawBack(bool) {}
void SpriteFallEffect_DrawFront(bool) {}

// Takes no image, unlike the other two effects, which begin with a load.
void StreakEffect_Reset() { Seam_Call("StreakEffect_Reset"); }
bool StreakEffect_SetParam(int32_t type, int32_t value) {
  return Seam_Call("StreakEffect_SetParam", {type, value}, 1) != 0;
}
void StreakEffect_Start(int32_t warmUpSteps) { Seam_Call("StreakEffect_Start", {warmUpSteps}); }
void StreakEffect_Stop() { Seam_Call("StreakEffect_Stop"); }
void StreakEffect_Clear() { Seam_Call("StreakEffect_Clear"); }
void StreakEffect_Update() {}
void StreakEffect_DrawBack(bool) {}
void StreakEffect_DrawFront(bool) {}

void SpinSpriteEffect_Load(const char* image) { Seam_Call("SpinSpriteEffect_Load", {Seam_Ptr(image)}); }
bool SpinSpriteEffect_SetParam(int32_t type, int32_t value) {
  return Seam_Call("SpinSpriteEffect_SetParam", {type, value}, 1) != 0;
}
void SpinSpriteEffect_Start(int32_t warmUp) { Seam_Call("SpinSpriteEffect_Start", {warmUp}); }
void SpinSpriteEffect_Stop() { Seam_Call("SpinSpriteEffect_Stop"); }
void SpinSpriteEffect_Clear() { Seam_Call("SpinSpriteEffect_Clear"); }
void SpinSpriteEffect_Update() {}
void SpinSpriteEffect_DrawBack(bool) {}
void SpinSpriteEffect_DrawFront(bool) {}
