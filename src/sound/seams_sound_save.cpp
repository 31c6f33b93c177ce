// Stand-ins for what the saved game needs of the sound until it exists: plain variables and
// requests that report themselves (core/seam_trace.h).
#include "core/seam_trace.h"
#include "sound/sound.h"

int32_t CurrentBgm = 0;
LOOPINGEFFECT LoopingEffects[kLoopingEffects] = {};
int32_t BgmDuckLevel = 0;
int32_t BgmDuckFallback = 0;

void Sound_LoadBgm(const char* name, int32_t loop) { Seam_Call("Sound_LoadBgm", {Seam_Ptr(name), loop}); }
void Sound_StartBgm() { Seam_Call("Sound_StartBgm"); }
void Sound_StopBgm() { Seam_Call("Sound_StopBgm"); }
void Sound_Unload(int32_t id, int32_t fadeMs) { Seam_Call("Sound_Unload", {id, fadeMs}); }
int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t group, int32_t value) {
  return static_cast<int32_t>(
      Seam_Call("Sound_LoadEffect", {Seam_Ptr(name), id, panPreset, group, value}, -1));
}
