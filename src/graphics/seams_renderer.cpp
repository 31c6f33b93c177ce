// Stand-ins for the scene renderer until it exists: nothing is drawn; frames are presented.
// A frame with per-frame updates steps the mouse cursor and ends with its idle image, as the
// renderer's frame does.
#include "core/mouse_cursor.h"
#include "graphics/gfx_device.h"
#include "graphics/renderer.h"

int32_t D3DRender_Init() { return 1; }
void D3DRender_Shutdown() {}
int32_t D3DRender_DrawFrame(bool update, bool, bool) {
  if (update && MouseCursor) MouseCursor->Update();
  D3DRender_EndFrame(update);
  return 0;
}
void D3DRender_BeginFrame() {}
void D3DRender_EndFrame(bool overlay) {
  if (overlay && MouseCursor) MouseCursor->Redraw();
}
void D3DRender_Present() { GfxDevice_Present(); }
void D3DRender_DrawObject(CDisplayObject*, bool, bool) {}
int32_t D3DRender_DrawSceneScaled(int32_t, int32_t) { return 0; }
bool D3DRender_Redraw(bool) { return true; }
void D3DRender_FreeGeometry(CDisplayObject*) {}
