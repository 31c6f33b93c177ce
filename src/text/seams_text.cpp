// Stand-ins for the text boxes until they exist: nothing reveals. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "text/text_box.h"
#include "text/text_system.h"

// Each function passes its own name, and its arguments if it has any, to Seam_Call as integers,
// with pointers converted by Seam_Ptr. Where a result is wanted, the number that comes back is
// cast to the declared type. No box state is kept or read here.
void TextBoxes_UpdateReveals() { Seam_Call("TextBoxes_UpdateReveals"); }
void TextBoxes_FinishReveals() { Seam_Call("TextBoxes_FinishReveals"); }
bool TextBoxes_AnyRevealing() { return Seam_Call("TextBoxes_AnyRevealing", {}, 0) != 0; }

int32_t CTextBox::AddAlpha(CTextBox* box, int32_t delta) {
  return static_cast<int32_t>(Seam_Call("CTextBox::AddAlpha", {Seam_Ptr(box), delta}, box ? 1 : 0));
}
const char* CTextBox::GetText(const CTextBox* box) {
  return reinterpret_cast<const char*>(Seam_Call("CTextBox::GetText", {Seam_Ptr(box)}, 0));
}
int32_t CTextBox::GetAlpha(const CTextBox* box) {
  return static_cast<int32_t>(Seam_Call("CTextBox::GetAlpha", {Seam_Ptr(box)}, 0));
}
void TextObjects_SetAttribute(bool on) { Seam_Call("TextObjects_SetAttribute", {on ? 1 : 0}); }
CTextBox* TextBoxes_Find(int32_t id) {
  return reinterpret_cast<CTextBox*>(Seam_Call("TextBoxes_Find", {id}, 0));
}
int32_t CTextBox::Show(CTextBox* box, int32_t show) {
  return static_cast<int32_t>(Seam_Call("CTextBox::Show", {Seam_Ptr(box), show}, box ? 1 : 0));
}

void TextSys_Init() { Seam_Call("TextSys_Init"); }
void TextSys_Shutdown() { Seam_Call("TextSys_Shutdown"); }
