// Text boxes as the frame loop and the motions see them. Stand-in bodies: text/seams_text.cpp.
#pragma once

#include <cstdint>

class CTextBox {
 public:
  // Shows (1) or hides (0) the box with its glyphs; 0 for a null box, else 1.
  static int32_t Show(CTextBox* box, int32_t show);
  // Adds delta to the box's alpha (glyphs show it clamped to 0-255); 0 for a null box, else 1.
  static int32_t AddAlpha(CTextBox* box, int32_t delta);
  // The box's unclamped alpha; 0 for a null box.
  static int32_t GetAlpha(const CTextBox* box);
  // Cursor to a cell (clamped to the grid); nothing for a null box.
  static void SetCursor(CTextBox* box, int32_t column, int32_t row);
  // Prints Shift-JIS text with the box's escapes at the cursor; the characters printed.
  // finish: align and start a repeating reveal.
  static int32_t Print(CTextBox* box, const char* text, bool finish);
  // An integer with as many digits as needed; full-width digits with the flag.
  static int32_t PrintNumber(CTextBox* box, int32_t value, bool fullWidth);
  // Exactly digits digits with leading zeros.
  static int32_t PrintNumberWidth(CTextBox* box, int32_t value, int32_t digits, bool fullWidth);
};

// The registered box with that id; null.
CTextBox* TextBoxes_Find(int32_t id);

// One reveal step of every text box (once per drawn frame).
void TextBoxes_UpdateReveals();
// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();

// ---- saved games ----
// The text-box block of a save; without a buffer only its size.
uint32_t TextBoxes_Serialize(uint8_t* buffer);
// Recreates the boxes of a block; 0 when they cannot be recreated.
int32_t TextBoxes_Restore(const uint8_t* data, uint32_t size);
// Removes every text box.
void TextBoxes_UnregisterAll();
