// Glyph sprites: creation over the atlas, the sprite table, and the layer draw.
#include "text/glyph_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "storage/config.h"
#include "text/font.h"
#include "text/font_data.h"
#include "text/glyph_atlas.h"
#include "text/text_system.h"

namespace {

// Turns characters into textured quads over the glyph atlas and draws them layer by layer.
// GlyphSprite_Create puts a sprite in the table; GlyphSprite_Destroy only marks it, and
// GlyphSprites_FlushDeleted later frees it, so one table can be drawn both with and without the
// latest changes. The GlyphSprite3D functions work on a single sprite and leave the table alone.
// Each sprite holds one atlas reference from creation until GlyphSprite3D_Free, and
// GlyphSprites3D_DrawLayer uploads changed pages before drawing any.
GLYPHSPRITE* g_table[kGlyphSpriteSlots] = {};

constexpr int32_t kMaxGlyphSize = 256;
constexpr uint32_t kPlainGlyphs = 0x10;  // ExternalConfig: one plain pass

bool RendererIsDirect3D() { return (RendererMode & ~kRendererFullScreen) == kRendererDirect3D; }
bool IsWide(uint16_t code) { return (code >> 8) != 0; }

// The pre-transformed vertex of the outline pass: four texture-coordinate pairs.
struct GLYPHVERTEX4 {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float uv[4][2];
};
// The size is passed as the vertex stride, so padding or a new field would shift every vertex
// after the first.
static_assert(sizeof(GLYPHVERTEX4) == 56);

// Corners run top left, top right, bottom left, bottom right, the order a triangle strip needs and
// the one all per-corner values use. The half-pixel shift lines texels up with pixels under
// Direct3D 9 rules for pre-transformed vertices.
void Corners(const GLYPHSPRITE* s, bool map, float xs[4], float ys[4]) {
  const float l = static_cast<float>(s->rect[0]) - 0.5f, t = static_cast<float>(s->rect[1]) - 0.5f;
  const float r = static_cast<float>(s->rect[2]) - 0.5f, b = static_cast<float>(s->rect[3]) - 0.5f;
  xs[0] = l, ys[0] = t;
  xs[1] = r, ys[1] = t;
  xs[2] = l, ys[2] = b;
  xs[3] = r, ys[3] = b;
  if (map)
    for (int i = 0; i < 4; ++i) GfxDevice_MapPoint(xs[i], ys[i]);
}

// Corner 0 is the top byte: for 0xFF804020, corner 1 gives 0x80 and corner 3 gives 0x20.
uint32_t CornerAlpha(const GLYPHSPRITE* s, int corner) { return (s->alpha >> (24 - 8 * corner)) & 0xFF; }

void DrawQuad1(const GLYPHSPRITE* s, bool map, const uint32_t colors[4]) {
  CGpuDevice* device = GfxDevice.device.get();
  if (!device) return;
  float xs[4], ys[4];
  Corners(s, map, xs, ys);
  SCREENVERTEX v[4];
  for (int i = 0; i < 4; ++i) {
    // Only the low 24 bits of a colour count; the vertex alpha comes from the sprite.
    v[i] = SCREENVERTEX{xs[i], ys[i], 0.0f, 1.0f, (CornerAlpha(s, i) << 24) | (colors[i] & 0xFFFFFF), 0, s->u[i],
                        s->v[i]};
  }
  device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
}

void DrawQuad4(const GLYPHSPRITE* s, bool map, const float offsets[4][2]) {
  CGpuDevice* device = GfxDevice.device.get();
  if (!device) return;
  float xs[4], ys[4];
  Corners(s, map, xs, ys);
  GLYPHVERTEX4 v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].z = 0.0f;
    v[i].rhw = 1.0f;
    v[i].diffuse = (CornerAlpha(s, i) << 24) | (s->outlineColors[i] & 0xFFFFFF);
    v[i].specular = 0;
    // The quad itself stays in place and only the texture coordinates move, so one draw can sample
    // the glyph at four shifted positions.
    for (int k = 0; k < 4; ++k) {
      v[i].uv[k][0] = s->u[i] + offsets[k][0];
      v[i].uv[k][1] = s->v[i] + offsets[k][1];
    }
  }
  device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(GLYPHVERTEX4));
}

bool Selected(const GLYPHSPRITE* s, int32_t layer, bool live) {
  // The state is compared whole, so an extra flag hides the sprite just as a missing visible bit
  // does. The page test guards the array index in PageTexture.
  if (!s || s->layer != layer || s->state != kGlyphSpriteVisible || s->alpha == 0 || s->page < 0) return false;
  // A live draw shows the table as it now stands. The other draw shows it as it was at the last
  // flush: new sprites are left out and deleted ones still appear.
  return live ? !(s->frameFlags & kGlyphDeleted) : !(s->frameFlags & kGlyphCreatedThisFrame);
}

const GpuTexturePtr& PageTexture(const GLYPHSPRITE* s) { return GlyphAtlasPages[s->page].texture; }

void BindOutlineStages(const GpuTexturePtr& t) {
  GfxDevice_SetStageTexture(t);
  for (uint32_t stage = 1; stage < 4; ++stage) GfxCall_SetTexture(stage, t);
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------

GLYPHSPRITE* GlyphSprite3D_Create(uint16_t code, const uint32_t colors[4], const uint32_t outlineColors[4],
                                  const FONTDC* dc, int32_t size, uint32_t fontType, int32_t layer) {
  // Two sizes are tracked from here on: size is what appears on screen, atlasSize is the cell's
  // height and part of its key. They differ when a bitmap font of another height is scaled.
  if (!GlyphAtlas_IsStarted() || !RendererIsDirect3D() || size > kMaxGlyphSize) return nullptr;
  const bool wide = IsWide(code);
  ATLASGLYPHSOURCE src;
  int32_t atlasSize = size;
  bool bitmapFont = false;
  if (FontData_Covers(fontType, code)) {
    bitmapFont = true;
    // With size 0 the default font's size is used, or 28 without one, so bitmap glyphs need no
    // platform font.
    if (size == 0) {
      size = Font_DefaultSize() > 0 ? Font_DefaultSize() : kFontDefaultSize;
      atlasSize = size;
    }
    uint32_t bytes = 0, singleWidth = 0;
    src.fromBitmapFont = true;
    // For an ordinary code this replaces atlasSize by the file's height: size 28 over a 24-high
    // file takes a 24 cell and stretches it. A code the file lacks still gets a cell, a
    // transparent one.
    src.bitmap = FontData_FindGlyph(fontType, code, &atlasSize, &bytes, &singleWidth);
    src.bitmapHeight = atlasSize;
    src.bitmapWidth = wide ? atlasSize : static_cast<int32_t>(singleWidth);
    if (src.bitmapWidth <= 0) src.bitmap = nullptr;
  } else {
    // Without a dc the default's size and type replace the arguments, because the atlas key must
    // name the font really drawn. A caller with its own dc must pass the size and type that belong
    // to it.
    if (!dc) {
      dc = Font_DefaultDC();
      if (!dc) return nullptr;
      size = dc->size;
      fontType = dc->fontType;
      atlasSize = size;
    }
    src.dc = dc;
  }
  ATLASCELLREF cell;
  // The cell is taken before the sprite is allocated, so a full atlas leaves nothing to undo.
  if (!GlyphAtlas_TakeCell(atlasSize, wide, fontType, code, src, &cell)) return nullptr;

  auto* s = new GLYPHSPRITE;
  s->state = kGlyphSpriteVisible;
  s->frameFlags = kGlyphCreatedThisFrame;
  s->layer = layer;
  std::memcpy(s->colors, colors, sizeof s->colors);
  std::memcpy(s->outlineColors, outlineColors, sizeof s->outlineColors);
  s->code = code;
  s->fontType = fontType;
  s->alpha = 0xFFFFFFFFu;
  s->cellHeight = size;
  s->cellWidth = wide ? size : (size + 1) / 2;
  s->atlasSize = atlasSize;
  // TakeCell has refused sizes below 1, so the logarithm is defined. The offsets are in texels:
  // size 28 gives ln 28 = 3.33, an inner offset of 1.11 and an outer one of 1.67, or 1.57 for a
  // bitmap font.
  const float ln = std::log(static_cast<float>(atlasSize));
  s->innerOffset = ln / 3.0f;
  s->outerOffset = bitmapFont ? ln / 3.0f * 1.41f : ln / 2.0f;
  s->page = cell.page;
  const ATLASPAGE& p = GlyphAtlasPages[cell.page];
  // The quad takes in the cell's 2-texel margin, which gives the outline room. At size 28, column
  // 2 runs from 64 to 96, so u goes from 0.25 to 0.375.
  const float x0 = static_cast<float>(cell.column * (p.cellWidth + 4));
  const float y0 = static_cast<float>(cell.row * (p.cellHeight + 4));
  const float x1 = x0 + static_cast<float>(p.cellWidth + 4), y1 = y0 + static_cast<float>(p.cellHeight + 4);
  const float k = 1.0f / static_cast<float>(kAtlasPageSize);
  s->u[0] = s->u[2] = x0 * k;
  s->u[1] = s->u[3] = x1 * k;
  s->v[0] = s->v[1] = y0 * k;
  s->v[2] = s->v[3] = y1 * k;
  // The rectangle is widened by the same margin: 32 pixels show 32 texels when size and atlasSize
  // agree.
  s->rect[0] = -2;
  s->rect[1] = -2;
  s->rect[2] = s->cellWidth + 2;
  s->rect[3] = s->cellHeight + 2;
  return s;
}

void GlyphSprite3D_Free(GLYPHSPRITE* sprite) {
  if (!sprite) return;
  // The key must be the one the cell was taken with, so code, fontType and atlasSize may not
  // change during a sprite's life. The table is not cleared here; a sprite in it has to go through
  // GlyphSprite_Destroy or GlyphSprites_FreeAll.
  GlyphAtlas_ReleaseCell(sprite->atlasSize, IsWide(sprite->code), sprite->fontType, sprite->code);
  delete sprite;
}

GLYPHSPRITE* GlyphSprite_Create(uint16_t code, const uint32_t colors[4], const uint32_t outlineColors[4],
                                const FONTDC* dc, int32_t size, uint32_t fontType, int32_t layer) {
  if (!TextSys_IsStarted() || !GlyphAtlas_IsStarted()) return nullptr;
  int32_t slot = -1;
  // A slot is looked for first, so a full table fails before any atlas reference is taken.
  for (int32_t i = 0; i < kGlyphSpriteSlots; ++i)
    if (!g_table[i]) {
      slot = i;
      break;
    }
  if (slot < 0) return nullptr;
  GLYPHSPRITE* s = GlyphSprite3D_Create(code, colors, outlineColors, dc, size, fontType, layer);
  if (s) g_table[slot] = s;
  return s;
}

void GlyphSprite_Destroy(GLYPHSPRITE* sprite) {
  if (!sprite) return;
  // A pointer that is not in the table is ignored without being read. A marked sprite stays valid
  // and keeps its slot until the next flush.
  for (GLYPHSPRITE* s : g_table)
    if (s == sprite) {
      s->frameFlags |= kGlyphDeleted;
      return;
    }
}

// Afterwards live and non-live draws select the same sprites. Pointers to sprites marked as
// deleted are dead from here on.
void GlyphSprites_FlushDeleted() {
  for (GLYPHSPRITE*& s : g_table) {
    if (!s) continue;
    if (s->frameFlags & kGlyphDeleted) {
      GlyphSprite3D_Free(s);
      s = nullptr;
    } else {
      s->frameFlags &= ~kGlyphCreatedThisFrame;
    }
  }
}

// Frees at once, marked or not, so holders of sprite pointers must drop them first.
void GlyphSprites_FreeAll() {
  for (GLYPHSPRITE*& s : g_table) {
    GlyphSprite3D_Free(s);
    s = nullptr;
  }
}

GLYPHSPRITE* GlyphSprites_Slot(int32_t i) { return i >= 0 && i < kGlyphSpriteSlots ? g_table[i] : nullptr; }

// ---- placing and colours ----------------------------------------------------------------

namespace {
// Positions far off screen are held there rather than wrapping around.
int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); }
}  // namespace

// The rectangle includes the margin: x 100 and y 50 with a 28 cell give 98, 48, 130, 80. Sums are
// made in 64 bits, so extreme positions cannot overflow before they are held.
void GlyphSprite3D_SetPosition(GLYPHSPRITE* s, int32_t x, int32_t y) {
  if (!s) return;
  s->rect[0] = Held(int64_t{x} - 2);
  s->rect[1] = Held(int64_t{y} - 2);
  s->rect[2] = Held(int64_t{x} + s->cellWidth + 2);
  s->rect[3] = Held(int64_t{y} + s->cellHeight + 2);
}

void GlyphSprite3D_Move(GLYPHSPRITE* s, int32_t dx, int32_t dy) {
  if (!s) return;
  s->rect[0] = Held(int64_t{s->rect[0]} + dx);
  s->rect[1] = Held(int64_t{s->rect[1]} + dy);
  s->rect[2] = Held(int64_t{s->rect[2]} + dx);
  s->rect[3] = Held(int64_t{s->rect[3]} + dy);
}

void GlyphSprite_SetPosition(GLYPHSPRITE* s, int32_t x, int32_t y) { GlyphSprite3D_SetPosition(s, x, y); }
void GlyphSprite_Move(GLYPHSPRITE* s, int32_t dx, int32_t dy) { GlyphSprite3D_Move(s, dx, dy); }

// Adds back the 2-pixel margin, so it returns what was set unless the position was held at the
// limit.
void GlyphSprite_GetPosition(const GLYPHSPRITE* s, int32_t* x, int32_t* y) {
  if (!s) return;
  if (x) *x = s->rect[0] + 2;
  if (y) *y = s->rect[1] + 2;
}

void GlyphSprite_SetColors(GLYPHSPRITE* s, const uint32_t colors[4]) {
  if (s && colors) std::memcpy(s->colors, colors, sizeof s->colors);
}

void GlyphSprite_GetColors(const GLYPHSPRITE* s, uint32_t colors[4]) {
  if (s && colors) std::memcpy(colors, s->colors, sizeof s->colors);
}

void GlyphSprite_SetFlags(GLYPHSPRITE* s, bool on, int32_t bits) {
  if (!s) return;
  if (on)
    s->state |= bits;
  else
    s->state &= ~bits;
}

void GlyphSprite_SetAlpha(GLYPHSPRITE* s, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  if (!s) return;
  // Arguments follow the corner order, a for the top left to d for the bottom right. Without the
  // cap, 300 would spill into the neighbouring corner's byte.
  auto clamp = [](uint32_t x) { return x > 255 ? 255u : x; };
  s->alpha = clamp(a) << 24 | clamp(b) << 16 | clamp(c) << 8 | clamp(d);
}

// ---- drawing ----------------------------------------------------------------------------

void GlyphSprite3D_DrawOutlined(const GLYPHSPRITE* s, bool map) {
  if (!s) return;
  // The offsets are divided by the page size to become texture coordinates. Four diagonal and four
  // straight shifts surround the glyph, in two draws because a vertex carries four coordinate
  // pairs. The page must already be bound to all four stages.
  const float d = s->innerOffset / 256.0f, D = s->outerOffset / 256.0f;
  const float diagonal[4][2] = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
  const float axes[4][2] = {{D, 0.0f}, {-D, 0.0f}, {0.0f, D}, {0.0f, -D}};
  DrawQuad4(s, map, diagonal);
  DrawQuad4(s, map, axes);
}

void GlyphSprite3D_Draw(const GLYPHSPRITE* s, bool map) {
  if (s) DrawQuad1(s, map, s->colors);
}

void GlyphSprite3D_BindPage(const GLYPHSPRITE* s, bool outline) {
  if (!s || s->page < 0 || !GlyphAtlas_IsStarted()) return;
  // The upload comes before binding, so a glyph drawn into its page since the last upload is in
  // the texture.
  GlyphAtlas_UploadChanged();
  if (outline) BindOutlineStages(PageTexture(s));
  else GfxDevice_SetStageTexture(PageTexture(s));
}

void GlyphSprites3D_DrawLayer(int32_t layer, bool live, bool map) {
  if (!GlyphAtlas_IsStarted() || !RendererIsDirect3D() || !GfxDevice.device) return;
  GlyphAtlas_UploadChanged();
  // Plain mode ignores the sprite's colours and has no outline; the corner alpha still applies.
  if (ExternalConfig & kPlainGlyphs) {
    static const uint32_t kWhite[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    GfxDevice_SetDrawMode(GLYPH_DRAWMODE_PLAIN);
    for (const GLYPHSPRITE* s : g_table) {
      if (!Selected(s, layer, live)) continue;
      GfxDevice_SetStageTexture(PageTexture(s));
      DrawQuad1(s, map, kWhite);
    }
    return;
  }
  // An empty layer returns before the draw mode or any texture is touched.
  bool any = false;
  for (const GLYPHSPRITE* s : g_table)
    if (Selected(s, layer, live)) {
      any = true;
      break;
    }
  if (!any) return;
  GfxDevice_SetDrawMode(GLYPH_DRAWMODE_OUTLINE);
  const ATLASPAGE* bound = nullptr;
  for (const GLYPHSPRITE* s : g_table) {
    if (!Selected(s, layer, live)) continue;
    const ATLASPAGE* page = &GlyphAtlasPages[s->page];
    // Neighbouring sprites in the table often share a page, so the four stages are bound again
    // only when it changes.
    if (page != bound) {
      BindOutlineStages(page->texture);
      bound = page;
    }
    GlyphSprite3D_DrawOutlined(s, map);
  }
  // The extra stages are released before the body pass, which uses only the first one.
  for (uint32_t stage = 1; stage < 4; ++stage) GfxCall_SetTexture(stage, nullptr);
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_SetDrawMode(GLYPH_DRAWMODE_BODY);
  // Bodies wait until every outline of the layer is down; drawn sprite by sprite, an outline could
  // cover the body of the glyph next to it.
  for (const GLYPHSPRITE* s : g_table) {
    if (!Selected(s, layer, live)) continue;
    GfxDevice_SetStageTexture(PageTexture(s));
    GlyphSprite3D_Draw(s, map);
  }
}
