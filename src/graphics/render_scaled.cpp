// The scene scaled into a small area of the target (save thumbnails): the listed objects below
// layer 40, each drawn as on screen but with every position scaled, or by its thumbnail image
// when its definition names one.
#include <algorithm>
#include <cstring>

#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/render_internal.h"
#include "graphics/scene_list.h"

namespace {

// Only the game's own layers go into a thumbnail; the message window and above stay out.
constexpr int32_t kThumbnailLayerLimit = 40;

// The tiles of an image object at its base positions, unscaled, with another object's draw
// mode and colour.
void DrawTilesAs(const CDisplayObject* image, uint32_t drawMode, uint32_t modulate) {
  const DRAWSTATE& st = image->cur;
  if (DrawMode_Class(image->drawMode) != DCLASS_IMAGE || !image->textures) return;
  for (int k = 0; k < 4; ++k) ScratchVertices[k].diffuse = modulate;
  GfxDevice_SetDrawMode(drawMode);
  const int32_t tiles = std::clamp(image->quadCount, 0, kDobjMaxQuads);
  for (int32_t i = 0; i < tiles; ++i) {
    if (!image->textures[i] || !st.tilePresent[i]) continue;
    GfxDevice_SetStageTexture(image->textures[i]);
    const float* b = st.basePos + i * 8;
    const float* uv = st.quadTex + i * 8;
    for (int k = 0; k < 4; ++k) {
      ScratchVertices[k].x = st.x + b[k] - 0.5f;
      ScratchVertices[k].y = st.y + b[4 + k] - 0.5f;
      ScratchVertices[k].u = uv[k];
      ScratchVertices[k].v = uv[4 + k];
    }
    GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, ScratchVertices, sizeof(SCREENVERTEX));
  }
}

void DrawChildrenScaled(CDisplayObject* o, const RENDERPASS& p, bool before) {
  for (uint32_t i = 0; i < o->childCount && o->children; ++i) {
    CDisplayObject* child = o->children[i];
    if (child && ((child->attachFlags & ATTACH_BEFORE) != 0) == before) Render_DrawObjectWith(child, p);
  }
}

// The thumbnail draw of a listed object with a thumbnail name.
void DrawThumbnail(CDisplayObject* o, const RENDERPASS& p) {
  const DRAWSTATE& st = o->cur;
  if ((st.stateFlags & (DSTATE_DELETED | DSTATE_NEW)) != 0) return;
  DrawChildrenScaled(o, p, true);
  char name[kDobjNameSize + 1];
  std::memcpy(name, o->thumbName, kDobjNameSize);
  name[kDobjNameSize] = '\0';
  // The thumbnail image is made for this one draw; a name that makes nothing draws nothing.
  if (CDisplayObject* thumb = CDisplayObject::Create(name, 0, nullptr, 0, false, nullptr)) {
    CDisplayObject::SetPosition(thumb, 0.0f, 0.0f, false);
    Render_RebuildGeometry(thumb);
    Render_RebuildGeometry(o);
    if (st.visibleArea != 0 && st.alpha > 0) DrawTilesAs(thumb, o->drawMode, st.modulate);
    CDisplayObject::Destroy(thumb, true);
  }
  DrawChildrenScaled(o, p, false);
}

}  // namespace

int32_t D3DRender_DrawSceneScaled(int32_t width, int32_t height) {
  CGpuDevice* device = GfxDevice.device.get();
  if (!GfxReady || !device) return 0;
  device->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0, 1.0f, 0);
  RENDERPASS p;
  p.live = true;
  p.scaled = true;
  p.sx = static_cast<float>(width) / 1280.0f;
  p.sy = static_cast<float>(height) / 720.0f;
  device->BeginScene();
  for (int32_t i = 0; i < SceneList.count && i < kSceneSlots; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    if (!o || o->layer >= kThumbnailLayerLimit) continue;
    if ((o->cur.visibility & (VIS_ANIM | VIS_SCRIPT)) != (VIS_ANIM | VIS_SCRIPT)) continue;
    if (o->thumbName[0])
      DrawThumbnail(o, p);
    else
      Render_DrawObjectWith(o, p);
  }
  Render_CloseOpenTargets();
  GfxDevice_SetStageTexture(nullptr);
  device->EndScene();
  return 1;
}
