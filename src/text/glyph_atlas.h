// The glyph atlas: sixteen 256 x 256 pages, each cut into equal cells for one glyph size and
// width class. A cell holds one character of one font at one size as white pixels with the
// glyph's coverage as alpha; sprites showing the same character share it by reference, and a
// released cell keeps its pixels until it is reused, so a character comes back without being
// drawn again. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"

struct FONTDC;

inline constexpr int32_t kAtlasPages = 16;
inline constexpr int32_t kAtlasPageSize = 256;
// A page must fit at least one cell of (size + 6) pixels.
inline constexpr int32_t kAtlasMaxCellSize = 250;

enum : int32_t { ATLASPAGE_FREE = 0, ATLASPAGE_USED = 1, ATLASPAGE_CHANGED = 2 };

struct ATLASCELL {
  int32_t references = 0;
  uint16_t code = 0;  // 0: never used
  uint32_t fontType = 0;
};

struct ATLASPAGE {
  int32_t state = ATLASPAGE_FREE;
  int32_t cellCount = 0;
  bool doubleByte = false;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t references = 0;
  std::vector<uint32_t> pixels;  // 256 x 256, 0xAARRGGBB; empty until the page is first set up
  std::vector<ATLASCELL> cells;
  GpuTexturePtr texture;
};

// Where a taken cell is: its page and column and row.
struct ATLASCELLREF {
  int32_t page = -1;
  int32_t column = 0;
  int32_t row = 0;
};

extern ATLASPAGE GlyphAtlasPages[kAtlasPages];

// Starts the atlas (stopping a running one first): empties the sprite table, clears the
// pages and makes their textures. False when the renderer is not the Direct3D one.
bool GlyphAtlas_Init();
bool GlyphAtlas_IsStarted();
// Releases the page textures.
void GlyphAtlas_ReleaseTextures();
// Makes every page texture again (pages in use are marked for re-upload). False when one
// cannot be made.
bool GlyphAtlas_RecreateTextures();
// Frees every glyph sprite of the table, the default font and the atlas pages (graphics
// shutdown and text-system shutdown; a second call does nothing).
void GlyphAtlas_Shutdown();

// Takes a cell for (size, width class, font type, code): a cell already holding it (no
// drawing), else a never-used or released cell, else a page (re)initialised for this size.
// A new glyph is drawn into it: from the bitmap font when bitmap is given (copied clipped to
// the cell; null bitmapFont leaves it transparent), else rasterised through dc.
struct ATLASGLYPHSOURCE {
  bool fromBitmapFont = false;
  const uint8_t* bitmap = nullptr;  // bitmap-font glyph, or null for an empty cell
  int32_t bitmapWidth = 0;
  int32_t bitmapHeight = 0;
  const FONTDC* dc = nullptr;       // rasterised glyphs
};
bool GlyphAtlas_TakeCell(int32_t size, bool doubleByte, uint32_t fontType, uint16_t code,
                         const ATLASGLYPHSOURCE& source, ATLASCELLREF* out);
// Gives back one reference of the first matching cell.
void GlyphAtlas_ReleaseCell(int32_t size, bool doubleByte, uint32_t fontType, uint16_t code);
// Uploads every changed page through the staging texture.
void GlyphAtlas_UploadChanged();
