// Stand-ins for the temporary graphics list until the script registries exist. Each reports
// itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "script/registries.h"

void TempGraphics_Clear() { Seam_Call("TempGraphics_Clear"); }
void TempGraphics_Release(int32_t key) { Seam_Call("TempGraphics_Release", {key}); }

int32_t VoiceVolumes_Lookup(const char* fileName, int32_t* voiceId) {
  if (voiceId) *voiceId = -1;
  return static_cast<int32_t>(Seam_Call("VoiceVolumes_Lookup", {Seam_Ptr(fileName)}, 10000));
}
