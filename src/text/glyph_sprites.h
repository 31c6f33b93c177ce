// Glyph sprites as the frame passes use them. Stand-in bodies: graphics/seams_glyph_sprites.cpp.
#pragma once

#include <cstdint>

// Draws the glyph sprites of glyph layer 0 or 1: the current ones (live) or those of the frame
// last shown, screen-mapped or not.
void GlyphSprites3D_DrawLayer(int32_t layer, bool live, bool map);
// Frees the glyph sprites marked deleted (after every frame draw, sweep and snapshot).
void GlyphSprites_FlushDeleted();
