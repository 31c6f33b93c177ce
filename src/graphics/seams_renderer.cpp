// Stand-ins for the scene renderer until it exists: nothing is drawn; frames are presented.
#include "graphics/gfx_device.h"
#include "graphics/renderer.h"

int32_t D3DRender_Init() { return 1; }
void D3DRender_Shutdown() {}
int32_t D3DRender_DrawFrame(bool, bool, bool) { return 0; }
void D3DRender_BeginFrame() {}
void D3DRender_EndFrame(bool) {}
void D3DRender_Present() { GfxDevice_Present(); }
void D3DRender_DrawObject(CDisplayObject*, bool, bool) {}
int32_t D3DRender_DrawSceneScaled(int32_t, int32_t) { return 0; }
bool D3DRender_Redraw(bool) { return true; }
void D3DRender_FreeGeometry(CDisplayObject*) {}
