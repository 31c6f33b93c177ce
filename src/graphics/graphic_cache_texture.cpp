// The graphic cache's textures: tiles cut from the pixels, uploads, the tile quads the renderer
// draws, render-target entries and their binding, and the release and rebuild of every texture
// around a device reset.
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/graphic_cache.h"
#include "graphics/graphic_cache_internal.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_texture.h"

namespace {

// ---- the device layer ----

GpuTexturePtr NewSquareTexture(int32_t edge) {
  // The size is tested before the cast, since a negative edge would turn into a huge unsigned one.
  return edge > 0 ? GfxDevice_CreateSquareTexture(static_cast<uint32_t>(edge), true) : nullptr;
}
GpuTexturePtr NewRenderTexture(int32_t width, int32_t height) {
  return width > 0 && height > 0 ? GfxDevice_CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height))
                                 : nullptr;
}
GpuSurfacePtr NewDepthSurface(int32_t width, int32_t height) {
  return width > 0 && height > 0
             ? GfxDevice_CreateDepthSurface(static_cast<uint32_t>(width), static_cast<uint32_t>(height))
             : nullptr;
}
// The rectangle (buffer coordinates) of the pixels to the texture's top-left corner.
bool Upload(const uint32_t* pixels, int32_t pitch, const IRECT& rect, const GpuTexturePtr& texture) {
  const GPURECT r{rect.left, rect.top, rect.right, rect.bottom};
  // Only a result of exactly 1 counts as success.
  return GfxDevice_UploadPixels(pixels, texture, r, 0, 0, pitch) == 1;
}
int32_t RenderTargetLevel() { return GfxDevice.RenderTargetLevel; }

// ---- tiles ----

struct TILING {
  // edge is the side of one square texture, across and down count the tiles, and step is the
  // distance between the origins of neighbouring tiles.
  int32_t edge = 0, across = 0, down = 0, step = 0;
};

// The layout is worked out afresh from the flags and image size instead of being stored. MakeTiles
// and GetTileQuads both rely on getting the same answer, so neither the size nor the flags that
// affect it may change once the tiles exist.
TILING Tiling(const GRAPHICCACHEENTRY& e) {
  TILING t;
  t.edge = Util_ChooseTextureTiling(e.flags, e.width, e.height, &t.across, &t.down);
  // Bordered tiles overlap by two pixels, so that each has a neighbour's pixel on every inner side
  // for filtering. An edge of 256 gives a step of 254.
  t.step = GraphicCache_HasBorder(e) ? t.edge - 2 : t.edge;
  return t;
}

bool UploadTile(const GRAPHICCACHEENTRY& e, int32_t i) {
  return Upload(GraphicCache_Pixels32(e), e.rowLength * 4, e.tileRects[i], e.textures[i]);
}

}  // namespace

// On failure the arrays and textures made so far stay in the entry, and the caller has to release
// it.
bool GraphicCache_MakeTiles(GRAPHICCACHEENTRY* e) {
  const TILING t = Tiling(*e);
  // Multiplied in 64 bits, so the limit is tested on the true product before it is used as an
  // array size.
  const int64_t count = int64_t{t.across} * t.down;
  if (t.edge <= 0 || count <= 0 || count > 65536) return false;
  const auto n = static_cast<size_t>(count);
  // The extra element stays empty and ends the list; GraphicCache_DropDeviceObjects also walks
  // over it.
  e->textures = new (std::nothrow) GpuTexturePtr[n + 1];
  e->tileRects = new (std::nothrow) IRECT[n + 1]();
  if (!e->textures || !e->tileRects) return false;
  // Set only when both arrays exist, and before the textures are made, so that a cleanup after a
  // failure below reaches every handle.
  e->tileCount = static_cast<int32_t>(count);
  e->textureWidth = e->textureHeight = t.edge;
  // Every tile is written at once: the set is made together.
  if (!GfxDevice_CreateSquareTextures(static_cast<uint32_t>(t.edge), true, static_cast<uint32_t>(n), e->textures))
    return false;
  size_t i = 0;
  for (int32_t row = 0; row < t.down; ++row) {
    for (int32_t col = 0; col < t.across; ++col, ++i) {
      const int32_t left = col * t.step, top = row * t.step;
      // The last column and row are cut at the end of the buffer. With a bordered image 300 wide,
      // rowLength is 302; at edge 256 the tiles cover columns 0 to 256 and 254 to 302, so the
      // second fills only 48 columns of its texture.
      e->tileRects[i] = IRECT{left, top, left + std::min(t.edge, e->rowLength - left),
                              top + std::min(t.edge, e->rows - top)};
      if (!UploadTile(*e, static_cast<int32_t>(i))) return false;
    }
  }
  return true;
}

// Takes no lock and does not check that the entry is live; the caller must have done both. Tiles
// whose texture is gone after a device loss are skipped, and GraphicCache_RecreateTextures fills
// them from the same pixels later.
void GraphicCache_UploadTouched(GRAPHICCACHEENTRY* e, const IRECT& area) {
  if (!(e->flags & GCF_TILES) || !e->textures || !e->pixels) return;
  for (int32_t i = 0; i < e->tileCount; ++i)
    if (e->textures[i] && Util_IntersectRects(e->tileRects[i], area, nullptr)) UploadTile(*e, i);
}

void GraphicCache_UploadAll(GRAPHICCACHEENTRY* entry) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry) || !(entry->flags & GCF_TILES) || !entry->pixels || !entry->textures) return;
  for (int32_t i = 0; i < entry->tileCount; ++i)
    if (entry->textures[i]) UploadTile(*entry, i);
}

// The arrays stay allocated because callers were given the address of the texture array, and
// because GraphicCache_RecreateTextures puts the new handles into the same slots.
void GraphicCache_DropDeviceObjects(GRAPHICCACHEENTRY* e) {
  if (e->textures)
    for (int32_t i = 0; i <= e->tileCount; ++i) e->textures[i].reset();
  if (e->surfaces)
    for (int32_t i = 0; i < 3; ++i) e->surfaces[i].reset();
}

void GraphicCache_UnbindIfBound(GRAPHICCACHEENTRY* e) {
  // The bind call returns early when the cache is not ready or the entry is not live, so this must
  // run before either of those changes.
  if (GraphicCache_State().bound == e) GraphicCache_BindRenderTarget(e, false, false);
}

int32_t GraphicCache_GetTileQuads(GRAPHICCACHEENTRY* entry, float x0, float y0, const IRECT& source,
                                  int32_t capacity, uint32_t* visible, float (*positions)[8],
                                  float (*texCoords)[8]) {
  CPlatLock lock(GraphicCache_Lock());
  if (!GraphicCache_IsLive(entry) || !(entry->flags & GCF_TILES) || capacity <= 0) return 0;
  const GRAPHICCACHEENTRY& e = *entry;
  // Writes one tile's results. The origin is the image position of the texture's texel 0, and
  // edgeX and edgeY are the texture size that turns texels into 0 to 1 coordinates. For a tile
  // outside the source only visible[i] is written; its positions and texCoords keep what they
  // held. Each output array may be null.
  auto put = [&](int32_t i, const IRECT& tile, float originX, float originY, float edgeX, float edgeY) {
    IRECT o;
    const bool shown = Util_IntersectRects(tile, source, &o);
    if (visible) visible[i] = shown ? 1 : 0;
    if (!shown) return;
    const float l = static_cast<float>(o.left), t = static_cast<float>(o.top);
    const float r = static_cast<float>(o.right), b = static_cast<float>(o.bottom);
    if (positions) {
      const float xs[4] = {l - x0, r - x0, l - x0, r - x0}, ys[4] = {t - y0, t - y0, b - y0, b - y0};
      std::copy(xs, xs + 4, positions[i]);
      std::copy(ys, ys + 4, positions[i] + 4);
    }
    if (texCoords) {
      const float u0 = (l - originX) / edgeX, u1 = (r - originX) / edgeX;
      const float v0 = (t - originY) / edgeY, v1 = (b - originY) / edgeY;
      const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
      std::copy(us, us + 4, texCoords[i]);
      std::copy(vs, vs + 4, texCoords[i] + 4);
    }
  };
  // This case has to come before Tiling: a render target does not carry GCF_NO_BORDER, so
  // GraphicCache_HasBorder is true for it although its texture has no border. On a 2048 texture a
  // source of 1280 x 720 ends at u = 0.625.
  if (e.flags & GCF_RENDER_TARGET) {
    const IRECT tile{0, 0, e.textureWidth, e.textureHeight};
    put(0, tile, 0.0f, 0.0f, static_cast<float>(e.textureWidth), static_cast<float>(e.textureHeight));
    return 1;
  }
  const TILING t = Tiling(e);
  const bool bordered = GraphicCache_HasBorder(e);
  const float edge = static_cast<float>(t.edge);
  int32_t i = 0;
  for (int32_t row = 0; row < t.down; ++row) {
    for (int32_t col = 0; col < t.across; ++col) {
      // Index i must match entry->textures[i], so the loops run in the same row and column order
      // as in GraphicCache_MakeTiles, and hidden tiles use up an index and capacity too.
      if (i >= capacity) return i;
      const int32_t left = col * t.step, top = row * t.step;
      // In image coordinates tiles meet without overlap: each is one step wide, and the last ends
      // at the image's edge.
      const IRECT tile{left, top, std::min(left + t.step, e.width), std::min(top + t.step, e.height)};
      // A bordered tile's first texel is its neighbour's edge pixel: skip it.
      const float shift = bordered ? 1.0f : 0.0f;
      // With edge 256 and a border, tile 0 shows image columns 0 to 254 from origin -1, so u runs
      // from 1/256 to 255/256. Tile 1 starts at column 254 with origin 253, and its u begins at
      // 1/256 again.
      put(i, tile, static_cast<float>(left) - shift, static_cast<float>(top) - shift, edge, edge);
      ++i;
    }
  }
  return i;
}

GRAPHICCACHEENTRY* GraphicCache_CreateRenderTarget(GRAPHICCACHEINFO* out) {
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  if (!s.ready) GraphicCache_Init();
  GRAPHICCACHEENTRY* e = nullptr;
  // A slot counts as free only when its buffers are gone as well, so nothing still held is
  // overwritten.
  for (GRAPHICCACHEENTRY& slot : s.entries)
    if (!slot.inUse && !slot.pixels && !slot.textures) { e = &slot; break; }
  if (!e) return nullptr;
  uint32_t flags = GCF_RENDER_TARGET | GCF_TILES;
  // The texture size may differ from the image size, which is 1280 x 720 at every level. Texture
  // coordinates must therefore be divided by textureWidth and textureHeight, not by width and
  // height.
  int32_t size = 2048, sizeY = 2048;
  switch (RenderTargetLevel()) {
    case 1: flags |= GCF_OWN_DEPTH; break;
    case 2: flags |= GCF_OWN_DEPTH; size = 1280; sizeY = 720; break;
    default: break;
  }
  e->flags = flags;
  // Copies the characters without the closing zero, so the free slot's name bytes have to be zero
  // already.
  std::memcpy(e->name, kGraphicCacheRenderTargetName, std::strlen(kGraphicCacheRenderTargetName));
  e->width = 1280;
  e->height = 720;
  e->sourceDepth = 32;
  e->tileCount = 1;
  e->textureWidth = size;
  e->textureHeight = sizeY;
  e->textures = new (std::nothrow) GpuTexturePtr[2];
  e->surfaces = new (std::nothrow) GpuSurfacePtr[3];
  e->tileRects = new (std::nothrow) IRECT[2]();
  // Marked in use before the results are checked, so that the failure path can give the half-made
  // entry to GraphicCache_Release.
  e->inUse = 1;
  if (e->textures && e->surfaces && e->tileRects) {
    e->tileRects[0] = IRECT{0, 0, 1280, 720};
    e->textures[0] = NewRenderTexture(size, sizeY);
    e->surfaces[GC_SURFACE_DEPTH] = NewDepthSurface(size, sizeY);
  }
  // A missing depth surface is not a failure here; GraphicCache_RecreateTextures asks for one
  // again if the slot is still empty.
  if (!e->textures || !e->surfaces || !e->tileRects || !e->textures[0]) {
    GraphicCache_Release(e);
    return nullptr;
  }
  // Filled in only on success; on failure the caller's structure is left as it was.
  if (out) {
    *out = GRAPHICCACHEINFO{};
    out->textures = e->textures;
    out->width = 1280;
    out->height = 720;
    out->sourceDepth = 32;
    out->tileCount = 1;
    out->textureWidth = size;
    out->textureHeight = sizeY;
  }
  return e;
}

namespace {

void Unbind(GraphicCacheState& s, GRAPHICCACHEENTRY* e, bool clear) {
  CGpuDevice* device = GfxDevice.device.get();
  // A saved target is the sign that the entry is bound, so unbinding a second time does nothing.
  if (!e->surfaces || !e->surfaces[GC_SURFACE_SAVED_TARGET]) return;
  // Every render-target level restores the saved target: drawing after the unbind reaches the
  // back buffer, and the texture keeps what was drawn into it while it was bound.
  if (device) {
    device->SetRenderTarget(e->surfaces[GC_SURFACE_SAVED_TARGET]);
    device->SetDepthStencilSurface(e->surfaces[GC_SURFACE_SAVED_DEPTH]);
  }
  // Emptying these slots drops the references to the restored surfaces and lets the entry be bound
  // again, since a bind is refused while a saved target is present.
  e->surfaces[GC_SURFACE_SAVED_TARGET].reset();
  e->surfaces[GC_SURFACE_SAVED_DEPTH].reset();
  if (device) {
    // The old target is already back, so this clears that one and not the entry's texture.
    if (clear) device->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0, 1.0f, 0);
    GfxDevice_SetDrawMode(DRAWMODE_RESET);
  }
  if (s.bound == e) s.bound = nullptr;
}

}  // namespace

GRAPHICCACHEENTRY* GraphicCache_BindRenderTarget(GRAPHICCACHEENTRY* entry, bool bind, bool clear) {
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  // Read before anything changes, so that the caller can bind the former entry again afterwards.
  GRAPHICCACHEENTRY* before = s.bound;
  if (!s.ready) return before;
  if (!bind) {
    GRAPHICCACHEENTRY* target = entry ? entry : s.bound;
    if (GraphicCache_IsLive(target)) Unbind(s, target, clear);
    return before;
  }
  // With an entry already bound, a null request changes nothing: that entry has a saved target and
  // the next test returns.
  if (!entry) entry = s.bound;
  CGpuDevice* device = GfxDevice.device.get();
  // Binding a bound entry again would save its own surface as the target to go back to, and the
  // real one would be lost.
  if (!GraphicCache_IsLive(entry) || !device || !entry->textures || !entry->textures[0] || !entry->surfaces ||
      entry->surfaces[GC_SURFACE_SAVED_TARGET])
    return before;
  // The former entry is unbound first so that GetRenderTarget below returns the target underneath
  // it. Otherwise this entry would later restore the former entry's surface.
  if (s.bound && s.bound != entry) Unbind(s, s.bound, false);
  GpuSurfacePtr surface, savedTarget, savedDepth;
  if (!Gpu_Succeeded(entry->textures[0]->GetSurfaceLevel(0, &surface)) ||
      !Gpu_Succeeded(device->GetRenderTarget(&savedTarget)))
    return before;
  device->GetDepthStencilSurface(&savedDepth);  // none is fine
  // Nothing is stored in the entry until the device has accepted the new target, so a failure here
  // leaves it marked as not bound.
  if (!Gpu_Succeeded(device->SetRenderTarget(surface))) return before;
  device->SetDepthStencilSurface(entry->surfaces[GC_SURFACE_DEPTH]);
  entry->surfaces[GC_SURFACE_SAVED_TARGET] = savedTarget;
  entry->surfaces[GC_SURFACE_SAVED_DEPTH] = savedDepth;
  if (clear) device->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER, 0, 1.0f, 0);
  GfxDevice_SetDrawMode(DRAWMODE_RESET);
  s.bound = entry;
  return before;
}

GRAPHICCACHEENTRY* GraphicCache_BoundRenderTarget() {
  CPlatLock lock(GraphicCache_Lock());
  return GraphicCache_State().bound;
}

// Source coordinates are texels of the first texture, with no shift for a border, and further
// tiles of the entry are not drawn.
void GraphicCache_DrawQuad(GRAPHICCACHEENTRY* entry, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                           int32_t dstX, int32_t dstY, uint32_t drawMode) {
  CPlatLock lock(GraphicCache_Lock());
  CGpuDevice* device = GfxDevice.device.get();
  if (!GraphicCache_IsLive(entry) || !device || !entry->textures || !entry->textures[0] ||
      entry->textureWidth <= 0 || entry->textureHeight <= 0)
    return;
  GfxDevice_SetStageTexture(entry->textures[0]);
  GfxDevice_SetDrawMode(drawMode);
  const float tw = static_cast<float>(entry->textureWidth), th = static_cast<float>(entry->textureHeight);
  // Half a pixel is taken off so that texel centres meet pixel centres where those lie on whole
  // coordinates. A quad at dstX = 0 with width 1280 runs from -0.5 to 1279.5 and still covers 1280
  // pixels.
  const float l = static_cast<float>(dstX) - 0.5f, t = static_cast<float>(dstY) - 0.5f;
  const float r = static_cast<float>(dstX + width) - 0.5f, b = static_cast<float>(dstY + height) - 0.5f;
  const float u0 = static_cast<float>(srcX) / tw, u1 = static_cast<float>(srcX + width) / tw;
  const float v0 = static_cast<float>(srcY) / th, v1 = static_cast<float>(srcY + height) / th;
  // Top-left, top-right, bottom-left, bottom-right is the order a triangle strip needs for its two
  // triangles to form the rectangle.
  SCREENVERTEX v[4] = {
      {l, t, 0.0f, 1.0f, 0xFFFFFFFFu, 0, u0, v0},
      {r, t, 0.0f, 1.0f, 0xFFFFFFFFu, 0, u1, v0},
      {l, b, 0.0f, 1.0f, 0xFFFFFFFFu, 0, u0, v1},
      {r, b, 0.0f, 1.0f, 0xFFFFFFFFu, 0, u1, v1},
  };
  for (SCREENVERTEX& vertex : v) GfxDevice_MapPoint(vertex.x, vertex.y);
  device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
}

// Pixels, tile rectangles and handle arrays are kept, and GraphicCache_RecreateTextures rebuilds
// from them. A render target has no pixels, so what was drawn into it is lost.
void GraphicCache_ReleaseTextures() {
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  if (!s.ready) return;
  // A bound target goes back to the back buffer first, so the device holds none of our surfaces.
  if (s.bound) Unbind(s, s.bound, false);
  for (GRAPHICCACHEENTRY& e : s.entries)
    if (e.inUse && (e.flags & GCF_TILES)) GraphicCache_DropDeviceObjects(&e);
  // Needed even after the call above, because Unbind returns without touching s.bound when the
  // entry has no saved target.
  s.bound = nullptr;
}

bool GraphicCache_RecreateTextures() {
  CPlatLock lock(GraphicCache_Lock());
  GraphicCacheState& s = GraphicCache_State();
  // Without a ready cache there is nothing to rebuild, which counts as success and not as a reason
  // to try again.
  if (!s.ready) return true;
  // Reloadable entries are rebuilt like the others: their pixels are still here, and an entry
  // left without textures would stay invisible until something loaded it again.
  for (GRAPHICCACHEENTRY& e : s.entries) {
    if (!e.inUse || !(e.flags & GCF_TILES) || !e.textures) continue;
    if (e.flags & GCF_RENDER_TARGET) {
      // Handles that exist are kept, here and for the tiles below. After a false return the next
      // call can therefore walk the table from the start and make only what is still missing.
      if (!e.textures[0]) {
        e.textures[0] = NewRenderTexture(e.textureWidth, e.textureHeight);
        if (!e.textures[0]) return false;
      }
      if (e.surfaces && !e.surfaces[GC_SURFACE_DEPTH])
        e.surfaces[GC_SURFACE_DEPTH] = NewDepthSurface(e.textureWidth, e.textureHeight);
      continue;
    }
    // A picture whose tiles all went with the reset gets them back as one set.
    const bool asSet = e.tileCount > 0 && e.textureWidth == e.textureHeight &&
                       std::none_of(e.textures, e.textures + e.tileCount, [](const GpuTexturePtr& t) { return !!t; });
    if (asSet && !GfxDevice_CreateSquareTextures(static_cast<uint32_t>(e.textureWidth), true,
                                                 static_cast<uint32_t>(e.tileCount), e.textures))
      return false;
    // After a set was made, each tile only needs its pixels. Otherwise tiles that still have a
    // texture are passed over, and the missing ones are made and filled one by one.
    for (int32_t i = 0; i < e.tileCount; ++i) {
      if (!asSet) {
        if (e.textures[i]) continue;
        e.textures[i] = e.textureWidth == e.textureHeight ? NewSquareTexture(e.textureWidth)
                                                          : NewRenderTexture(e.textureWidth, e.textureHeight);
        if (!e.textures[i]) return false;
      }
      // The tile rectangles outlived the reset, so the upload needs no new tiling.
      if (e.pixels) UploadTile(e, i);
    }
  }
  return true;
}
