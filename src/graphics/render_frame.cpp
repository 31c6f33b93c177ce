// One frame: the per-frame updates, the scene in its five layer bands with the passes of the
// weather, particles, overlay panel, mini-game board and glyphs between them, and the end of
// the frame with the menu panels, the letterbox borders and the cursor's idle image.
#include <climits>
#include <utility>

#include "graphics/mouse_cursor.h"
#include "graphics/anm.h"
#include "graphics/gfx_clients.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/render_internal.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"

GFXCLIENTS GfxClients = {};
SCREENVERTEX ScratchVertices[kScratchVertexCount];
bool RenderFrameUpdate = false;

namespace {

std::function<void(RenderEvent, int32_t)> g_trace;

CGpuDevice* Device() { return GfxDevice.device.get(); }

// The upper layer of each band; the passes between the bands follow it.
constexpr int32_t kBandBack = 3;      // then weather and particles (far), the overlay panel
constexpr int32_t kBandMiddle = 7;    // then weather and particles (near), the mini-game board
constexpr int32_t kBandText = 34;     // then glyph layer 0
constexpr int32_t kBandUpper = 74;    // then glyph layer 1

void WeatherPass(int32_t pass, bool map) {
  Render_Trace(RenderEvent::Weather, pass);
  if (pass == 0) {
    SpriteFallEffect_DrawBack(map);
    StreakEffect_DrawBack(map);
    SpinSpriteEffect_DrawBack(map);
  } else {
    SpriteFallEffect_DrawFront(map);
    StreakEffect_DrawFront(map);
    SpinSpriteEffect_DrawFront(map);
  }
  Render_Trace(RenderEvent::Particles, pass);
  Particles_Draw(pass);
}

// The listed objects band by band. An unmapped walk (a capture) leaves out the objects marked
// for it and the mini-game board.
int32_t DrawBands(bool live, bool map, bool capture) {
  if (!GfxReady || !Device()) return 0;
  const SCENELIST& list = live ? SceneList : SnapshotSceneList;
  RENDERPASS pass;
  pass.live = live;
  pass.map = map;
  pass.rebuild = live;
  int32_t i = 0;
  auto drawUpTo = [&](int32_t top) {
    for (; i < list.count && i < kSceneSlots; ++i) {
      CDisplayObject* o = list.slots[i];
      if (!o) continue;
      if (o->layer > top) return;
      if (capture && (o->effectMask & EFFECT_NO_UNMAPPED_CAPTURE)) continue;
      Render_Trace(RenderEvent::Object, o->layer);
      Render_DrawObjectWith(o, pass);
    }
  };
  drawUpTo(kBandBack);
  WeatherPass(0, map);
  Render_Trace(RenderEvent::OverlayPanel);
  OverlayPanel_Draw(live, map);
  drawUpTo(kBandMiddle);
  WeatherPass(1, map);
  if (!capture) {
    Render_Trace(RenderEvent::MiniGamePresent);
    GfxClients_Run(GfxClients.presentBoard);
  }
  drawUpTo(kBandText);
  Render_Trace(RenderEvent::Glyphs, 0);
  if (GfxClients.drawGlyphLayer) GfxClients.drawGlyphLayer(0, live, map);
  drawUpTo(kBandUpper);
  Render_Trace(RenderEvent::Glyphs, 1);
  if (GfxClients.drawGlyphLayer) GfxClients.drawGlyphLayer(1, live, map);
  drawUpTo(INT32_MAX);
  Render_CloseOpenTargets();
  return 1;
}

void FrameUpdates() {
  Render_Trace(RenderEvent::Updates);
  AnmRunList_Frame();
  GfxClients_Run(GfxClients.updateTextReveals);
  SpriteFallEffect_Update();
  StreakEffect_Update();
  SpinSpriteEffect_Update();
  Particles_Update();
  GfxClients_Run(GfxClients.stepMenuPanels);
  if (MouseCursor) MouseCursor->Update();
}

void MenuPanels() {
  Render_Trace(RenderEvent::MenuPanels);
  GfxClients_Run(GfxClients.drawMenuPanels);
}

}  // namespace

void Render_Trace(RenderEvent event, int32_t arg) {
  if (g_trace) g_trace(event, arg);
}

void D3DRender_TestHook_SetTrace(std::function<void(RenderEvent, int32_t)> trace) { g_trace = std::move(trace); }

int32_t D3DRender_Init() {
  for (SCREENVERTEX& v : ScratchVertices) {
    v = SCREENVERTEX{};
    v.z = 0.0f;
    v.rhw = 1.0f;
    v.specular = 0;
  }
  RenderFrameUpdate = false;
  return 1;
}

void D3DRender_Shutdown() { GfxClients_Run(GfxClients.shutdownGlyphAtlas); }

void D3DRender_BeginFrame() {
  CGpuDevice* device = Device();
  if (!device) return;
  // A render target left bound by a draw outside the scene walk would take the whole frame.
  Render_CloseOpenTargets();
  Render_Trace(RenderEvent::BeginScene);
  device->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, kFrameClearColour, 1.0f, 0);
  device->BeginScene();
}

void D3DRender_EndFrame(bool overlay) {
  CGpuDevice* device = Device();
  if (!device) return;
  if (overlay) {
    MenuPanels();
    Render_Trace(RenderEvent::Borders);
    GfxDevice_DrawBorders();
    if (MouseCursor) {
      Render_Trace(RenderEvent::Cursor);
      MouseCursor->Redraw();
    }
  }
  GfxDevice_SetStageTexture(nullptr);
  Render_Trace(RenderEvent::EndScene);
  device->EndScene();
}

void D3DRender_EndScene() {
  CGpuDevice* device = Device();
  if (!device) return;
  GfxDevice_DrawBorders();
  GfxDevice_SetStageTexture(nullptr);
  Render_Trace(RenderEvent::EndScene);
  device->EndScene();
}

void D3DRender_Present() { GfxDevice_Present(); }

int32_t D3DRender_DrawFrame(bool update, bool live, bool map) {
  if (!GfxReady) return 0;
  if (update) FrameUpdates();
  RenderFrameUpdate = update;
  D3DRender_BeginFrame();
  Render_Trace(RenderEvent::MiniGameDraw);
  GfxClients_Run(GfxClients.drawBoard);
  const int32_t drawn = D3DRender_DrawScene(live, map);
  D3DRender_EndFrame(update);
  return drawn;
}

int32_t D3DRender_DrawScene(bool live, bool map) { return DrawBands(live, map, false); }

int32_t D3DRender_DrawSceneUnmapped(bool live) { return DrawBands(live, false, true); }

int32_t D3DRender_CaptureDraw(bool live) {
  if (!GfxReady) return 1;
  D3DRender_BeginFrame();
  D3DRender_DrawSceneUnmapped(live);
  D3DRender_EndFrame(false);
  return 1;
}

bool D3DRender_Redraw(bool fullScreen) {
  if (!GfxReady || fullScreen) return true;
  // The menu panels belong to the picture: they are drawn before the scene ends.
  RenderFrameUpdate = false;
  D3DRender_BeginFrame();
  Render_Trace(RenderEvent::MiniGameDraw);
  GfxClients_Run(GfxClients.drawBoard);
  D3DRender_DrawScene(true, true);
  if (Device()) MenuPanels();
  D3DRender_EndFrame(false);
  D3DRender_Present();
  return true;
}
