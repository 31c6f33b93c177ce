// Stand-ins for the graphics the frame loop and the interpreter call, until motions,
// transitions, the sway effect and the overlay panel exist: every motion and transition is
// finished at once. Each reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/transition.h"

CMotionManager* ScriptMotions = nullptr;
CMotionManager* LayerEffectMotions = nullptr;

CMotionManager::CMotionManager() = default;
CMotionManager::~CMotionManager() { Seam_Call("CMotionManager::~CMotionManager", {Seam_Ptr(this)}); }
bool CMotionManager::Update(uint32_t now) {
  return Seam_Call("CMotionManager::Update", {Seam_Ptr(this), now}, 1) != 0;
}

void LayerEffect_Start(int32_t code, int32_t preset, int32_t amplitude, int32_t duration,
                       int32_t extra, int32_t* waitState, int32_t* contextFlags) {
  Seam_Call("LayerEffect_Start", {code, preset, amplitude, duration, extra, Seam_Ptr(waitState),
                                  Seam_Ptr(contextFlags)});
}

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
