// Drawing one display object by its shape kind: image tiles (plain, repeated across the
// screen, or as a per-row wave), polygon masks, coloured quads, and the render-target pair
// (a render-target object sends what follows into its texture; its wrapper hands drawing
// back and shows the texture).
#include <algorithm>
#include <cmath>

#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/render_internal.h"
#include "graphics/movie_player.h"

namespace {

// A tile is at most a texture's edge high; this bounds the rows of a wave even for a broken
// quad.
constexpr int32_t kMaxRasterRows = 8192;

// Render targets bound by render-target objects and not yet handed back, innermost last.
struct OPENTARGET {
  GRAPHICCACHEENTRY* target;
  GRAPHICCACHEENTRY* previous;
};
constexpr int kMaxOpenTargets = 8;
OPENTARGET g_open[kMaxOpenTargets];
int g_openCount = 0;

// The thumbnail draw binds render-target textures itself and keeps the target to go back to.
GpuSurfacePtr g_scaledSaved;

void Draw(GpuPrimitive type, uint32_t count) {
  GfxDevice.device->DrawPrimitiveUP(type, count, ScratchVertices, sizeof(SCREENVERTEX));
}

// Vertex k at (x, y) as the pass places it.
inline void Place(int k, float x, float y, const RENDERPASS& p) {
  if (p.scaled) {
    x *= p.sx;
    y *= p.sy;
  } else if (p.map) {
    GfxDevice_MapPoint(x, y);
  }
  ScratchVertices[k].x = x;
  ScratchVertices[k].y = y;
}

inline void Uv(int k, float u, float v) {
  ScratchVertices[k].u = u;
  ScratchVertices[k].v = v;
}

bool Shown(const DRAWSTATE& st) {
  return (st.stateFlags & (DSTATE_DELETED | DSTATE_NEW)) == 0 &&
         (st.visibility & (VIS_ANIM | VIS_SCRIPT)) == (VIS_ANIM | VIS_SCRIPT);
}

// The textures an image-kind object draws: its tiles (image class), the movie's current frame
// (movie class), none for other classes.
class CImageTextures {
 public:
  explicit CImageTextures(CDisplayObject* o) {
    switch (DrawMode_Class(o->drawMode)) {
      case DCLASS_IMAGE:
        if (o->textures) {
          tiles_ = o->textures;
          count_ = std::clamp(o->quadCount, 0, kDobjMaxQuads);
        }
        break;
      case DCLASS_MOVIE:
        count_ = 1;
        if (o->movie) frame_ = o->movie->FrameTexture();
        tiles_ = &frame_;
        break;
      default: break;
    }
  }
  int32_t Count() const { return count_; }
  // Tile i when its texture exists and the shown rectangle reaches it; else null.
  const GpuTexturePtr* Drawable(const DRAWSTATE& st, int32_t i) const {
    return tiles_[i] && st.tilePresent[i] ? &tiles_[i] : nullptr;
  }

 private:
  const GpuTexturePtr* tiles_ = nullptr;
  GpuTexturePtr frame_;
  int32_t count_ = 0;
};

// The first copy of a repeat along one axis: start moves to the last position at or before 0
// in steps of size; *count copies reach the limit. False for an empty size.
bool RepeatSpan(int32_t& start, int32_t size, int32_t limit, int32_t* count) {
  if (size <= 0) return false;
  start %= size;
  if (start > 0) start -= size;
  *count = static_cast<int32_t>((int64_t{limit} - start + size - 1) / size);
  return true;
}

// Tile i repeated across the screen (chain bit 0) and / or down it (bit 1).
void DrawRepeated(const CDisplayObject* o, const DRAWSTATE& st, int32_t i, const RENDERPASS& p) {
  int32_t x0 = Render_Trunc(st.x), y0 = Render_Trunc(st.y);
  int32_t columns = 1, rows = 1;
  if ((o->chainValue & 1) && !RepeatSpan(x0, o->width, GFX_GAME_WIDTH, &columns)) return;
  if ((o->chainValue & 2) && !RepeatSpan(y0, o->height, GFX_GAME_HEIGHT, &rows)) return;
  const float* b = st.basePos + i * 8;
  const float* uv = st.quadTex + i * 8;
  for (int k = 0; k < 4; ++k) Uv(k, uv[k], uv[4 + k]);
  const float left = static_cast<float>(x0) - 0.5f, top = static_cast<float>(y0) - 0.5f;
  for (int32_t row = 0; row < rows; ++row) {
    const float dy = static_cast<float>(int64_t{row} * o->height);
    for (int32_t column = 0; column < columns; ++column) {
      const float dx = static_cast<float>(int64_t{column} * o->width);
      for (int k = 0; k < 4; ++k) Place(k, left + b[k] + dx, top + b[4 + k] + dy, p);
      Draw(GpuPrimitive::TriangleStrip, 2);
    }
  }
}

// The per-row wave: every source row of every tile shifted sideways by sin(phase) times the
// amplitude, the phase advancing by the step from row to row. Tiles of one tile row start
// from the same phase; the next tile row continues where the rows above ended.
void DrawRaster(CDisplayObject* o, DRAWSTATE& st, const CImageTextures& tex, const RENDERPASS& p) {
  // Rows are placed in the texture by the texture's height: without one nothing can be shown.
  if (o->tileHeight <= 0) return;
  if (RenderFrameUpdate && !p.scaled)
    st.rasterPhase = st.rasterPhase + static_cast<float>(st.rasterSpeed) * st.rasterStep / 33.3f;
  const float th = static_cast<float>(o->tileHeight);
  const bool lines = !p.map && st.scaleY == 100.0f;
  const float h = st.scaleY / 100.0f;
  float phase = st.rasterPhase, rowTop = 0.0f, rowPhase = 0.0f;
  bool haveRow = false;
  for (int32_t i = 0; i < tex.Count(); ++i) {
    const GpuTexturePtr* texture = tex.Drawable(st, i);
    if (!texture) continue;
    const float* q = st.quadPos + i * 8;
    const float* b = st.basePos + i * 8;
    const float* uv = st.quadTex + i * 8;
    if (haveRow && q[4] == rowTop) {
      phase = rowPhase;
    } else {
      rowTop = q[4];
      rowPhase = phase;
      haveRow = true;
    }
    GfxDevice_SetStageTexture(*texture);
    int32_t n = 0;
    for (float r = q[4]; r < q[6] && n < kMaxRasterRows; r += 1.0f, ++n) {
      const float offset = std::sin(phase) * st.rasterAmp - 0.5f;
      const float t = uv[4] + static_cast<float>(n) / th;
      const float left = st.x + b[0] + offset, right = st.x + b[1] + offset;
      if (lines) {
        const float y = st.y + b[4] + static_cast<float>(n);
        Place(0, left, y, p);
        Place(1, right, y, p);
        Uv(0, uv[0], t);
        Uv(1, uv[1], t);
        Draw(GpuPrimitive::LineList, 1);
      } else {
        const float top = st.y + b[4] - 0.5f + static_cast<float>(n) * h;
        if (p.scaled) {
          // Thumbnail rows keep their own height, so the scaled-down wave leaves no gaps.
          const float x0 = left * p.sx, x1 = right * p.sx, y0 = top * p.sy, y1 = y0 + h;
          const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
          for (int k = 0; k < 4; ++k) {
            ScratchVertices[k].x = xs[k];
            ScratchVertices[k].y = ys[k];
          }
        } else {
          Place(0, left, top, p);
          Place(1, right, top, p);
          Place(2, left, top + h, p);
          Place(3, right, top + h, p);
        }
        const float t1 = t + 1.0f / th;
        Uv(0, uv[0], t);
        Uv(1, uv[1], t);
        Uv(2, uv[2], t1);
        Uv(3, uv[3], t1);
        Draw(GpuPrimitive::TriangleStrip, 2);
      }
      phase += st.rasterStep;
    }
  }
}

void DrawImage(CDisplayObject* o, DRAWSTATE& st, const RENDERPASS& p) {
  for (int k = 0; k < 4; ++k) ScratchVertices[k].diffuse = st.modulate;
  GfxDevice_SetDrawMode(o->drawMode);
  const CImageTextures tex(o);
  if (o->chainValue != 0) {
    for (int32_t i = 0; i < tex.Count(); ++i) {
      if (const GpuTexturePtr* texture = tex.Drawable(st, i)) {
        GfxDevice_SetStageTexture(*texture);
        DrawRepeated(o, st, i, p);
      }
    }
    return;
  }
  if (st.rasterOn) {
    DrawRaster(o, st, tex, p);
    return;
  }
  for (int32_t i = 0; i < tex.Count(); ++i) {
    const GpuTexturePtr* texture = tex.Drawable(st, i);
    if (!texture) continue;
    GfxDevice_SetStageTexture(*texture);
    const float* b = st.basePos + i * 8;
    const float* uv = st.quadTex + i * 8;
    for (int k = 0; k < 4; ++k) {
      Place(k, st.x + b[k] - 0.5f, st.y + b[4 + k] - 0.5f, p);
      Uv(k, uv[k], uv[4 + k]);
    }
    Draw(GpuPrimitive::TriangleStrip, 2);
  }
}

// The mask's first points as a two-triangle strip over its first texture.
void DrawPolygon(const CDisplayObject* o, const DRAWSTATE& st, const RENDERPASS& p) {
  if (!o->textures || !o->textures[0]) return;
  // Fewer than four points make one triangle or none: the strip never reads a stale vertex.
  const int32_t n = std::min(std::max(o->quadCount, 0), 4);
  if (n < 3) return;
  GfxDevice_SetDrawMode(o->drawMode);
  GfxDevice_SetStageTexture(o->textures[0]);
  for (int32_t j = 0; j < n; ++j) {
    Place(j, st.x + st.basePos[2 * j] - 0.5f, st.y + st.basePos[2 * j + 1] - 0.5f, p);
    Uv(j, st.quadTex[2 * j], st.quadTex[2 * j + 1]);
    ScratchVertices[j].diffuse = st.modulate;
  }
  Draw(GpuPrimitive::TriangleStrip, static_cast<uint32_t>(n - 2));
}

// Untextured quads with a colour per corner, on whole pixel positions.
void DrawQuads(const CDisplayObject* o, const DRAWSTATE& st, const RENDERPASS& p) {
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_SetDrawMode(o->drawMode);
  Uv(0, 0.0f, 0.0f);
  Uv(1, 1.0f, 0.0f);
  Uv(2, 0.0f, 1.0f);
  Uv(3, 1.0f, 1.0f);
  const int32_t quads = std::clamp(o->quadCount, 0, kDobjMaxQuads);
  for (int32_t q = 0; q < quads; ++q) {
    const float* b = st.basePos + q * 8;
    for (int k = 0; k < 4; ++k) {
      ScratchVertices[k].diffuse = st.shownColours[q * 4 + k];
      Place(k, st.x + b[k], st.y + b[4 + k], p);
    }
    Draw(GpuPrimitive::TriangleStrip, 2);
  }
}

// ---- render targets ----

void PushOpen(GRAPHICCACHEENTRY* target, GRAPHICCACHEENTRY* previous) {
  if (g_openCount < kMaxOpenTargets) g_open[g_openCount++] = OPENTARGET{target, previous};
}

void PopOpen(GRAPHICCACHEENTRY* target) {
  for (int i = g_openCount - 1; i >= 0; --i) {
    if (g_open[i].target != target) continue;
    for (int k = i + 1; k < g_openCount; ++k) g_open[k - 1] = g_open[k];
    --g_openCount;
    return;
  }
}

// Back to the target that was current before target was bound.
void HandBack(GRAPHICCACHEENTRY* target, GRAPHICCACHEENTRY* previous) {
  if (previous)
    GraphicCache_BindRenderTarget(previous, true, false);
  else
    GraphicCache_BindRenderTarget(target, false, false);
  GfxDevice_ResumeMapping();
}

// Everything drawn after a render-target object goes into its texture, at game coordinates.
void OpenTarget(CDisplayObject* o, const RENDERPASS& p) {
  GRAPHICCACHEENTRY* e = o->graphic;
  if (p.scaled) {
    GpuSurfacePtr surface, saved;
    if (g_scaledSaved || !o->textures || !o->textures[0]) return;
    CGpuDevice& device = *GfxDevice.device;
    if (!Gpu_Succeeded(o->textures[0]->GetSurfaceLevel(0, &surface)) ||
        !Gpu_Succeeded(device.GetRenderTarget(&saved)) || !Gpu_Succeeded(device.SetRenderTarget(surface)))
      return;
    g_scaledSaved = saved;
    GfxDevice_SuspendMapping();
    device.Clear(GPU_CLEAR_TARGET, kFrameClearColour, 1.0f, 0);
    return;
  }
  if (!e || GraphicCache_BoundRenderTarget() == e) return;
  GRAPHICCACHEENTRY* previous = GraphicCache_BindRenderTarget(e, true, true);
  o->geometry = previous;
  // A target that could not be bound leaves drawing where it was, mapped as before.
  if (GraphicCache_BoundRenderTarget() != e) return;
  GfxDevice_SuspendMapping();
  PushOpen(e, previous);
}

// The wrapper hands drawing back to the target that was current before its drawn object's
// target was bound. Done whether or not the wrapper itself is shown: a hidden wrapper must not
// leave the rest of the scene going into the texture.
void CloseTarget(const CDisplayObject* wrapper, const RENDERPASS& p) {
  CDisplayObject* t = wrapper->drawnObject;
  if (p.scaled) {
    if (!g_scaledSaved) return;
    CGpuDevice& device = *GfxDevice.device;
    device.SetRenderTarget(g_scaledSaved);
    g_scaledSaved.reset();
    GfxDevice_ResumeMapping();
    device.Clear(GPU_CLEAR_TARGET, kFrameClearColour, 1.0f, 0);
    return;
  }
  if (!t || !t->graphic || GraphicCache_BoundRenderTarget() != t->graphic) return;
  auto* previous = static_cast<GRAPHICCACHEENTRY*>(t->geometry);
  t->geometry = nullptr;
  HandBack(t->graphic, previous);
  PopOpen(t->graphic);
}

// What was drawn into the drawn object's target, shown with the wrapper's draw mode.
void DrawWrapped(const CDisplayObject* wrapper, const RENDERPASS& p) {
  const CDisplayObject* t = wrapper->drawnObject;
  if (!t) return;
  const DRAWSTATE& ts = p.live ? t->cur : t->snap;
  if (p.scaled) {
    // The scene went into the top-left part of the texture at thumbnail scale.
    if (!t->textures || !t->textures[0]) return;
    GfxDevice_SetDrawMode(wrapper->drawMode);
    GfxDevice_SetStageTexture(t->textures[0]);
    for (int k = 0; k < 4; ++k) {
      Place(k, ts.x + ts.basePos[k] - 0.5f, ts.y + ts.basePos[4 + k] - 0.5f, p);
      Uv(k, ts.quadTex[k] * p.sx, ts.quadTex[4 + k] * p.sy);
      ScratchVertices[k].diffuse = ts.modulate;
    }
    Draw(GpuPrimitive::TriangleStrip, 2);
    return;
  }
  // An unmapped draw stays unmapped for the wrapped picture too.
  if (!p.map) GfxDevice_SuspendMapping();
  GraphicCache_DrawQuad(t->graphic, ts.srcX, ts.srcY, t->width, t->height, Render_Trunc(ts.x), Render_Trunc(ts.y),
                        wrapper->drawMode);
  if (!p.map) GfxDevice_ResumeMapping();
  GfxDevice_SetStageTexture(nullptr);
}

void DrawChildren(CDisplayObject* o, const RENDERPASS& p, bool before) {
  for (uint32_t i = 0; i < o->childCount && o->children; ++i) {
    CDisplayObject* child = o->children[i];
    if (child && ((child->attachFlags & ATTACH_BEFORE) != 0) == before) Render_DrawObjectWith(child, p);
  }
}

}  // namespace

void Render_CloseOpenTargets() {
  while (g_openCount > 0) {
    const OPENTARGET open = g_open[--g_openCount];
    if (GraphicCache_BoundRenderTarget() == open.target) HandBack(open.target, open.previous);
  }
  if (g_scaledSaved && GfxDevice.device) {
    GfxDevice.device->SetRenderTarget(g_scaledSaved);
    GfxDevice_ResumeMapping();
  }
  g_scaledSaved.reset();
}

void Render_DrawObjectWith(CDisplayObject* o, const RENDERPASS& p) {
  DRAWSTATE& st = p.live ? o->cur : o->snap;
  if (!Shown(st)) {
    if (o->shapeKind == SHAPE_WRAPPER) CloseTarget(o, p);
    return;
  }
  DrawChildren(o, p, true);
  if (p.rebuild && p.live) Render_RebuildGeometry(o);
  const bool visible = st.visibleArea != 0 && st.alpha > 0;
  switch (o->shapeKind) {
    case SHAPE_IMAGE:
      if (visible) DrawImage(o, st, p);
      break;
    case SHAPE_POLYGON:
      if (visible) DrawPolygon(o, st, p);
      break;
    case SHAPE_QUADS:
      if (visible) DrawQuads(o, st, p);
      break;
    case SHAPE_RENDER_TARGET:
      if (visible) OpenTarget(o, p);
      break;
    case SHAPE_WRAPPER:
      CloseTarget(o, p);
      if (visible) DrawWrapped(o, p);
      break;
    default: break;
  }
  DrawChildren(o, p, false);
}

void D3DRender_DrawObject(CDisplayObject* object, bool live, bool map) {
  if (!GfxReady || !object || !GfxDevice.device) return;
  RENDERPASS p;
  p.live = live;
  p.map = map;
  p.rebuild = live;
  Render_DrawObjectWith(object, p);
}
