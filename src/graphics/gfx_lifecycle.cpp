// Start and stop of the graphics layer, the frame passes and the renderer dispatch.
#include "graphics/gfx_clients.h"
#include "graphics/gfx_lifecycle.h"

#include <new>

#include "graphics/anm.h"
#include "graphics/d3d_transition.h"
#include "graphics/display_object.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image_buffer.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"
#include "platform/msgbox.h"

bool GfxReady = false;
uint32_t RendererMode = 0;
int32_t* SpiralCellTable = nullptr;

namespace {

// "This graphics device cannot show the game screen." LF CR "Please check the video card,
// the driver and the DirectX version." (Shift-JIS)
constexpr const char kDeviceUnsuitableText[] =
    "\x82\xB2\x8E\x67\x97\x70\x82\xCC\x83\x4F\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4E\x83\x66"
    "\x83\x6F\x83\x43\x83\x58\x82\xC5\x82\xCD\x81\x41\x83\x51\x81\x5B\x83\x80\x89\xE6\x96\xCA"
    "\x82\xCC\x95\x5C\x8E\xA6\x82\xAA\x8F\x6F\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81\x42\x0A\x0D"
    "\x83\x72\x83\x66\x83\x49\x83\x4A\x81\x5B\x83\x68\x81\x41\x83\x68\x83\x89\x83\x43\x83\x6F"
    "\x81\x41\x44\x69\x72\x65\x63\x74\x58\x20\x82\xCC\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93"
    "\x82\xF0\x82\xB2\x8A\x6D\x94\x46\x89\xBA\x82\xB3\x82\xA2\x81\x42";

// Cooperative-level results as the window code compares them.
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868u);
constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869u);

bool Direct3D() { return GfxReady && (RendererMode & ~kRendererFullScreen) == kRendererDirect3D; }

// The cells of a clockwise spiral of 64-pixel squares from the top-left corner inwards, over
// 20 columns and 13 rows that overhang the screen by 56 pixels at top and bottom.
void BuildSpiral(int32_t* table) {
  int32_t x = 0, y = -56;
  int32_t left = 64, top = 8, right = 1216, bottom = 656;
  enum { kRight, kDown, kLeft, kUp } dir = kRight;
  for (int i = 0; i < kSpiralCells; ++i) {
    table[2 * i] = x;
    table[2 * i + 1] = y;
    switch (dir) {
      case kRight:
        if (x < right) { x += 64; } else { top += 64; dir = kDown; y += 64; }
        break;
      case kDown:
        if (y < bottom) { y += 64; } else { right -= 64; dir = kLeft; x -= 64; }
        break;
      case kLeft:
        if (x >= left) { x -= 64; } else { bottom -= 64; dir = kUp; y -= 64; }
        break;
      case kUp:
        if (y >= top) { y -= 64; } else { left += 64; dir = kRight; x += 64; }
        break;
    }
  }
}

}  // namespace

int32_t Gfx_Startup(const char* caption, uint32_t rendererMode) {
  if (GfxReady) Gfx_Shutdown();
  const int32_t device = GfxDevice_Init((rendererMode & kRendererFullScreen) != 0);
  if (device == GFXINIT_CANNOT_SHOW) {
    PlatMsgBox_Show(kDeviceUnsuitableText, caption ? caption : "", PLAT_MB_OK);
    return 0;
  }
  if (device != GFXINIT_OK) return 0;
  // The image-buffer worker runs with the Direct3D renderer only.
  if ((rendererMode & ~kRendererFullScreen) == kRendererDirect3D) GraphicsWorker_Start();
  GraphicCache_Init();
  D3DRender_Init();
  D3DTransition_InitResources();
  Projection_ResetDepth();
  SceneList_ResetForStartup();
  GfxReady = true;
  RendererMode = rendererMode;
  SpiralCellTable = new (std::nothrow) int32_t[2 * kSpiralCells];
  if (SpiralCellTable) BuildSpiral(SpiralCellTable);
  Particles_FreeAll();
  ImageBuffer_InitAll();
  OverlayPanel_Setup(0, 0, 0, 0);
  SaveBlock_ResetCount();
  Gfx_Frame(0);
  Renderer_Present();
  return 1;
}

void Gfx_Shutdown() {
  if (!GfxReady) return;
  OverlayPanel_Free();
  Particles_FreeAllAndTrails();
  // The weather's images are not listed: they go here with the rest, never outliving graphics.
  StreakEffect_Clear();
  SpinSpriteEffect_Clear();
  SpriteFallEffect_Clear();
  ImageBuffer_FreeAll();
  SceneList_DestroyAll();
  GraphicsWorker_Stop();
  D3DTransition_FreeResources();
  GfxClients_Run(GfxClients.shutdownGlyphAtlas);
  GraphicCache_Shutdown();
  GfxDevice_Shutdown();
  SceneList.count = 0;
  SnapshotSceneList.count = 0;
  delete[] SpiralCellTable;
  SpiralCellTable = nullptr;
  AnmRunList_FreeAll();
  GfxReady = false;
}

void Gfx_Frame(int32_t steps) {
  if (!GfxReady) return;
  for (int32_t i = 0; i < steps; ++i) AnmRunList_Frame();
  D3DRender_DrawFrame(true, true, true);
  SceneList_Sweep();
  SceneList_SnapshotAll();
  GfxClients_Run(GfxClients.flushDeletedGlyphs);
}

void Gfx_Redraw() {
  if (!GfxReady) return;
  D3DRender_Redraw(GfxDevice_IsFullScreenSetting());
  D3DTransition_EndTiles();  // the redraw that ends a tile transition
  SceneList_Sweep();
  SceneList_SnapshotAll();
  GfxClients_Run(GfxClients.flushDeletedGlyphs);
}

// ---- Renderer dispatch ------------------------------------------------------------------------

void Renderer_OnDeactivate() {}

int32_t Renderer_Restore(int32_t flag) {
  if (!GfxReady) return 1;
  if (!Direct3D()) return 0;
  return D3DRender_CheckDevice(flag != 0);
}

int32_t Renderer_TestDevice() {
  if (!Direct3D()) return 0;
  switch (GfxDevice_TestCooperativeLevel()) {
    case GpuResult::Ok: return 0;
    case GpuResult::DeviceLost: return kDeviceLost;
    default: return kDeviceNotReset;
  }
}

int32_t Renderer_DrawLayerRange(int32_t lo, int32_t hi) {
  if (!Direct3D() || !GfxDevice.device) return 0;
  CGpuDevice& device = *GfxDevice.device;
  device.Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0, 1.0f, 0);
  device.BeginScene();
  // Unmapped: the game picture lands in the top-left 1280 x 720 pixels even in full screen,
  // where the screen capture that follows reads it.
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    if (o->layer >= lo && o->layer < hi) D3DRender_DrawObject(o, true, false);
  }
  GfxDevice_SetStageTexture(nullptr);
  device.EndScene();
  return 1;
}

void Renderer_Present() {
  if (!Direct3D()) return;
  D3DRender_Present();
}

int32_t Renderer_PresentRect(const int32_t* rect) {
  (void)rect;  // the whole frame is redrawn
  if (!Direct3D()) return 0;
  return D3DRender_Redraw(GfxDevice_IsFullScreenSetting()) ? 1 : 0;
}

int32_t Renderer_CaptureScene(uint32_t* buffer, int32_t width, int32_t height, int32_t rowBytes) {
  if (!Direct3D() || !buffer || width <= 0 || height <= 0) return 0;
  D3DRender_DrawSceneScaled(width, height);
  GfxDevice_ReadBackBuffer(buffer, 0, 0, width, height, rowBytes);
  return 1;
}
