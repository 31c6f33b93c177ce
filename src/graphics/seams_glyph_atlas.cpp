// Stand-ins until the glyph atlas exists: there are no pages.
#include "text/glyph_atlas.h"

void GlyphAtlas_ReleaseTextures() {}
bool GlyphAtlas_RecreateTextures() { return true; }
void GlyphAtlas_Shutdown() {}
