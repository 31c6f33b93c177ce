// Glyph sprites: one textured quad per character on screen, with four text colours, four
// outline colours and four alpha values, one per corner (top-left, top-right, bottom-left,
// bottom-right). The shared path keeps sprites in a table of 1024 that the scene draws at its
// two glyph layers; the direct path leaves them to their owner (the mini-game boards).
// Main thread only.
#pragma once

#include <cstdint>

struct FONTDC;

inline constexpr int32_t kGlyphSpriteSlots = 1024;
inline constexpr int32_t kGlyphSpriteVisible = 7;
// Hide bits of the state word, cleared by their owners.
inline constexpr int32_t kGlyphHiddenBox = 1;
inline constexpr int32_t kGlyphHiddenEffect = 2;
inline constexpr int32_t kGlyphHiddenChoice = 4;
inline constexpr uint32_t kGlyphCreatedThisFrame = 1;
inline constexpr uint32_t kGlyphDeleted = 2;

struct GLYPHSPRITE {
  int32_t state = 0;        // drawn only when exactly 7
  uint32_t frameFlags = 0;  // kGlyphCreatedThisFrame, kGlyphDeleted
  int32_t layer = 0;        // glyph layer 0 or 1
  uint32_t colors[4] = {};  // 0x00RRGGBB per corner
  uint32_t outlineColors[4] = {};
  uint16_t code = 0;
  int32_t rect[4] = {};     // left, top, right, bottom: 2 pixels beyond the cell on each side
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t atlasSize = 0;    // the size the cell is kept under in the atlas
  uint32_t fontType = 0;
  uint32_t alpha = 0xFFFFFFFFu;  // bytes: top-left, top-right, bottom-left, bottom-right
  float outerOffset = 0.0f;      // outline offsets in texels
  float innerOffset = 0.0f;
  int32_t page = -1;
  float u[4] = {};
  float v[4] = {};
};

// ---- shared path ------------------------------------------------------------------------
// A sprite in the first free slot; null when the text system or atlas is not started, the
// table is full, the size is above 256 or no cell is free. dc null: the default one.
GLYPHSPRITE* GlyphSprite_Create(uint16_t code, const uint32_t colors[4], const uint32_t outlineColors[4],
                                const FONTDC* dc, int32_t size, uint32_t fontType, int32_t layer);
// Marks a sprite of the table deleted; it is freed at the end of the frame.
void GlyphSprite_Destroy(GLYPHSPRITE* sprite);
void GlyphSprite_SetPosition(GLYPHSPRITE* sprite, int32_t x, int32_t y);
void GlyphSprite_Move(GLYPHSPRITE* sprite, int32_t dx, int32_t dy);
void GlyphSprite_GetPosition(const GLYPHSPRITE* sprite, int32_t* x, int32_t* y);
void GlyphSprite_SetColors(GLYPHSPRITE* sprite, const uint32_t colors[4]);
void GlyphSprite_GetColors(const GLYPHSPRITE* sprite, uint32_t colors[4]);
void GlyphSprite_SetFlags(GLYPHSPRITE* sprite, bool on, int32_t bits);
// Each value above 255 counts as 255.
void GlyphSprite_SetAlpha(GLYPHSPRITE* sprite, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// Frees the sprites marked deleted (after every frame draw, sweep and snapshot) and clears
// the created-this-frame flag of the others.
void GlyphSprites_FlushDeleted();
// Draws the sprites of glyph layer 0 or 1: live, those not deleted; otherwise those of the
// frame last shown (not created this frame, deleted ones included). map: screen mapping.
void GlyphSprites3D_DrawLayer(int32_t layer, bool live, bool map);
// Frees every sprite of the table (atlas shutdown).
void GlyphSprites_FreeAll();
// The table's slot (tests and the text boxes read it).
GLYPHSPRITE* GlyphSprites_Slot(int32_t i);

// ---- direct path ------------------------------------------------------------------------
GLYPHSPRITE* GlyphSprite3D_Create(uint16_t code, const uint32_t colors[4], const uint32_t outlineColors[4],
                                  const FONTDC* dc, int32_t size, uint32_t fontType, int32_t layer);
// Releases its cell and frees it at once.
void GlyphSprite3D_Free(GLYPHSPRITE* sprite);
void GlyphSprite3D_SetPosition(GLYPHSPRITE* sprite, int32_t x, int32_t y);
void GlyphSprite3D_Move(GLYPHSPRITE* sprite, int32_t dx, int32_t dy);
// The outline pass and the body pass of one sprite; the caller sets the draw modes
// (GLYPH_DRAWMODE_OUTLINE with the page on stages 0-3, then GLYPH_DRAWMODE_BODY).
void GlyphSprite3D_DrawOutlined(const GLYPHSPRITE* sprite, bool map);
void GlyphSprite3D_Draw(const GLYPHSPRITE* sprite, bool map);
// For callers that draw single sprites outside the layer draw (the mini-game board): uploads
// the changed atlas pages, then binds the sprite's page to stage 0, or to stages 0-3 for the
// outline pass.
void GlyphSprite3D_BindPage(const GLYPHSPRITE* sprite, bool outline);

inline constexpr uint32_t GLYPH_DRAWMODE_PLAIN = 0x00000000u;
inline constexpr uint32_t GLYPH_DRAWMODE_OUTLINE = 0x00358100u;
inline constexpr uint32_t GLYPH_DRAWMODE_BODY = 0x00020000u;
