// Text boxes as the frame loop sees them. Stand-in bodies: text/seams_text.cpp.
#pragma once

#include <cstdint>

class CTextBox {
 public:
  // Shows (1) or hides (0) the box with its glyphs; 0 for a null box, else 1.
  static int32_t Show(CTextBox* box, int32_t show);
};

// The registered box with that id; null.
CTextBox* TextBoxes_Find(int32_t id);

// One reveal step of every text box (once per drawn frame).
void TextBoxes_UpdateReveals();
// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();
