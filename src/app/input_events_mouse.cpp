// Mouse handlers: moves (recorded, processed once per pass), buttons and the wheel.
#include <initializer_list>

#include "app/frame_dispatch.h"
#include "core/hit_area.h"
#include "app/input.h"
#include "vm/input_events.h"
#include "app/input_events_internal.h"
#include "graphics/mouse_cursor.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene.h"
#include "graphics/gfx_device.h"
#include "graphics/transition.h"
#include "minigame/minigame.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "core/sys_settings.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/menu_panel.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"
#include "ui/touch.h"
#include "ui/wait_end.h"

namespace {

constexpr uint32_t kBacklogVoiceButton = 0xFF010000u;  // a voice button of the backlog view
constexpr int32_t kScrollBarCloseAction = 0x800000;    // the backlog bar's close item
constexpr int32_t kAutoStopsOnDecide = 0x2000000;      // auto-mode word: a decided choice stops auto
// Release decisions a widget may give besides those of the hit areas: lay the open backlog out
// again, and a click taken with nothing more to do.
constexpr int32_t kDecideBacklogLayout = 5;
constexpr int32_t kDecideTaken = 6;

INTERPRETERSTATE& S() { return InterpreterState; }

void MapPoint(intptr_t lParam, int32_t* x, int32_t* y) {
  GfxDevice_MapMouseToGame(static_cast<uint32_t>(lParam), x, y);
}

// A scroll bar dragged or jumped: the backlog follows its own bar while the view is open;
// any other bar writes its value to its target.
void ApplyScrollBar(int32_t id) {
  CScrollBar* bar = InputInt_ScrollBar(id);
  if (!bar) return;
  if (InputInt_BacklogOpen())
    InputInt_LayoutBacklog();
  else
    bar->ApplyValue();
}

// Glyphs of the message window's name and message boxes go with the decided choice list.
void HideMessageBoxGlyphs() {
  for (const int32_t* ids : {MsgWinNameBoxIds, MsgWinMessageBoxIds})
    for (int i = 0; i < kMsgWinBoxes; ++i)
      if (ids[i] != -1) CTextBox::Show(TextBoxes_Find(ids[i]), 0);
}

void DecideChoice(int32_t target) {
  if (target == -1) {
    WaitEnd_StopModesPerSettings();
    return;
  }
  if (!ChoiceList || !InputInt_ContinueAt(static_cast<uint32_t>(target))) return;
  // No frame is pushed: nothing returns to the choice.
  delete ChoiceList;
  ChoiceList = nullptr;
  if (AutoModeSettings & kAutoStopsOnDecide) ReadCtl_Auto(5, 0);
  HideMessageBoxGlyphs();
  Backlog_CommitSnapshot();
}

// Close mode of a group whose button was pressed: 0 and 2 close it and wait for the press to
// finish, 1 only waits, 3 closes it and runs on at once.
void AfterButtonPress(CButton* group, int32_t selector) {
  const int32_t mode = group->CloseMode();
  if (mode == 0 || mode == 2 || mode == 3) group->BeginClose();
  if (mode == 0 || mode == 1 || mode == 2) {
    S().frameSelector = selector;
    S().waitState = kWaitButtonPress;
  } else if (mode == 3) {
    S().waitState = kWaitRun;
  }
}

// 1 when the decision was handled, 0 to go on with the binding and the wait state, -1 a binding
// could not be entered.
int32_t DecideButton(const int32_t values[4]) {
  const int32_t id = values[0];
  const int32_t entry = values[1];
  const int32_t value = values[2];
  if (static_cast<uint32_t>(value) == kBacklogVoiceButton) {
    if (Backlog_HitVoiceButton(entry) && Input_EnterBinding(static_cast<uint32_t>(Backlog_SelectedButton())) < 0)
      return -1;
    return 1;
  }
  if (id < 0 || id >= kButtonGroupSlots || !ButtonGroups[id]) return 0;
  CButton* group = ButtonGroups[id];
  if (id == 0) {
    // The group of the script's own button wait: no frame, the script goes on at the value.
    if (value == -1 || !InputInt_ContinueAt(static_cast<uint32_t>(value))) return 1;
    AfterButtonPress(group, 0);
    if (AutoModeSettings & kAutoStopsOnDecide) ReadCtl_Auto(5, 0);
    Backlog_CommitSnapshot();
    return 1;
  }
  const uint32_t code = static_cast<uint32_t>(value);
  bool started = false;
  if (code == kReadModeAuto) {
    started = InputInt_ToggleAuto();
  } else if (code >= kReadModeSkipFirst && code <= kReadModeSkipLast) {
    started = InputInt_SkipMode(code, 0xC3);
  } else if (value == -1) {
    return 1;
  } else {
    const int32_t r = Input_EnterBinding(code);
    if (r < 0) return -1;
    if (r > 0) {
      S().frameSelector = id;
      AfterButtonPress(group, id);
    }
    return 1;
  }
  if (started && values[3] != 0 && Input_EnterBinding(static_cast<uint32_t>(values[3])) < 0) return -1;
  return 1;
}

void PlayBacklogVoice(int32_t entry) {
  if (!InputInt_BacklogOpen()) return;
  VOICELIST list;
  if (!Backlog_EntryVoiceNames(entry, &list) || list.count < 1) return;
  list.names[0][kVoiceNameBytes - 1] = '\0';
  int32_t voiceId = -1;
  const int32_t factor = VoiceVolumes_Lookup(list.names[0], &voiceId);
  if (factor == 0) return;
  const uint32_t volume = static_cast<uint32_t>(VoiceVolume) * static_cast<uint32_t>(factor) / 10000u;
  Sound_PlayVoiceList(&list, -1, voiceId, static_cast<int32_t>(volume));
}

// What a click does to the current wait state.
void AdvanceWaitOnClick() {
  INTERPRETERSTATE& s = S();
  const int32_t w = s.waitState;
  // A choice list, a movie and a button group are ended by their own input, not by a click.
  if (w == kWaitChoice || w == kWaitMovie || w == kWaitButtonsA) return;
  WaitEnd_StopModesPerSettings();
  // Without the motion list a click leaves a motion wait alone (the decide key ends it).
  if (!ScriptMotions && (w == kWaitMotion || w == kWaitMotionThenUnlink)) return;
  if (WaitEnd_FinishVisualWait()) return;
  switch (w) {
    case kWaitClick:
      WaitEnd_EndClickWait();
      break;
    case kWaitTimed:
      s.waitState = kWaitRun;
      break;
    case kWaitReveal:
      TextBoxes_FinishReveals();
      s.waitDuration[s.level] = -1;
      Backlog_CommitLast();
      s.waitState = kWaitRun;
      break;
    case kWaitRevealThenClick:
      TextBoxes_FinishReveals();
      s.waitDuration[s.level] = -1;
      if (ClickMarkFile != -1) ReadCtl_ShowClickMark(1);
      s.waitState = kWaitClick;
      break;
    default:
      break;
  }
}

// The hovered widget's decision on a release. 1 handled, 0 go on, -1 a binding could not be
// entered.
int32_t DecideRelease(intptr_t lParam) {
  int32_t values[4];
  const int32_t d = HitArea_DecideClick(values);
  switch (d) {
    case kHitDecidePanelTook:
    case kDecideTaken:
    case kHitDecideTouch:
      return 1;
    case kHitDecideChoice:
      DecideChoice(values[2]);
      return 1;
    case kHitDecideButton:
      return DecideButton(values);
    case kHitDecideTextList:
      PlayBacklogVoice(values[2]);
      return 1;
    case kDecideBacklogLayout:
      if (InputInt_BacklogOpen()) InputInt_LayoutBacklog();
      return 1;
    case kHitDecideScrollBar: {
      CScrollBar* bar = InputInt_ScrollBar(values[0]);
      if (!bar) return 1;
      if (values[2] == 0) {
        bar->ApplyValue();
        if (InputInt_BacklogOpen() && bar == BacklogView.scrollBar) InputInt_LayoutBacklog();
      } else if (values[2] == kScrollBarCloseAction) {
        InputInt_CloseBacklog();
      }
      return 1;
    }
    case kHitDecidePanelItem:
      InputInt_CloseBacklog();
      return Input_EnterBinding(static_cast<uint32_t>(values[2])) < 0 ? -1 : 1;
    case kHitDecideMiniGame: {
      int32_t x, y;
      MapPoint(lParam, &x, &y);
      MiniGame_Click(0, x, y);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t Input_OnMouseMove(uintptr_t wParam, intptr_t lParam) {
  (void)wParam;
  if (S().waitState == kWaitMovie) return 0;
  InputPending.position = static_cast<uint32_t>(lParam);
  InputPending.move = true;
  return 0;
}

int32_t Input_ProcessMouseMove() {
  if (!InputPending.move) return 0;
  InputPending.move = false;
  int32_t x, y;
  MapPoint(static_cast<intptr_t>(InputPending.position), &x, &y);
  if (MouseCursor) MouseCursor->OnMove(x, y);
  if (HitArea_OnMouseMove(x, y, S().level)) {
    int32_t value = 0;
    for (int32_t code; (code = HitArea_PopDecision(&value)) != kHitDecideNone;) {
      switch (code) {
        case kHitDecideScrollDrag:
          ApplyScrollBar(value);
          break;
        case kHitDecideClickRect:
          // The rest stay queued for the next move.
          if (Input_EnterBinding(static_cast<uint32_t>(value)) < 0) return -1;
          break;
        case kHitDecideTouchDrag:
          Touch_OnClick(value);
          break;
        default:
          break;
      }
    }
  }
  MiniGame_MouseMove(x, y);
  return 0;
}

int32_t Input_OnLeftButtonDown(intptr_t lParam) {
  if (MouseCursor) MouseCursor->OnPress(S().level);
  MenuPanels_DismissOpen();
  int32_t x, y, values[4];
  MapPoint(lParam, &x, &y);
  switch (HitArea_DecideDragStart(x, y, S().level, values)) {
    case kHitDecideScrollDrag:
      ApplyScrollBar(values[0]);
      break;
    case kHitDecideMiniGameDrag:
      MiniGame_Click(1, x, y);
      break;
    default:
      break;
  }
  return 0;
}

int32_t Input_OnLeftButtonUp(uintptr_t wParam, intptr_t lParam) {
  (void)wParam;
  if (MouseCursor && MouseCursor->OnRelease()) {
    const int32_t r = DecideRelease(lParam);
    if (r != 0) return r < 0 ? -1 : 0;
  }
  const int32_t r = InputInt_EnterSlot(kEventLeftButton);
  if (r != 0) return r < 0 ? -1 : 0;
  AdvanceWaitOnClick();
  return 0;
}

int32_t Input_OnActivationClickUp() {
  if (MouseCursor) MouseCursor->OnRelease();
  return 0;
}

int32_t Input_OnRightButtonDown() {
  if (MouseCursor) MouseCursor->OnRightDown();
  MenuPanels_DismissOpen();
  return 0;
}

int32_t Input_OnRightButtonUp() {
  if (MouseCursor) MouseCursor->OnRightUp();
  if (InputInt_StopMovie()) return 0;
  const int32_t r = InputInt_EnterSlot(kEventRightButton);
  if (r != 0) return r < 0 ? -1 : 0;
  InputInt_CloseBacklog();
  return 0;
}

int32_t Input_OnMiddleButtonUp() {
  // The movie stops, and the binding still runs (returning to no wait).
  InputInt_StopMovie();
  return InputInt_EnterSlot(kEventMiddleButton) < 0 ? -1 : 0;
}

int32_t Input_OnXButtonUp(uintptr_t wParam) {
  const int32_t slot = InputEvents_SlotOf(PLAT_WM_XBUTTONUP, wParam, 0);
  if (slot < 0) return 0;
  return InputInt_EnterSlot(slot) < 0 ? -1 : 0;
}

int32_t Input_OnMouseWheel(uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  if (S().waitState == kWaitMovie) return 0;
  const int32_t delta = PlatMsg_WheelDelta(wParam);
  if (MiniGame_Wheel(delta)) return 0;
  const int32_t slot = InputEvents_SlotOf(PLAT_WM_MOUSEWHEEL, wParam, 1);
  const int32_t r = InputInt_EnterSlot(slot);
  if (r != 0) return r < 0 ? -1 : 0;
  if (InputInt_BacklogOpen()) {
    CScrollBar* bar = BacklogView.scrollBar;
    if (!bar || (delta < 0 && bar->Value() == 0)) {
      // Turning towards the user past the newest entry leaves the backlog.
      if (delta < 0) Backlog_CloseView();
      return 0;
    }
    if (BacklogView.view) BacklogView.view->Select(-1);
    Backlog_LayoutView(bar->OnWheel(wParam), BacklogView.view);
    return 0;
  }
  if (CScrollBar* bar = InputInt_KeyScrollBar()) {
    bar->OnWheel(wParam);
    bar->ApplyValue();
  }
  return 0;
}
