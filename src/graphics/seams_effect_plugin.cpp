// Stand-in until the screen-effect host exists: no module loads. It reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/effect_plugin.h"

bool EffectPlugin_Load(int32_t slot, const char* name) {
  return Seam_Call("EffectPlugin_Load", {slot, Seam_Ptr(name)}, 0) != 0;
}
