// Stand-ins for the graphics the frame loop and the interpreter call, until transitions and
// the overlay panel exist: every transition is finished at once. Each reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/overlay_panel.h"
#include "graphics/transition.h"

int32_t Transition_Advance(uint32_t start, uint32_t now) {
  return static_cast<int32_t>(Seam_Call("Transition_Advance", {start, now}, 1));
}
int32_t Transition_AdvanceTiles(uint32_t now) {
  return static_cast<int32_t>(Seam_Call("Transition_AdvanceTiles", {now}, 1));
}
void Transition_End() { Seam_Call("Transition_End"); }

int32_t OverlayPanel_Update(uint32_t now) {
  return static_cast<int32_t>(Seam_Call("OverlayPanel_Update", {now}, 1));
}
