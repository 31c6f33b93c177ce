// Stand-ins for the graphics the frame loop and the interpreter call, until the scene list,
// motions, transitions, the sway effect and the overlay panel exist: nothing is drawn, every
// motion and transition is finished at once. Each reports itself (core/seam_trace.h).
#include "core/mouse_cursor.h"
#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene.h"
#include "graphics/transition.h"

CMotionManager* ScriptMotions = nullptr;
CMotionManager* LayerEffectMotions = nullptr;

// A drawn frame steps the mouse cursor and ends with its idle image, as the frame draw will.
void Gfx_Frame(int32_t steps) {
  Seam_Call("Gfx_Frame", {steps});
  if (MouseCursor) {
    MouseCursor->Update();
    MouseCursor->Redraw();
  }
}
void Gfx_Redraw() { Seam_Call("Gfx_Redraw"); }
void Renderer_Present() { Seam_Call("Renderer_Present"); }
void SceneList_ShowLayer(int32_t layer, int32_t on) { Seam_Call("SceneList_ShowLayer", {layer, on}); }
void SceneList_DeleteFromLayer(int32_t layer) { Seam_Call("SceneList_DeleteFromLayer", {layer}); }

CMotionManager::CMotionManager() = default;
CMotionManager::~CMotionManager() { Seam_Call("CMotionManager::~CMotionManager", {Seam_Ptr(this)}); }
bool CMotionManager::Update(uint32_t now) {
  return Seam_Call("CMotionManager::Update", {Seam_Ptr(this), now}, 1) != 0;
}

void CDisplayObject::UnlinkFollowers(CDisplayObject* object) {
  Seam_Call("CDisplayObject::UnlinkFollowers", {Seam_Ptr(object)});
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

CDisplayObject* CDisplayObject::Create(const char* name, int32_t standCode, CDisplayObject* parent,
                                       uint32_t attachFlags, bool start, const SAVEDOBJECT* saved) {
  return reinterpret_cast<CDisplayObject*>(Seam_Call(
      "CDisplayObject::Create", {Seam_Ptr(name), standCode, Seam_Ptr(parent), attachFlags, start, Seam_Ptr(saved)}, 0));
}
bool CDisplayObject::Destroy(CDisplayObject* object, bool force) {
  return Seam_Call("CDisplayObject::Destroy", {Seam_Ptr(object), force}, 1) != 0;
}
