// The glyph atlas's page textures around a device reset. Stand-in bodies:
// graphics/seams_glyph_atlas.cpp.
#pragma once

// Releases the page textures.
void GlyphAtlas_ReleaseTextures();
// Makes every page texture again (pages in use are marked for re-upload). False when one
// cannot be made.
bool GlyphAtlas_RecreateTextures();
// Frees every glyph sprite and the atlas pages (graphics shutdown).
void GlyphAtlas_Shutdown();
