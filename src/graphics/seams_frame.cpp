// Stand-ins for the graphics the frame loop and the interpreter call, until transitions and the
// sway effect exist: every transition is finished at once and no sway runs. Each reports
// itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/layer_effect.h"
#include "graphics/transition.h"

void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration,
                       int32_t extra, int32_t* waitState, int32_t* contextFlags) {
  Seam_Call("LayerEffect_Start", {code, preset, amplitude, duration, extra, Seam_Ptr(waitState),
                                  Seam_Ptr(contextFlags)});
}
void LayerEffect_ApplyToNewObject(CDisplayObject* obj) {
  Seam_Call("LayerEffect_ApplyToNewObject", {Seam_Ptr(obj)});
}

int32_t Transition_Advance(uint32_t start, uint32_t now) {
  return static_cast<int32_t>(Seam_Call("Transition_Advance", {start, now}, 1));
}
int32_t Transition_AdvanceTiles(uint32_t now) {
  return static_cast<int32_t>(Seam_Call("Transition_AdvanceTiles", {now}, 1));
}
void Transition_End() { Seam_Call("Transition_End"); }
