// Screen geometry of display objects: the shown rectangle cut into tile quads, texture
// coordinates of polygon masks, scale about the origin and rotation with perspective. Rebuilt
// on the first live draw after a change; a snapshot draw shows the geometry last built.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/util.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/render_internal.h"

namespace {

// Single precision, as every angle has always been converted.
constexpr float kPi = 3.1415925f;

constexpr uint32_t kRebuildBits = DIRTY_TRANSFORM | DIRTY_SOURCE;

// Polygon masks keep (x, y) pairs in the quad areas: at most this many points fit.
constexpr int32_t kMaxPolygonPoints = kDobjMaxQuads * 4;

// Scale and rotation of one object, worked out once per rebuild.
struct TRANSFORM {
  float ox, oy;
  bool scale;
  float scaleX, scaleY;
  enum { kNone, kZOnly, kFull } rotation;
  float s, c;                       // z only
  float sx, cx, sy, cy, sz, cz, depth;  // full
};

TRANSFORM MakeTransform(const DRAWSTATE& st) {
  TRANSFORM t{};
  t.ox = st.originX;
  t.oy = st.originY;
  t.scale = st.scaleX != 100.0f || st.scaleY != 100.0f;
  t.scaleX = st.scaleX;
  t.scaleY = st.scaleY;
  auto radians = [](float degrees) { return degrees * 2.0f * kPi / 360.0f; };
  if (st.rotX == 0.0f && st.rotY == 0.0f) {
    if (st.rotZ != 0.0f) {
      t.rotation = TRANSFORM::kZOnly;
      const float a = radians(st.rotZ);
      t.s = std::sin(a);
      t.c = std::cos(a);
    } else {
      t.rotation = TRANSFORM::kNone;
    }
  } else {
    t.rotation = TRANSFORM::kFull;
    const float ax = radians(st.rotX), ay = radians(st.rotY), az = -radians(st.rotZ);
    t.sx = std::sin(ax);
    t.cx = std::cos(ax);
    t.sy = std::sin(ay);
    t.cy = std::cos(ay);
    t.sz = std::sin(az);
    t.cz = std::cos(az);
    t.depth = Projection_GetDepth();
  }
  return t;
}

void Apply(const TRANSFORM& t, float& x, float& y) {
  if (t.scale) {
    x = t.ox + (x - t.ox) * t.scaleX / 100.0f;
    y = t.oy + (y - t.oy) * t.scaleY / 100.0f;
  }
  const float dx = x - t.ox, dy = y - t.oy;
  switch (t.rotation) {
    case TRANSFORM::kNone:
      return;
    case TRANSFORM::kZOnly:
      x = t.ox + dx * t.c + dy * t.s;
      y = t.oy - dx * t.s + dy * t.c;
      return;
    case TRANSFORM::kFull: {
      float x1 = (dx * t.cz - dy * t.sz) * t.cy;
      const float tt = (dy * t.sz - dx * t.cz) * t.sy;
      const float r = dx * t.sz + dy * t.cz;
      float y1 = tt * t.sx + r * t.cx;
      const float z = r * t.sx - tt * t.cx;
      // A depth of 0 would divide by zero: the points are left without perspective then.
      if (z != 0.0f && t.depth != 0.0f) {
        const float f = (t.depth - z) / t.depth;
        if (x1 != 0.0f) x1 *= f;
        if (y1 != 0.0f) y1 *= f;
      }
      x = t.ox + x1;
      y = t.oy + y1;
      return;
    }
  }
}

// Quads keep the four x, then the four y of each quad.
void TransformQuads(DRAWSTATE& st, int32_t quads) {
  const TRANSFORM t = MakeTransform(st);
  if (!t.scale && t.rotation == TRANSFORM::kNone) return;
  for (int32_t q = 0; q < quads; ++q) {
    float* p = st.basePos + q * 8;
    for (int k = 0; k < 4; ++k) Apply(t, p[k], p[4 + k]);
  }
}

void TransformPoints(DRAWSTATE& st, int32_t points) {
  const TRANSFORM t = MakeTransform(st);
  if (!t.scale && t.rotation == TRANSFORM::kNone) return;
  for (int32_t j = 0; j < points; ++j) Apply(t, st.basePos[2 * j], st.basePos[2 * j + 1]);
}

int32_t QuadsInUse(const CDisplayObject* object) { return std::clamp(object->quadCount, 0, kDobjMaxQuads); }

// The shown rectangle of the graphic, cut into tile quads (dirty source). False when nothing
// is shown; *quads receives the number of quads built.
bool BuildShownQuads(CDisplayObject* object, int32_t* quads) {
  DRAWSTATE& st = object->cur;
  const IRECT extent{st.srcX, st.srcY, Dobj_AddWrap(st.srcX, object->width), Dobj_AddWrap(st.srcY, object->height)};
  const IRECT clip{Dobj_AddWrap(st.clipLeft, st.srcX), Dobj_AddWrap(st.clipTop, st.srcY),
                   Dobj_AddWrap(st.clipRight, st.srcX), Dobj_AddWrap(st.clipBottom, st.srcY)};
  IRECT shown;
  st.visibleArea = Util_IntersectRects(extent, clip, &shown) ? 1 : 0;
  if (!st.visibleArea) return false;
  int32_t n = 0;
  if (object->graphic) {
    n = GraphicCache_GetTileQuads(object->graphic, static_cast<float>(st.srcX), static_cast<float>(st.srcY), shown,
                                  kDobjMaxQuads, st.tilePresent, reinterpret_cast<float(*)[8]>(st.quadPos),
                                  reinterpret_cast<float(*)[8]>(st.quadTex));
  } else if (object->tileWidth > 0 && object->tileHeight > 0) {
    // No graphic (a movie): one quad of the shown rectangle over the texture's extent.
    const float l = static_cast<float>(shown.left), t = static_cast<float>(shown.top);
    const float r = static_cast<float>(shown.right), b = static_cast<float>(shown.bottom);
    const float tw = static_cast<float>(object->tileWidth), th = static_cast<float>(object->tileHeight);
    const float xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
    for (int k = 0; k < 4; ++k) {
      st.quadPos[k] = xs[k];
      st.quadPos[4 + k] = ys[k];
      st.quadTex[k] = xs[k] / tw;
      st.quadTex[4 + k] = ys[k] / th;
    }
    st.tilePresent[0] = 1;
    n = 1;
  }
  // No tile ready, or no texture extent to place the shown rectangle in: nothing to draw.
  if (n <= 0) {
    st.visibleArea = 0;
    return false;
  }
  std::memcpy(st.basePos, st.quadPos, static_cast<size_t>(n) * 8 * sizeof(float));
  *quads = n;
  return true;
}

void BuildQuads(CDisplayObject* object) {
  DRAWSTATE& st = object->cur;
  if (object->dirtyBits & DIRTY_SOURCE) st.visibleArea = 1;
  TransformQuads(st, QuadsInUse(object));
  object->dirtyBits = 0;
}

void BuildPolygon(CDisplayObject* object) {
  DRAWSTATE& st = object->cur;
  const int32_t n = std::clamp(object->quadCount, 0, kMaxPolygonPoints);
  std::memcpy(st.basePos, st.quadPos, static_cast<size_t>(n) * 2 * sizeof(float));
  if (object->dirtyBits & DIRTY_SOURCE) {
    // Texture coordinates need the texture's extent; without one the mask shows nothing.
    if (object->tileWidth <= 0 || object->tileHeight <= 0) {
      st.visibleArea = 0;
      return;
    }
    st.visibleArea = 1;
    const float tw = static_cast<float>(object->tileWidth), th = static_cast<float>(object->tileHeight);
    for (int32_t j = 0; j < n; ++j) {
      st.quadTex[2 * j] = (st.quadPos[2 * j] - st.uvOffsetU) / tw;
      st.quadTex[2 * j + 1] = (st.quadPos[2 * j + 1] - st.uvOffsetV) / th;
    }
  }
  TransformPoints(st, n);
  object->dirtyBits = 0;
}

}  // namespace

void D3DRender_BuildGeometry(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  DRAWSTATE& st = object->cur;
  // Always from the corners as set, so building twice never scales or turns twice.
  std::memcpy(st.basePos, st.quadPos, sizeof st.basePos);
  int32_t quads = QuadsInUse(object);
  if ((object->dirtyBits & DIRTY_SOURCE) && !BuildShownQuads(object, &quads)) return;
  TransformQuads(object->cur, quads);
  object->dirtyBits = 0;
}

void D3DRender_FreeGeometry(CDisplayObject* object) {
  // Only render targets keep anything here (the target bound before theirs), and they do not
  // own it.
  if (object) object->geometry = nullptr;
}

void Render_RebuildGeometry(CDisplayObject* object) {
  if (!(object->dirtyBits & kRebuildBits)) return;
  if (object->shapeKind == SHAPE_IMAGE || object->shapeKind == SHAPE_RENDER_TARGET) {
    D3DRender_BuildGeometry(object);
    return;
  }
  DRAWSTATE& st = object->cur;
  std::memcpy(st.basePos, st.quadPos, sizeof st.basePos);
  switch (object->shapeKind) {
    case SHAPE_POLYGON: BuildPolygon(object); break;
    case SHAPE_QUADS: BuildQuads(object); break;
    case SHAPE_WRAPPER: object->dirtyBits = 0; break;
    default: break;
  }
}
