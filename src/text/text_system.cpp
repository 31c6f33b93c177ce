// Start and stop of the text system.
#include "text/text_system.h"

#include "text/font.h"
#include "text/font_data.h"
#include "text/glyph_atlas.h"

namespace {
bool g_started = false;
}  // namespace

void TextSys_Init() {
  GlyphAtlas_Init();
  // A bitmap font that cannot be read stops the later numbers; the game goes on with fonts.
  FontData_LoadAll();
  g_started = true;
}

void TextSys_Shutdown() {
  g_started = false;
  Font_FreeDefault();
  FontData_FreeAll();
  GlyphAtlas_Shutdown();
}

bool TextSys_IsStarted() { return g_started; }
