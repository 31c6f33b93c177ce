// The file name of a board screenshot, chosen by the player in the save-file dialog.
#pragma once

#include <cstddef>
#include <cstdint>

// Clears out; offers the path chosen last in this run as the initial name; opens the dialog
// (its title, the bitmap and all-files types, "bmp" added to a bare name, a question before an
// existing file is replaced). 1 with the chosen path in out (NUL-terminated), 0 when cancelled,
// when the dialog cannot be shown, or when the path does not fit in size bytes. The owner is always the main window.
int32_t Screenshot_ChooseFileName(uintptr_t owner, char* out, size_t size);
// Forgets the remembered path (a new run starts without one).
void Screenshot_ForgetPath();
