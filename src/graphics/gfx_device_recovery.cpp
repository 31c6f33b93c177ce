// Bringing a lost device back: everything that lives in device memory is released, the device
// is reset, and everything is made again, in an order that lets each owner rebuild from what
// it kept.
#include <utility>

#include "graphics/gfx_clients.h"
#include "graphics/d3d_transition.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/graphic_cache.h"
#include "graphics/movie_device.h"

namespace {

std::function<void(const char*)> g_trace;

void Step(const char* name) {
  if (g_trace) g_trace(name);
}

}  // namespace

void GfxDevice_TestHook_SetRecoveryTrace(std::function<void(const char* step)> trace) { g_trace = std::move(trace); }

int32_t D3DRender_CheckDevice(bool force) {
  if (!force) {
    const GpuResult level = GfxDevice_TestCooperativeLevel();
    if (level == GpuResult::DeviceLost) return 0;  // not yet: try again later
    if (level == GpuResult::Ok) return 1;
  }
  if (GfxDevice.device) {
    GfxDevice_SetDrawMode(DRAWMODE_RESET);
    GfxDevice_SetStageTexture(nullptr);
  }

  Step("Movie_PreRestoreAll");
  Movie_PreRestoreAll();
  Step("D3DTransition_ReleaseForReset");
  D3DTransition_ReleaseForReset();
  Step("GraphicCache_ReleaseTextures");
  GraphicCache_ReleaseTextures();
  Step("GlyphAtlas_ReleaseTextures");
  GfxClients_Run(GfxClients.releaseGlyphTextures);
  Step("GfxDevice_ReleaseForReset");
  GfxDevice_ReleaseForReset();

  Step("GfxDevice_Restore");
  if (!GfxDevice_Restore()) return 0;

  Step("GraphicCache_RecreateTextures");
  if (!GraphicCache_RecreateTextures()) return 0;
  Step("GlyphAtlas_RecreateTextures");
  if (GfxClients.recreateGlyphTextures && !GfxClients.recreateGlyphTextures()) return 0;
  Step("D3DTransition_RestoreAfterReset");
  if (!D3DTransition_RestoreAfterReset()) return 0;
  Step("Movie_RestoreAll");
  Movie_RestoreAll();
  return 1;
}
