// Message boxes. Modal: the call returns when the player has chosen a button. While a box
// owned by the main window is open, the window takes no input and its queued messages wait.
//
// Real backend: a box of the layer's own drawing (Japanese text needs a font the desktop's
// plain boxes may not have). Headless backend: every box is recorded and answered from the
// answers the test queued.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_msg.h"

// text and caption are Shift-JIS; type is PLAT_MB_OK, PLAT_MB_OKCANCEL or PLAT_MB_YESNO,
// with one PLAT_MB_ICON* kind. owned: the main window (when there is one) owns the box.
// Returns PLAT_IDOK, PLAT_IDCANCEL, PLAT_IDYES or PLAT_IDNO. Esc and the close box mean
// Cancel, or OK for a box with only OK; a Yes/No box has to be answered.
int PlatMsgBox_Show(const std::string& textSjis, const std::string& captionSjis, uint32_t type, bool owned = true);

// ---- headless backend: the test's side -------------------------------------------------
enum class PlatBoxKind { Message, Version, NameEntry, SaveFile };

struct PLATBOXRECORD {
  PlatBoxKind kind;
  std::string captionSjis;  // message boxes: as given
  std::string textSjis;
  uint32_t type;  // message boxes: buttons | icon
  bool owned;
  int answer;  // what the box returned
};

// Answers for the next boxes, in order. A box with no queued answer takes its first button
// (OK or Yes).
void PlatHeadless_QueueBoxAnswer(int answer);
const std::vector<PLATBOXRECORD>& PlatHeadless_Boxes();
void PlatHeadless_ClearBoxes();  // also forgets answers not used and the observer
// Called with each box (and dialog) as it is recorded, while it is up: a test sees the game as
// the player would then (null: none).
void PlatHeadless_SetBoxObserver(std::function<void(const PLATBOXRECORD&)> observer);
// For the dialogs: the next queued answer (or fallback), the next queued name-entry answer
// (false when none; see platform/dialog.h), and the record of a box shown.
int PlatHeadless_TakeBoxAnswer(int fallback);
bool PlatHeadless_TakeNameAnswer(int* result, std::string* nameSjis);
bool PlatHeadless_TakeSaveFileAnswer(int* result, std::string* pathSjis);
void PlatHeadless_RecordBox(const PLATBOXRECORD& record);
