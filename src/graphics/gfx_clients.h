// What the rooms above graphics do inside its frame and its device's life, without graphics
// knowing them: the text room's glyph layers, reveals and atlas, the text boxes whose alpha a
// motion drives, the menu panels of the user interface, and the running mini-game's board.
// Each room fills its entries when it starts and leaves them set (each entry copes with being
// called while its room is stopped); graphics calls an entry only once it is set. Main thread only.
#pragma once

#include <cstdint>

class CTextBox;

struct GFXCLIENTS {
  // Text: the per-frame reveal, the two glyph layers between the scene's bands, deleted glyph
  // sprites released after a sweep, and the atlas's textures across a device reset and at the
  // end of graphics.
  void (*updateTextReveals)();
  void (*drawGlyphLayer)(int32_t layer, bool live, bool map);
  void (*flushDeletedGlyphs)();
  void (*releaseGlyphTextures)();
  bool (*recreateGlyphTextures)();
  void (*shutdownGlyphAtlas)();
  // Text boxes as the target of an alpha motion: the box's alpha, and a change of it.
  int32_t (*textBoxAlpha)(const CTextBox* box);
  void (*addTextBoxAlpha)(CTextBox* box, int32_t delta);
  // User interface: the message window's glyphs held back while an animation draws its text.
  void (*suspendMessageGlyphs)(bool on);
  // User interface: the menu panels' slide step and their drawing at the end of a frame.
  void (*stepMenuPanels)();
  void (*drawMenuPanels)();
  // Mini-games: the board drawn into its target before the scene, and shown in its band.
  void (*drawBoard)();
  void (*presentBoard)();
};
extern GFXCLIENTS GfxClients;

// Calls an entry that takes nothing and gives nothing, when it is set.
inline void GfxClients_Run(void (*entry)()) {
  if (entry) entry();
}
