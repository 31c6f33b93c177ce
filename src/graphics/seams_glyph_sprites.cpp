// Stand-ins until glyph sprites exist: there is nothing to free.
#include "text/glyph_sprites.h"

void GlyphSprites_FlushDeleted() {}
