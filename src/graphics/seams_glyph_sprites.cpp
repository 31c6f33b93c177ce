// Stand-ins until glyph sprites exist: there is nothing to free.
#include "text/glyph_sprites.h"

void GlyphSprites_FlushDeleted() {}
void GlyphSprites3D_DrawLayer(int32_t, bool, bool) {}
