// Stand-ins for the input handlers and the hit areas until their own work lands. Clicks reach
// the bindings and the wait states; there are no hit areas, cursor, menus or key layers yet.
// Functions that only reach other subsystems report themselves (core/seam_trace.h).
#include "core/app_shell.h"
#include "core/frame_dispatch.h"
#include "core/frame_loop.h"
#include "core/hit_area.h"
#include "core/input.h"
#include "core/launch.h"
#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene.h"
#include "graphics/transition.h"
#include "platform/input.h"
#include "platform/window.h"
#include "script/call_stack.h"
#include "script/input_events.h"
#include "script/interpreter.h"
#include "script/registries.h"
#include "sound/sound.h"
#include "storage/sys_settings.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

// ---- input ----

namespace {
// A bound slot of the current level: entered like a call. 1 entered, 0 not bound, -1 the call
// stack is full (the event is dropped).
int32_t EnterBinding(int32_t slot) {
  const uint32_t offset = InputEvents_Get(InterpreterState.level, slot);
  if (offset == 0) return 0;
  return Script_EnterHandler(offset) ? 1 : -1;
}

// A click stops skipping and auto mode where the settings say so.
void StopPerSettings() {
  if (SystemFlags & 1) ReadCtl_Skip(4, 0);
  if (SystemFlags & 2) ReadCtl_Auto(5, 0);
}

void AdvanceWaitOnClick() {
  INTERPRETERSTATE& s = InterpreterState;
  StopPerSettings();
  switch (s.waitState) {
    case kWaitClick:
      if (ClickMarkFile != -1) ReadCtl_ShowClickMark(0);
      switch ((SystemFlags >> 4) & 0xF) {
        case 1: Sound_StopVoice(0, -1); break;
        case 2: Sound_StopVoice(1000, -1); break;
        default: break;
      }
      Backlog_CommitLast();
      ReadCtl_AutoWait(0, 0, 0);
      if (s.level == 0) TempGraphics_Release(1);
      s.waitState = kWaitRun;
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
    case kWaitMotion:
      if (ScriptMotions && WaitSkippable) {
        ScriptMotions->Update(kMotionFinishAll);
        s.waitState = kWaitDrawOnce;
      }
      break;
    case kWaitTransition:
      if (WaitSkippable) {
        Transition_End();
        s.waitState = kWaitPresentOnce;
      }
      break;
    case kWaitMsgWinFade:
      if (WaitSkippable) {
        if (ScriptMotions) ScriptMotions->Update(kMotionFinishAll);
        MsgWin_Fade(2, 0);
        MsgWin_Show(0, 1, 0);
        s.waitState = kWaitDrawOnce;
      }
      break;
    case kWaitTileTransition:
      if (WaitSkippable) {
        Gfx_Redraw();
        s.waitState = kWaitPresentOnce;
      }
      break;
    case kWaitOverlayPanel:
      if (WaitSkippable) {
        OverlayPanel_Update(kMotionFinishAll);
        s.waitState = kWaitDrawOnce;
      }
      break;
    case kWaitMotionThenUnlink:
      if (ScriptMotions && WaitSkippable) {
        ScriptMotions->Update(kMotionFinishAll);
        CDisplayObject::UnlinkFollowers(nullptr);
        s.waitState = kWaitDrawOnce;
      }
      break;
    default:
      break;
  }
}
}  // namespace

int32_t Input_PollCtrlKey() {
  if (AppActive && PlatInput_IsKeyDown(PLAT_VK_CONTROL))
    ReadControl |= kReadCtrlHeld;
  else
    ReadControl &= ~kReadCtrlHeld;
  return 0;
}

int32_t Input_ProcessMouseMove() { return 0; }

int32_t Input_ProcessNavigationKey() { return 0; }

int32_t Input_OnLeftButtonUp(uintptr_t wParam, intptr_t lParam) {
  Seam_Call("Input_OnLeftButtonUp", {static_cast<int64_t>(wParam), static_cast<int64_t>(lParam)});
  const int32_t r = EnterBinding(kEventLeftButton);
  if (r != 0) return r < 0 ? -1 : 0;
  // A choice list, a movie and a button group are ended by their own input, not by a click.
  const int32_t w = InterpreterState.waitState;
  if (w == kWaitChoice || w == kWaitMovie || w == kWaitButtonsA) return 0;
  AdvanceWaitOnClick();
  return 0;
}

int32_t Input_OnRightButtonUp() {
  const int32_t r = EnterBinding(kEventRightButton);
  return r < 0 ? -1 : 0;
}

int32_t Input_OnEscape() { return EnterBinding(kEventEscape) > 0 ? 1 : 0; }

// ---- hit areas ----

void HitArea_ClearAllHover() { Seam_Call("HitArea_ClearAllHover"); }
void HitArea_ClearWidgetHover() { Seam_Call("HitArea_ClearWidgetHover"); }
