// The program's two dialogs: the version dialog and the name-entry dialog. Both are modal
// over the main window, laid out and drawn by the layer. Headless, they are recorded
// (platform/msgbox.h, PlatHeadless_Boxes) and answered by the test.
#pragma once

#include <string>

// The version dialog: the program's name and versions, closed with OK, Enter, Esc or the
// close box.
void PlatDialog_ShowVersion();

// The name-entry dialog: a prompt, a field of at most 30 characters, OK and Cancel.
// Returns 1 for OK (the field's text, Shift-JIS, in *nameSjis), 0 for Cancel, Esc or the
// close box, -1 when the dialog cannot be shown.
int PlatDialog_RunNameEntry(std::string* nameSjis);
inline constexpr int PLAT_NAME_ENTRY_LIMIT = 30;

// ---- headless backend: the test's side -------------------------------------------------
// The next name-entry dialog returns result and, for 1, gives nameSjis. Without a queued
// answer the dialog returns 0 (cancelled).
void PlatHeadless_QueueNameAnswer(int result, const std::string& nameSjis);
