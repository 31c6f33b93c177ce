// The program's two dialogs: the version dialog and the name-entry dialog. Both are modal
// over the main window, laid out and drawn by the layer. Headless, they are recorded
// (platform/msgbox.h, PlatHeadless_Boxes) and answered by the test.
#pragma once

#include <string>
#include <vector>

// The version dialog: the program's name and versions, closed with OK, Enter, Esc or the
// close box.
void PlatDialog_ShowVersion();

// The name-entry dialog: a prompt, a field of at most 30 characters, OK and Cancel.
// Returns 1 for OK (the field's text, Shift-JIS, in *nameSjis), 0 for Cancel, Esc or the
// close box, -1 when the dialog cannot be shown.
int PlatDialog_RunNameEntry(std::string* nameSjis);
inline constexpr int PLAT_NAME_ENTRY_LIMIT = 30;

// The save-file dialog: a title, a file-name field that starts with initialPathSjis, the file
// types offered (the first one selected), OK and Cancel. A name without an extension gets
// defaultExt; with confirmOverwrite an existing file is only taken after a Yes to the question
// (No returns to the dialog). Returns 1 with the path in *pathSjis, 0 for Cancel, Esc or the
// close box, -1 when the dialog cannot be shown. Texts are Shift-JIS.
struct PLATFILETYPE {
  std::string nameSjis;     // what the list shows
  std::string patternSjis;  // e.g. "*.bmp"
};
struct PLATSAVEFILEDESC {
  std::string titleSjis;
  std::vector<PLATFILETYPE> types;
  std::string defaultExt;  // without the dot
  bool confirmOverwrite = false;
  std::string initialPathSjis;
};
int PlatDialog_RunSaveFile(const PLATSAVEFILEDESC& desc, std::string* pathSjis);

// ---- headless backend: the test's side -------------------------------------------------
// The next name-entry dialog returns result and, for 1, gives nameSjis. Without a queued
// answer the dialog returns 0 (cancelled).
void PlatHeadless_QueueNameAnswer(int result, const std::string& nameSjis);
// The next save-file dialog returns result and, for 1, the path typed (before the default
// extension and the overwrite question). Without a queued answer it returns 0 (cancelled).
void PlatHeadless_QueueSaveFileAnswer(int result, const std::string& pathSjis);
