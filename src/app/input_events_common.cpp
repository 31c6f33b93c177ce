// Steps shared by the mouse and key handlers, and entering script offsets from input.
#include "app/input.h"
#include "vm/input_events.h"
#include "app/input_events_internal.h"
#include "script/interpreter.h"
#include "graphics/movie.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

INPUTPENDING InputPending = {};

void Input_ResetPending() { InputPending = INPUTPENDING{}; }

int32_t Input_EnterBinding(uint32_t offset) {
  // Offsets come from the script, saved games and widgets: one outside the code would send the
  // interpreter outside the image.
  if (!Script_CodeAt(offset)) return 0;
  return Script_EnterHandler(offset) ? 1 : -1;
}

int32_t InputInt_EnterSlot(int32_t slot) {
  const uint32_t offset = InputEvents_Get(InterpreterState.level, slot);
  if (offset == 0) return 0;
  // A bound slot takes the event even when its offset is refused.
  return Input_EnterBinding(offset) < 0 ? -1 : 1;
}

bool InputInt_ContinueAt(uint32_t offset) {
  const uint8_t* target = Script_CodeAt(offset);
  if (!target) return false;
  InterpreterState.ip = target;
  InterpreterState.waitState = kWaitRun;
  return true;
}

bool InputInt_StopMovie() {
  if (InterpreterState.waitState != kWaitMovie) return false;
  Movie_StopFullScreen();
  InterpreterState.waitState = kWaitRun;
  return true;
}

bool InputInt_ToggleAuto() {
  if (ReadControl & kReadAuto) {
    ReadCtl_Auto(5, 0);
    return false;
  }
  ReadCtl_Auto(static_cast<int32_t>(kReadModeAuto), 0);
  return true;
}

bool InputInt_SkipMode(uint32_t code, uint32_t mask) {
  if (ReadControl & mask) {
    ReadCtl_Skip(5, 0);
    return false;
  }
  ReadCtl_Skip(static_cast<int32_t>(code), 0);
  return true;
}

bool InputInt_BacklogOpen() { return BacklogView.open != 0; }

void InputInt_CloseBacklog() {
  if (InputInt_BacklogOpen()) Backlog_CloseView();
}

void InputInt_LayoutBacklog() {
  if (BacklogView.scrollBar) Backlog_LayoutView(BacklogView.scrollBar->Value(), BacklogView.view);
}

CScrollBar* InputInt_ScrollBar(int32_t id) {
  return id >= 0 && id < kScrollBarSlots ? ScrollBars[id] : nullptr;
}

CScrollBar* InputInt_KeyScrollBar() {
  for (CScrollBar* bar : ScrollBars)
    if (bar && bar->TakesKeys()) return bar;
  return nullptr;
}
