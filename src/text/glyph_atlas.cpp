// The atlas pages: their cells, textures and uploads.
#include "text/glyph_atlas.h"

#include <algorithm>
#include <vector>

#include "text/text_system.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "text/font.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"

// Shares glyph drawings between sprites by packing them into sixteen pages held both as pixels in
// memory and as textures. GlyphAtlas_TakeCell finds or draws a glyph and counts a reference;
// GlyphAtlas_ReleaseCell gives it back under the same key. Drawing touches only the memory pixels
// and marks the page changed, so GlyphAtlas_UploadChanged has to run before the page is drawn
// from. A page's reference count is the sum of its cells' counts, and only a page at zero may be
// cut up for another size.
ATLASPAGE GlyphAtlasPages[kAtlasPages];

namespace {

bool g_started = false;

bool RendererIsDirect3D() { return (RendererMode & ~kRendererFullScreen) == kRendererDirect3D; }

// Sets a page up for one size and width class. Callers have refused sizes above
// kAtlasMaxCellSize, so the page has at least one cell.
void SetUpPage(ATLASPAGE& p, int32_t size, bool doubleByte) {
  p.doubleByte = doubleByte;
  p.cellHeight = size;
  p.cellWidth = doubleByte ? size : (size + 1) / 2;
  // Cells lie size + 4 apart, but the count divides by size + 6, which leaves slack at the page
  // edge. Size 28 gives 256 / 34 = 7 columns and rows, 49 cells; its narrow cells are 14 wide, so
  // 256 / 20 = 12 columns.
  p.columns = kAtlasPageSize / (p.cellWidth + 6);
  p.rows = kAtlasPageSize / (p.cellHeight + 6);
  p.cellCount = p.columns * p.rows;
  p.cells.assign(static_cast<size_t>(p.cellCount), ATLASCELL{});
  p.pixels.assign(static_cast<size_t>(kAtlasPageSize) * kAtlasPageSize, 0u);
  p.references = 0;
  p.state = ATLASPAGE_USED;
}

// Writes the glyph into the cell's pixels: white with the coverage as alpha.
void DrawCell(ATLASPAGE& p, int32_t column, int32_t row, uint16_t code, const ATLASGLYPHSOURCE& src) {
  const int32_t w = p.cellWidth, h = p.cellHeight;
  // The 2 pixels skipped on each side stay transparent, so sampling slightly outside a glyph does
  // not pick up its neighbour. At size 28, column 2 starts at 2 * 32 + 2 = 66.
  const int32_t x0 = column * (w + 4) + 2, y0 = row * (h + 4) + 2;
  std::vector<uint8_t> cover(static_cast<size_t>(w) * h, 0);
  if (src.fromBitmapFont) {
    if (src.bitmap) {
      // Copied clipped to the cell: a file's narrow width may exceed half its height.
      const int32_t cw = std::min(w, src.bitmapWidth), ch = std::min(h, src.bitmapHeight);
      for (int32_t y = 0; y < ch; ++y)
        for (int32_t x = 0; x < cw; ++x)
          cover[static_cast<size_t>(y) * w + x] = src.bitmap[static_cast<size_t>(y) * src.bitmapWidth + x];
    }
  } else {
    Font_RasterizeGlyph(p.doubleByte, h, w, code, cover.data(), src.dc);
  }
  // The whole cell is written, empty pixels too, which wipes the glyph a reused cell held before.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.pixels[static_cast<size_t>(y0 + y) * kAtlasPageSize + x0 + x] =
          (uint32_t{cover[static_cast<size_t>(y) * w + x]} << 24) | 0xFFFFFFu;
}

void Claim(ATLASPAGE& p, int32_t i, uint16_t code, uint32_t fontType, const ATLASGLYPHSOURCE& src) {
  ATLASCELL& c = p.cells[static_cast<size_t>(i)];
  // Set to 1 rather than raised: a claimed cell is never used or has no references left, so adding
  // one to the page keeps its sum right.
  c.references = 1;
  c.code = code;
  c.fontType = fontType;
  p.references += 1;
  p.state = ATLASPAGE_CHANGED;
  DrawCell(p, i % p.columns, i / p.columns, code, src);
}

}  // namespace

bool GlyphAtlas_IsStarted() { return g_started; }

bool GlyphAtlas_Init() {
  if (!RendererIsDirect3D()) return false;
  TextSys_ConnectGraphics();
  if (g_started) GlyphAtlas_Shutdown();
  GlyphSprites_FreeAll();
  // A free page gets its cleared pixels when it is first set up for a size; until then only
  // its texture exists.
  for (ATLASPAGE& p : GlyphAtlasPages) {
    p = ATLASPAGE{};
    // A texture that cannot be made does not fail the start; its page is passed over by uploads
    // while it has none.
    p.texture = GfxDevice_CreateSquareTexture(kAtlasPageSize, true);
  }
  g_started = true;
  return true;
}

void GlyphAtlas_Shutdown() {
  if (!g_started) return;
  // The boxes own glyphs of the table: they go first, so none keeps a freed sprite.
  TextBoxes_UnregisterAll();
  // Freeing sprites returns their cells, so it comes before the pages are reset.
  GlyphSprites_FreeAll();
  Font_FreeDefault();
  for (ATLASPAGE& p : GlyphAtlasPages) p = ATLASPAGE{};
  g_started = false;
}

void GlyphAtlas_ReleaseTextures() {
  // The pixels in memory stay, so glyphs need no redrawing once the textures are made again.
  for (ATLASPAGE& p : GlyphAtlasPages) p.texture.reset();
}

bool GlyphAtlas_RecreateTextures() {
  if (!g_started) return true;
  bool ok = true;
  for (ATLASPAGE& p : GlyphAtlasPages) {
    p.texture = GfxDevice_CreateSquareTexture(kAtlasPageSize, true);
    if (!p.texture) ok = false;
    // A new texture has none of the page's glyphs; marking the page changed makes the next upload
    // send them all.
    if (p.state != ATLASPAGE_FREE) p.state = ATLASPAGE_CHANGED;
  }
  return ok;
}

bool GlyphAtlas_TakeCell(int32_t size, bool doubleByte, uint32_t fontType, uint16_t code,
                         const ATLASGLYPHSOURCE& source, ATLASCELLREF* out) {
  if (!g_started || size <= 0 || size > kAtlasMaxCellSize) return false;
  int32_t freePage = -1, freeCell = -1;  // never used
  int32_t oldPage = -1, oldCell = -1;    // released, still holding a glyph
  // All pages of this size and class are searched before anything is claimed, because the glyph
  // may sit behind a free cell. That keeps one cell per glyph, and a released cell found here is
  // simply taken up again.
  for (int32_t pi = 0; pi < kAtlasPages; ++pi) {
    ATLASPAGE& p = GlyphAtlasPages[pi];
    if (p.state == ATLASPAGE_FREE || p.doubleByte != doubleByte || p.cellHeight != size) continue;
    for (int32_t i = 0; i < p.cellCount; ++i) {
      ATLASCELL& c = p.cells[static_cast<size_t>(i)];
      if (c.code == code && c.fontType == fontType && c.code != 0) {
        c.references += 1;
        p.references += 1;
        *out = ATLASCELLREF{pi, i % p.columns, i / p.columns};
        return true;
      }
      if (c.code == 0) {
        if (freePage < 0) freePage = pi, freeCell = i;
      } else if (c.references < 1 && oldPage < 0) {
        oldPage = pi, oldCell = i;
      }
    }
  }
  // Never-used cells go first, so released glyphs stay available for as long as possible.
  int32_t pi = freePage >= 0 ? freePage : oldPage;
  int32_t ci = freePage >= 0 ? freeCell : oldCell;
  if (pi < 0) {
    for (int32_t i = 0; i < kAtlasPages && pi < 0; ++i)
      if (GlyphAtlasPages[i].state == ATLASPAGE_FREE) pi = i;
    // Reached only for a page of another size or class, since an unreferenced page of this one
    // would have offered a cell. Setting it up discards every glyph it kept.
    for (int32_t i = 0; i < kAtlasPages && pi < 0; ++i)
      if (GlyphAtlasPages[i].references == 0) pi = i;
    // Every page is still referenced for other sizes or full for this one; out is left untouched.
    if (pi < 0) return false;
    SetUpPage(GlyphAtlasPages[pi], size, doubleByte);
    ci = 0;
  }
  ATLASPAGE& p = GlyphAtlasPages[pi];
  Claim(p, ci, code, fontType, source);
  *out = ATLASCELLREF{pi, ci % p.columns, ci / p.columns};
  return true;
}

// The size is the one the cell was taken with, which for bitmap fonts can differ from the size
// shown. Code and pixels stay, so a later take can find them.
void GlyphAtlas_ReleaseCell(int32_t size, bool doubleByte, uint32_t fontType, uint16_t code) {
  for (ATLASPAGE& p : GlyphAtlasPages) {
    if (p.references <= 0 || p.doubleByte != doubleByte || p.cellHeight != size) continue;
    for (ATLASCELL& c : p.cells)
      if (c.code == code && c.fontType == fontType && c.references != 0) {
        c.references -= 1;
        p.references -= 1;
        return;
      }
  }
}

void GlyphAtlas_UploadChanged() {
  for (ATLASPAGE& p : GlyphAtlasPages) {
    if (p.state != ATLASPAGE_CHANGED || !p.texture) continue;
    // The staging texture is shared, so each page is written and copied before the next. A page
    // that fails either step stays changed and is tried again on the next call.
    if (!GfxDevice_WriteStaging(p.pixels.data(), 0, 0, kAtlasPageSize, kAtlasPageSize, kAtlasPageSize * 4)) continue;
    if (GfxDevice_UpdateFromStaging(p.texture)) p.state = ATLASPAGE_USED;
  }
}
