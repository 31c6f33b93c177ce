// Screen transitions: the capture tiles, the starts (captured scenes, colour fades, rule
// image), the per-frame entry, the end, and the transition's share of device loss and
// shutdown. What each kind draws per frame is in transition_draw.cpp.
#include "graphics/gfx_clients.h"
#include "graphics/transition.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/frame_clock.h"
#include "core/hit_area.h"
#include "graphics/d3d_transition.h"
#include "graphics/display_object.h"
#include "graphics/effect_plugin.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image_epa.h"
#include "graphics/mouse_cursor.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "graphics/transition_internal.h"
#include "platform/heap.h"

TRANSITIONSTATE TransitionState;

namespace {

TRANSITIONSTATE& T() { return TransitionState; }

// The owner value of the transition's input catcher.
void* const kHitOwner = reinterpret_cast<void*>(static_cast<uintptr_t>(1));

constexpr STARBAND kStarBandTable[kStarBands] = {
    {-9, 111, 3}, {111, 157, 1}, {157, 235, 2}, {235, 281, 1},
    {281, 441, 4}, {441, 519, 2}, {519, 679, 4}, {679, 725, 1},
};
// Kind 1002's start positions and directions; kind 1001 is its mirror about x = 640.
constexpr float kStarX0Right[kStarBands] = {-30, 1920, 1280, 2240, 1600, -1120, -160, -800};
constexpr int32_t kStarDirRight[kStarBands] = {+1, -1, -1, -1, -1, +1, +1, +1};

void ComputeTileGeometry(CAPTURETILE& t, int32_t x, int32_t y) {
  t.x = x;
  t.y = y;
  const float l = static_cast<float>(x) - 0.5f, r = static_cast<float>(x) + 253.5f;
  const float top = static_cast<float>(y) - 0.5f, b = static_cast<float>(y) + 253.5f;
  t.corners[0][0] = l, t.corners[0][1] = top;
  t.corners[1][0] = r, t.corners[1][1] = top;
  t.corners[2][0] = l, t.corners[2][1] = b;
  t.corners[3][0] = r, t.corners[3][1] = b;
  t.screenRect.left = x == 0 ? 0 : x - 1;
  t.screenRect.top = y == 0 ? 0 : y - 1;
  t.screenRect.right = x + 255;
  t.screenRect.bottom = y + 255;
  t.textureRect.left = x == 0 ? 1 : 0;
  t.textureRect.top = y == 0 ? 1 : 0;
  t.textureRect.right = kCaptureTileSize;
  t.textureRect.bottom = kCaptureTileSize;
  if (t.screenRect.right > GFX_GAME_WIDTH) {
    t.screenRect.right = GFX_GAME_WIDTH;
    t.textureRect.right = GFX_GAME_WIDTH + 1 - x;
  }
  if (t.screenRect.bottom > GFX_GAME_HEIGHT) {
    t.screenRect.bottom = GFX_GAME_HEIGHT;
    t.textureRect.bottom = GFX_GAME_HEIGHT + 1 - y;
  }
}

GpuTexturePtr& TileTexture(uint32_t i, bool oldSet) {
  return oldSet ? T().tiles[i].oldTexture : T().tiles[i].newTexture;
}

// The missing textures of one set: a set that has none is made together (it is captured whole
// at once).
bool MakeTileSet(bool oldSet) {
  bool none = true;
  for (uint32_t i = 0; i < T().tileCount; ++i) none = none && !TileTexture(i, oldSet);
  if (none && T().tileCount > 0) {
    GpuTexturePtr made[kCaptureTileMax];
    if (GfxDevice_CreateSquareTextures(kCaptureTileSize, true, T().tileCount, made)) {
      for (uint32_t i = 0; i < T().tileCount; ++i) TileTexture(i, oldSet) = std::move(made[i]);
      return true;
    }
  }
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    GpuTexturePtr& texture = TileTexture(i, oldSet);
    if (!texture) texture = GfxDevice_CreateSquareTexture(kCaptureTileSize, true);
    if (!texture) return false;
  }
  return true;
}

void ReleaseTileTextures() {
  for (CAPTURETILE& t : T().tiles) {
    t.oldTexture.reset();
    t.newTexture.reset();
  }
}

// Renders one scene into the back buffer without screen mapping (the game picture then lies
// in the top-left 1280 x 720 pixels also in a letterboxed full screen) and copies every tile's
// rectangle into its texture of the set.
void CaptureScene(bool live, bool leaveOutMarked, bool intoOld) {
  CGpuDevice* device = GfxDevice.device.get();
  if (!device || !D3DTransition_AcquireTiles(intoOld, !intoOld)) return;
  if (leaveOutMarked)
    D3DRender_CaptureDraw(live);
  else
    D3DRender_DrawFrame(false, live, false);
  GpuSurfacePtr back;
  if (device->GetBackBuffer(&back) != GpuResult::Ok || !back) return;
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    CAPTURETILE& tile = T().tiles[i];
    const GpuTexturePtr& texture = intoOld ? tile.oldTexture : tile.newTexture;
    if (!texture) continue;
    GpuSurfacePtr level;
    if (texture->GetSurfaceLevel(0, &level) != GpuResult::Ok || !level) continue;
    device->StretchRect(back, &tile.screenRect, level, &tile.textureRect);
  }
}

void WriteBlendTexCoords() {
  BLENDVERTEX* v = T().blendVertices;
  const float us[4] = {kTexelLow, kTexelHigh, kTexelLow, kTexelHigh};
  const float vs[4] = {kTexelLow, kTexelLow, kTexelHigh, kTexelHigh};
  for (int i = 0; i < 4; ++i) {
    v[i].u0 = v[i].u1 = us[i];
    v[i].v0 = v[i].v1 = vs[i];
  }
}

bool IsCapturedKind(uint32_t kind) {
  return (kind >= 1 && kind <= 13) || kind == 30 || kind == 100 || kind == kTransStarLeft ||
         kind == kTransStarRight;
}

void ReleaseRule() {
  std::free(T().ruleImage);
  T().ruleImage = nullptr;
  T().ruleWidth = T().ruleHeight = 0;
}

// The rule's value bytes out of a graphic-cache entry's pixels (the first byte of each);
// false when there are none or no memory.
bool TakeRuleValues(const GRAPHICCACHEENTRY& entry) {
  if (!entry.pixels || entry.width <= 0 || entry.height <= 0 || entry.rowLength < entry.width) return false;
  const size_t w = static_cast<size_t>(entry.width), h = static_cast<size_t>(entry.height);
  auto* values = static_cast<uint8_t*>(std::malloc(w * h));
  if (!values) return false;
  const auto* pixels = static_cast<const uint32_t*>(entry.pixels);
  for (size_t y = 0; y < h; ++y) {
    const uint32_t* row = pixels + y * static_cast<size_t>(entry.rowLength);
    for (size_t x = 0; x < w; ++x) values[y * w + x] = static_cast<uint8_t>(row[x]);
  }
  T().ruleImage = values;
  T().ruleWidth = entry.width;
  T().ruleHeight = entry.height;
  return true;
}

// Both scenes into ruleScenes, rendered unmapped (the game picture lies in the top-left
// 1280 x 720 pixels also in a letterboxed full screen): the old one, then the new one.
void CaptureRuleScenes() {
  if (!T().ruleScenes || !GfxDevice.device) return;
  D3DRender_DrawFrame(false, false, false);
  GfxDevice_ReadBackBuffer(T().ruleScenes, 0, 0, GFX_GAME_WIDTH, GFX_GAME_HEIGHT, GFX_GAME_WIDTH * 4);
  D3DRender_DrawFrame(false, true, false);
  GfxDevice_ReadBackBuffer(T().ruleScenes + TRANSITIONSTATE::kRuleScenePixels, 0, 0, GFX_GAME_WIDTH, GFX_GAME_HEIGHT, GFX_GAME_WIDTH * 4);
}

void DestroyStars() {
  for (CDisplayObject*& o : T().starObjects) {
    if (o) CDisplayObject::Destroy(o, true);
    o = nullptr;
  }
}

void ForgetColourObject() {
  if (T().colourObject) SceneList_DeleteObject(T().colourObject);
  T().colourObject = nullptr;
}

void CreateStars() {
  char name[32];
  for (int i = 0; i < kStarObjects; ++i) {
    if (T().starObjects[i]) CDisplayObject::Destroy(T().starObjects[i], true);
    std::snprintf(name, sizeof name, "SYS_STARWIPE%02d", i + 1);
    T().starObjects[i] = CDisplayObject::Create(name, -1, nullptr, 0, true, nullptr);
  }
}

void ComputeStarParameters(uint32_t kind, int32_t duration) {
  const float d = static_cast<float>(static_cast<uint32_t>(duration));
  T().trailSolid = d / 10.0f;
  T().trailFade = d / 5.0f;
  // A duration of 0 leaves the stars still: the frame then shows the new scene.
  T().starSpeed = duration == 0 ? 0.0f : (T().trailFade + T().trailSolid + 2560.0f) / d;
  for (int b = 0; b < kStarBands; ++b) {
    const float vel = static_cast<float>(kStarDirRight[b]) * T().starSpeed;
    if (kind == kTransStarRight) {
      T().starX0[b] = kStarX0Right[b];
      T().starVelocity[b] = vel;
    } else {
      T().starX0[b] = 1280.0f - kStarX0Right[b];
      T().starVelocity[b] = -vel;
    }
  }
}

// The final draw of a transition: the live scene with the frame's overlays.
void DrawLive() {
  if (MouseCursor) MouseCursor->Update();
  D3DRender_BeginFrame();
  D3DRender_DrawScene(true, true);
  D3DRender_EndFrame(true);
}

}  // namespace

bool Transition_ExtentOf(uint32_t kind, int32_t* extent) {
  int32_t e;
  switch (kind) {
    case 2: e = 61; break;
    case 3: e = 96; break;
    case 4: case 5: e = 0; break;
    case 8: case 9: e = 1312; break;
    case 10: case 11: e = 752; break;
    case 12: case 13: e = kSpiralCells; break;
    case 20: case 21: case 24: case 25: e = 720; break;
    case 22: case 23: case 26: case 27: e = 1280; break;
    case kTransStarLeft:
    case kTransStarRight:
      e = static_cast<int32_t>(T().trailSolid + T().trailFade) + 2560;
      break;
    default: return false;
  }
  *extent = e;
  return true;
}

// ---- resources -----------------------------------------------------------------------------

bool D3DTransition_InitResources() {
  uint32_t n = 0;
  for (int32_t y = 0; y < GFX_GAME_HEIGHT; y += kCaptureTileStep)
    for (int32_t x = 0; x < GFX_GAME_WIDTH; x += kCaptureTileStep) ComputeTileGeometry(T().tiles[n++], x, y);
  D3DTransition_ReleaseTiles();
  T().tileCount = n;
  T().workCanvas = nullptr;
  T().colourObject = nullptr;
  T().ruleImage = nullptr;
  for (CDisplayObject*& o : T().starObjects) o = nullptr;
  T().kind = 0;
  for (BLENDVERTEX& v : T().blendVertices) {
    v = BLENDVERTEX{};
    v.rhw = 1.0f;
  }
  T().colour = 0xFFFFFF;
  std::memcpy(T().starBands, kStarBandTable, sizeof kStarBandTable);
  EffectPlugins_Reset();
  return true;
}

void D3DTransition_FreeResources() {
  DestroyStars();
  D3DTransition_FreeRuleWork();
  ForgetColourObject();
  ReleaseRule();
  D3DTransition_ReleaseTiles();
  T().tileCount = 0;
  T().kind = 0;
  EffectPlugin_UnloadAll();
}

void D3DTransition_ReleaseForReset() {
  ReleaseTileTextures();  // the sets stay wanted
  T().ruleTile.reset();
  EffectPlugin_ReleaseForReset();
}

bool D3DTransition_RestoreAfterReset() {
  for (uint32_t i = 0; i < T().tileCount; ++i) ComputeTileGeometry(T().tiles[i], T().tiles[i].x, T().tiles[i].y);
  if (!D3DTransition_AcquireTiles(T().oldTilesWanted, T().newTilesWanted)) return false;
  // A running transition is captured again. With no kind running a tile transition may be,
  // when the tiles are wanted: it needs the tiles of a cross-fade.
  if (T().kind == kTransRule && T().workCanvas) {
    if (!D3DTransition_CreateRuleWork()) return false;
    CaptureRuleScenes();
  } else if (T().kind != 0) {
    D3DTransition_Prepare(T().kind);
  } else if (T().oldTilesWanted) {
    D3DTransition_Prepare(kTransCrossFade);
  }
  return EffectPlugin_RestoreAfterReset();
}

bool D3DTransition_AcquireTiles(bool oldSet, bool newSet) {
  T().oldTilesWanted = T().oldTilesWanted || oldSet;
  T().newTilesWanted = T().newTilesWanted || newSet;
  return (!oldSet || MakeTileSet(true)) && (!newSet || MakeTileSet(false));
}

void D3DTransition_ReleaseTiles() {
  ReleaseTileTextures();
  T().oldTilesWanted = T().newTilesWanted = false;
}

void D3DTransition_EndTiles() {
  if (T().kind == 0 && !EffectPlugin_Current()) D3DTransition_ReleaseTiles();
}

bool D3DTransition_CreateRuleWork() {
  if (!T().workCanvas) {
    T().workCanvas = Canvas_Create(0, 0, kCaptureTileSize, kCaptureTileSize);
    // The blend writes colour only: the work tile is opaque throughout.
    if (T().workCanvas && T().workCanvas->pixels)
      std::fill_n(T().workCanvas->pixels, size_t{kCaptureTileSize} * kCaptureTileSize, 0xFF000000u);
  }
  if (!T().ruleScenes)  // both scenes are read in whole at once
    T().ruleScenes = static_cast<uint32_t*>(
        PlatHeap_AllocFilledSoon(2 * TRANSITIONSTATE::kRuleScenePixels * sizeof(uint32_t)));
  if (!T().ruleTile) T().ruleTile = GfxDevice_CreateSquareTexture(kCaptureTileSize, true);
  return T().workCanvas && T().workCanvas->pixels && T().ruleScenes && T().ruleTile;
}

void D3DTransition_FreeRuleWork() {
  Canvas_Free(T().workCanvas);
  T().workCanvas = nullptr;
  std::free(T().ruleScenes);
  T().ruleScenes = nullptr;
  T().ruleTile.reset();
}

void D3DTransition_SetColour(uint32_t colour) { T().colour = colour & 0xFFFFFFu; }

// ---- starts --------------------------------------------------------------------------------

void D3DTransition_Prepare(uint32_t kind) {
  if (!GfxReady) return;
  bool leaveOut;
  if (IsCapturedKind(kind))
    leaveOut = false;
  else if (kind >= 20 && kind <= 27)
    leaveOut = true;
  else
    return;
  CaptureScene(false, leaveOut, true);
  CaptureScene(true, leaveOut, false);
  WriteBlendTexCoords();
}

uint32_t D3DTransition_Start(uint32_t kind, int32_t duration, int32_t flags) {
  T().kind = kind;
  T().duration = duration;
  if (kind == kTransStarLeft || kind == kTransStarRight) {
    ComputeStarParameters(kind, duration);
    CreateStars();
  }
  int32_t extent;
  if (Transition_ExtentOf(kind, &extent)) T().extent = extent;
  D3DTransition_Prepare(kind);
  if (flags & 2) Clock_Resync();
  return Clock_Now();
}

uint32_t Transition_Start(uint32_t kind, int32_t duration, int32_t level, int32_t flags) {
  if (!GfxReady) return 0;
  CHitArea* area = HitArea_Create(kHitPriorityPlain, level);
  if (area) {
    area->SetOwner(kHitOwnerPlain, kHitOwner);
    if (area->SetDataType(kHitDataRects, nullptr)) area->SetRect(IRECT{0, 0, 1280, 720}, 0);
    area->disabled = 1;
  }
  const uint32_t start = D3DTransition_Start(kind, duration, flags);
  if (area) area->disabled = 0;
  return start;
}

namespace {
uint32_t StartFade(uint32_t base, int32_t n, int32_t duration, uint32_t colour, int32_t alpha) {
  if (!GfxReady) return 0;
  ForgetColourObject();
  const uint32_t kind = base | static_cast<uint32_t>(n);
  T().kind = kind;
  T().duration = duration;
  if (n == 1) {
    const uint32_t id = SceneList_CreateColourObject(0, (colour & 0xFFFFFFu) | 0xFF000000u, 33, 0);
    T().colourObject = id ? SceneList_FindById(id) : nullptr;
    if (T().colourObject) CDisplayObject::SetAlpha(T().colourObject, alpha, false);
  } else {
    int32_t extent;
    if (n != 12 && n != 13 && n != 1001 && n != 1002 && Transition_ExtentOf(static_cast<uint32_t>(n), &extent))
      T().extent = extent;
  }
  return Clock_Now();
}
}  // namespace

uint32_t Transition_StartFadeIn(int32_t n, int32_t duration, uint32_t colour) {
  return StartFade(kTransFadeIn, n, duration, colour, 255);
}

uint32_t Transition_StartFadeOut(int32_t n, int32_t duration, uint32_t colour) {
  return StartFade(kTransFadeOut, n, duration, colour, 0);
}

uint32_t Transition_StartRule(const char* name, int32_t duration, int32_t flags) {
  if (!GfxReady) return 0;
  ReleaseRule();
  GRAPHICCACHEENTRY* entry = nullptr;
  if (name && name[0]) {
    GRAPHICCACHEINFO info;
    entry = GraphicCache_Load(GCF_SHARED | GCF_NO_BORDER, name, &info, 0, 0, nullptr);
    for (const char* ext : {".epa", ".tga", ".bmp"}) {
      if (entry) break;
      char file[kGraphicCacheNameBytes];
      if (std::snprintf(file, sizeof file, "%s%s", name, ext) >= static_cast<int>(sizeof file)) continue;
      entry = GraphicCache_Load(GCF_SHARED | GCF_NO_BORDER, file, &info, 0, 0, nullptr);
    }
  }
  // The wipe is where a scene change peaks (both scenes' pictures and the captures of both):
  // it keeps one byte of each rule pixel and lets the rule picture go before its scenes are
  // made, and the decoder's work buffer goes too.
  const bool taken = entry && TakeRuleValues(*entry);
  if (entry) GraphicCache_Release(entry);
  Epa_ReleaseWorkBuffer();
  if (!taken || !D3DTransition_CreateRuleWork()) {
    ReleaseRule();
    D3DTransition_FreeRuleWork();
    return 0;
  }
  CaptureRuleScenes();
  T().kind = kTransRule;
  T().duration = duration;
  if (flags & 2) Clock_Resync();
  return Clock_Now();
}

// ---- frames and the end --------------------------------------------------------------------

int32_t Transition_Advance(uint32_t start, uint32_t now) {
  int32_t result = 1;
  if (GfxReady) {
    const int64_t elapsed = static_cast<int32_t>(now - start);
    if (elapsed > T().duration)
      result = 1;
    else if (T().kind == kTransPlugin)
      result = EffectPlugin_Frame(start, now);
    else
      result = D3DTransition_DrawFrame(start, now);
  }
  return result;
}

void D3DTransition_End() {
  switch (T().kind) {
    case kTransRule:
      ReleaseRule();
      D3DTransition_FreeRuleWork();
      break;
    case kTransStarLeft:
    case kTransStarRight:
      DestroyStars();
      break;
    case kTransPlugin:
      EffectPlugin_End();
      break;
    case kTransFadeIn | 1:
      ForgetColourObject();
      break;
    case kTransFadeOut | 1:
      // The last frame of a fade to a colour is all colour: the scene under it shows again only
      // on the next frame, once the script has had the pass to change it.
      if (T().colourObject) CDisplayObject::SetAlpha(T().colourObject, 255, false);
      DrawLive();
      ForgetColourObject();
      T().kind = 0;
      return;
    default:
      break;
  }
  DrawLive();
  D3DTransition_ReleaseTiles();
  T().kind = 0;
}

void D3DTransition_Redraw() {
  if (!GfxReady) return;
  DrawLive();
}

void Transition_End() {
  if (!GfxReady) return;
  D3DTransition_End();
  HitArea_RemoveOwner(kHitOwner, -1);
  SceneList_Sweep();
  SceneList_SnapshotAll();
  GfxClients_Run(GfxClients.flushDeletedGlyphs);
}
