// Stand-ins for the text boxes until they exist: nothing reveals. Each reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "text/text_box.h"
#include "text/text_system.h"

void TextBoxes_FinishReveals() { Seam_Call("TextBoxes_FinishReveals"); }
bool TextBoxes_AnyRevealing() { return Seam_Call("TextBoxes_AnyRevealing", {}, 0) != 0; }

void TextSys_Init() { Seam_Call("TextSys_Init"); }
void TextSys_Shutdown() { Seam_Call("TextSys_Shutdown"); }
