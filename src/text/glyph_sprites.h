// Glyph sprites as the frame passes use them. Stand-in bodies: graphics/seams_glyph_sprites.cpp.
#pragma once

// Frees the glyph sprites marked deleted (after every frame draw, sweep and snapshot).
void GlyphSprites_FlushDeleted();
