// Start and stop of the text system.
#include "text/text_system.h"

#include "graphics/gfx_clients.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/image_buffer.h"
#include "text/font.h"
#include "text/font_data.h"
#include "text/glyph_atlas.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"

namespace {
bool g_started = false;

// What the image buffers' text job draws with, on the graphics worker: a font of its own per
// job, and the bitmap fonts, which are only read while lent.
const IMAGETEXTFONTS kImageTextFonts = {
    Sjis_IsDoubleByte,
    Font_Create,
    [](CPlatFont* font, uint32_t fontType, int32_t size, bool doubleByte, int32_t height, int32_t width,
       uint16_t code, uint8_t* cell) {
      const FONTDC dc{font, size, fontType};
      Font_RasterizeGlyph(doubleByte, height, width, code, cell, &dc);
    },
    FontData_Covers,
    FontData_FindGlyph,
};
}  // namespace

void TextSys_ConnectGraphics() {
  GfxClients.updateTextReveals = TextBoxes_UpdateReveals;
  GfxClients.drawGlyphLayer = GlyphSprites3D_DrawLayer;
  GfxClients.flushDeletedGlyphs = GlyphSprites_FlushDeleted;
  GfxClients.releaseGlyphTextures = GlyphAtlas_ReleaseTextures;
  GfxClients.recreateGlyphTextures = GlyphAtlas_RecreateTextures;
  GfxClients.shutdownGlyphAtlas = GlyphAtlas_Shutdown;
  GfxClients.textBoxAlpha = CTextBox::GetAlpha;
  GfxClients.addTextBoxAlpha = [](CTextBox* box, int32_t delta) { CTextBox::AddAlpha(box, delta); };
}

void TextSys_Init() {
  TextSys_ConnectGraphics();
  if (g_started) TextSys_Shutdown();
  TextBoxes_UnregisterAll();
  if ((RendererMode & ~kRendererFullScreen) == kRendererDirect3D) GlyphAtlas_Init();
  // A bitmap font that cannot be read stops the later numbers; the game goes on with fonts.
  FontData_LoadAll();
  ImageBuffer_SetTextFonts(&kImageTextFonts);
  g_started = true;
}

void TextSys_Shutdown() {
  // The boxes first: their glyphs belong to the atlas's table.
  TextBoxes_UnregisterAll();
  GlyphAtlas_Shutdown();
  Font_FreeDefault();
  // Taken back from the text job first: it may still be drawing on the graphics worker.
  ImageBuffer_SetTextFonts(nullptr);
  FontData_FreeAll();
  g_started = false;
}

int32_t DisplaySettings[32] = {};

bool TextSys_IsStarted() { return g_started; }
