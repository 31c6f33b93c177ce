// Key handlers: the Ctrl poll, Esc, Space, the navigation keys (recorded, processed once per
// pass) and every other key through the key layers.
#include "app/input.h"
#include "vm/input_events.h"
#include "app/input_events_internal.h"
#include "app/app_shell.h"
#include "minigame/minigame.h"
#include "platform/input.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/key_layers.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

namespace {

INTERPRETERSTATE& S() { return InterpreterState; }

bool IsArrow(int32_t key) { return key >= PLAT_VK_LEFT && key <= PLAT_VK_DOWN; }

int32_t NavigationSlot(int32_t key) { return InputEvents_SlotOf(PLAT_WM_KEYUP, static_cast<uintptr_t>(key), 0); }

// While the backlog view is open its scroll bar takes the navigation keys.
void StepBacklog(int32_t key) {
  if (CScrollBar* bar = BacklogView.scrollBar) Backlog_LayoutView(bar->OnKey(key), BacklogView.view);
}

void KeyToScrollBar(CScrollBar* bar, int32_t key) {
  bar->OnKey(key);
  bar->ApplyValue();
}

int32_t ProcessArrow(int32_t key) {
  if (MiniGame_Key(key)) return 0;
  const int32_t r = InputInt_EnterSlot(NavigationSlot(key));
  if (r != 0) return r < 0 ? -1 : 0;
  if (InputInt_BacklogOpen()) {
    StepBacklog(key);
    return 0;
  }
  if (ChoiceList && S().level == 0) {
    ChoiceList->OnKey(key);
    return 0;
  }
  if (CScrollBar* bar = InputInt_KeyScrollBar()) {
    KeyToScrollBar(bar, key);
    return 0;
  }
  for (CButton* group : ButtonGroups) {
    if (group && group->IsShown() && group->OwnerLevel() == S().level) {
      group->OnKey(key, nullptr);
      break;
    }
  }
  return 0;
}

int32_t ProcessPageKey(int32_t key) {
  const int32_t r = InputInt_EnterSlot(NavigationSlot(key));
  if (r != 0) return r < 0 ? -1 : 0;
  if (InputInt_BacklogOpen()) {
    StepBacklog(key);
    return 0;
  }
  const int32_t mapped = KeyLayers_Dispatch(key, S().level);
  if (mapped != -1) return Input_EnterBinding(static_cast<uint32_t>(mapped)) < 0 ? -1 : 0;
  if (CScrollBar* bar = InputInt_KeyScrollBar()) KeyToScrollBar(bar, key);
  return 0;
}

}  // namespace

int32_t Input_PollCtrlKey() {
  if (AppActive && PlatInput_IsKeyDown(PLAT_VK_CONTROL))
    ReadControl |= kReadCtrlHeld;
  else
    ReadControl &= ~kReadCtrlHeld;
  return 0;
}

int32_t Input_OnNavigationKey(int32_t key) {
  if (S().waitState == kWaitMovie) return 0;
  InputPending.navigationKey = key;
  InputPending.key = true;
  return 0;
}

int32_t Input_ProcessNavigationKey() {
  if (!InputPending.key) return 0;
  const int32_t key = InputPending.navigationKey;
  // Cleared before the key runs, so that a key that cannot be entered is dropped, not retried.
  InputPending.key = false;
  return IsArrow(key) ? ProcessArrow(key) : ProcessPageKey(key);
}

int32_t Input_OnEscape() {
  // Only a handler that runs takes the key; otherwise the window asks whether to quit.
  const uint32_t offset = InputEvents_Get(S().level, kEventEscape);
  return offset != 0 && Input_EnterBinding(offset) > 0 ? 1 : 0;
}

int32_t Input_OnSpace() {
  if (InputInt_StopMovie()) return 0;
  if (MiniGame_Decide(0)) return 0;
  const int32_t r = InputInt_EnterSlot(kEventSpace);
  if (r != 0) return r < 0 ? -1 : 0;
  return Input_OnKeyDown(PLAT_VK_SPACE);
}

int32_t Input_OnKeyDown(int32_t key) {
  if (S().waitState == kWaitMovie) return 0;
  const int32_t r = KeyLayers_Dispatch(key, S().level);
  const uint32_t code = static_cast<uint32_t>(r);
  if (r == -1) return 0;
  if (r == -2) return 1;
  if (code >= kReadModeSkipFirst && code <= kReadModeSkipLast) {
    InputInt_SkipMode(code, 0x03);
    return 1;
  }
  if (code == kReadModeAuto) {
    InputInt_ToggleAuto();
    return 1;
  }
  // The backlog is left only for an offset that can be entered.
  if (!Script_CodeAt(code)) return 1;
  InputInt_CloseBacklog();
  return Input_EnterBinding(code) < 0 ? -1 : 1;
}
