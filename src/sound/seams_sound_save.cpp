// Stand-ins for what the saved game needs of the sound until it exists: plain variables and
// requests that report themselves (core/seam_trace.h).
#include "core/seam_trace.h"
#include "sound/sound.h"

int32_t CurrentBgm = 0;
LOOPINGEFFECT LoopingEffects[kLoopingEffects] = {};
uint32_t BgmDuckLevel = 0;
uint32_t BgmDuckFallback = 0;

void Sound_LoadBgm(const char* name, int32_t loop) { Seam_Call("Sound_LoadBgm", {Seam_Ptr(name), loop}); }
int32_t Sound_StartBgm() { return static_cast<int32_t>(Seam_Call("Sound_StartBgm", {}, 0)); }
int32_t Sound_StopBgm() { return static_cast<int32_t>(Seam_Call("Sound_StopBgm", {}, 0)); }
int32_t Sound_Unload(int32_t id, int32_t fadeMs) {
  return static_cast<int32_t>(Seam_Call("Sound_Unload", {id, fadeMs}, 0));
}
int32_t Sound_LoadEffect(const char* name, int32_t id, int32_t panPreset, int32_t groupFlag) {
  return static_cast<int32_t>(Seam_Call("Sound_LoadEffect", {Seam_Ptr(name), id, panPreset, groupFlag}, -1));
}
