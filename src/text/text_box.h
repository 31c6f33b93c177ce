// Text boxes as the frame loop sees them. Stand-in bodies: text/seams_text.cpp.
#pragma once

// One reveal step of every text box (once per drawn frame).
void TextBoxes_UpdateReveals();
// Shows every revealing box complete at once.
void TextBoxes_FinishReveals();
// True while any registered box still reveals characters.
bool TextBoxes_AnyRevealing();
