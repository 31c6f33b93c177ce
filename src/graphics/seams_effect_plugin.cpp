// Stand-ins until the screen-effect host exists: no module loads, no effect starts and a
// running one is finished at once. Each reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/effect_plugin.h"

bool EffectPlugin_Load(int32_t slot, const char* name) {
  return Seam_Call("EffectPlugin_Load", {slot, Seam_Ptr(name)}, 0) != 0;
}
void EffectPlugins_Reset() { Seam_Call("EffectPlugins_Reset"); }
uint32_t EffectPlugin_Start(int32_t effect, int32_t duration, int32_t flags) {
  return static_cast<uint32_t>(Seam_Call("EffectPlugin_Start", {effect, duration, flags}, 0));
}
int32_t EffectPlugin_Frame(uint32_t start, uint32_t now) {
  return static_cast<int32_t>(Seam_Call("EffectPlugin_Frame", {start, now}, 1));
}
void EffectPlugin_End() { Seam_Call("EffectPlugin_End"); }
void EffectPlugin_ReleaseForReset() { Seam_Call("EffectPlugin_ReleaseForReset"); }
bool EffectPlugin_RestoreAfterReset() { return Seam_Call("EffectPlugin_RestoreAfterReset", {}, 1) != 0; }
void EffectPlugin_UnloadAll() { Seam_Call("EffectPlugin_UnloadAll"); }
