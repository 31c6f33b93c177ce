// Stand-ins for the text boxes in saved games and for the printing calls until the text boxes
// exist: the block is empty and nothing prints. Each reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "text/text_box.h"
#include "text/text_system.h"

int32_t DisplaySettings[32] = {};

void CTextBox::SetCursor(CTextBox* box, int32_t column, int32_t row) {
  Seam_Call("CTextBox::SetCursor", {Seam_Ptr(box), column, row});
}
int32_t CTextBox::Print(CTextBox* box, const char* text, bool finish) {
  return static_cast<int32_t>(Seam_Call("CTextBox::Print", {Seam_Ptr(box), Seam_Ptr(text), finish}, 0));
}
int32_t CTextBox::PrintNumber(CTextBox* box, int32_t value, bool fullWidth) {
  return static_cast<int32_t>(Seam_Call("CTextBox::PrintNumber", {Seam_Ptr(box), value, fullWidth}, 0));
}
int32_t CTextBox::PrintNumberWidth(CTextBox* box, int32_t value, int32_t digits, bool fullWidth) {
  return static_cast<int32_t>(Seam_Call("CTextBox::PrintNumberWidth", {Seam_Ptr(box), value, digits, fullWidth}, 0));
}

uint32_t TextBoxes_Serialize(uint8_t*) { return 0; }
int32_t TextBoxes_Restore(const uint8_t* data, uint32_t size) {
  return static_cast<int32_t>(Seam_Call("TextBoxes_Restore", {Seam_Ptr(data), size}, 1));
}
void TextBoxes_UnregisterAll() { Seam_Call("TextBoxes_UnregisterAll"); }
bool Font_SetDefault(uint32_t fontType, int32_t size) {
  return Seam_Call("Font_SetDefault", {fontType, size}, 1) != 0;
}
