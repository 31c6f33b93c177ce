// Stand-ins for the graphics the frame loop and the interpreter call, until the sway effect
// exists: no sway runs. Each reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/layer_effect.h"

void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration,
                       int32_t extra, int32_t* waitState, int32_t* contextFlags) {
  Seam_Call("LayerEffect_Start", {code, preset, amplitude, duration, extra, Seam_Ptr(waitState),
                                  Seam_Ptr(contextFlags)});
}
void LayerEffect_ApplyToNewObject(CDisplayObject* obj) {
  Seam_Call("LayerEffect_ApplyToNewObject", {Seam_Ptr(obj)});
}

