// Text boxes as the frame loop and the motions see them. Stand-in bodies: text/seams_text.cpp.
#pragma once

#include <cstdint>

class CTextBox {
 public:
  // Shows (1) or hides (0) the box with its glyphs; 0 for a null box, else 1.
  static int32_t Show(CTextBox* box, int32_t show);
  // Adds delta to the box's alpha (glyphs show it clamped to 0-255); 0 for a null box, else 1.
  static int32_t AddAlpha(CTextBox* box, int32_t delta);
  // The box's text (Shift-JIS); null for a null box or a box without text.
  static const char* GetText(const CTextBox* box);
  // The box's unclamped alpha; 0 for a null box.
  static int32_t GetAlpha(const CTextBox* box);
};

// Suspends (true) or restores the glyph drawing and reveal of the message window's five name
// boxes and five message boxes while an animation draws the text itself.
void TextObjects_SetAttribute(bool on);

// The registered box with that id; null.
CTextBox* TextBoxes_Find(int32_t id);

// One reveal step of every text box (once per drawn frame).
void TextBoxes_UpdateReveals();
// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();
