// Text boxes as the frame loop and the motions see them. Stand-in bodies: text/seams_text.cpp.
#pragma once

#include <cstdint>

struct CTextBox {
  // Adds delta to the box's alpha (glyphs show it clamped to 0-255); 0 for a null box, else 1.
  static int32_t AddAlpha(CTextBox* box, int32_t delta);
  // The box's unclamped alpha; 0 for a null box.
  static int32_t GetAlpha(const CTextBox* box);
};

// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();
