/*
 * Ends the interpreter's waits when the player gives input. Each kind of wait is first brought to
 * its finished picture, and only then is the wait state in InterpreterState changed. Visual waits
 * pass through a state that draws or presents once, so the finished picture is shown before the
 * script runs on.
 */
#include "ui/wait_end.h"

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "vm/interpreter.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

void WaitEnd_StopModesPerSettings() {
  if (SystemFlags & 1) ReadCtl_Skip(4, 0);
  if (SystemFlags & 2) ReadCtl_Auto(5, 0);
}

// Bits 4 to 7 hold the mode: flags of 0x23 give mode 2.
void WaitEnd_StopVoicePerSettings() { Sound_StopVoicesInMode((static_cast<uint32_t>(SystemFlags) >> 4) & 0xF); }

void WaitEnd_EndClickWait() {
  INTERPRETERSTATE& s = InterpreterState;
  if (ClickMarkFile != -1) ReadCtl_ShowClickMark(0);
  WaitEnd_StopVoicePerSettings();
  Backlog_CommitLast();
  ReadCtl_AutoWait(0, 0, 0);
  // Only the base level releases these graphics; a click wait inside a handler at a higher level
  // leaves them registered.
  if (s.level == 0) TempGraphics_Release(1);
  s.waitState = kWaitRun;
}

bool WaitEnd_FinishVisualWait() {
  INTERPRETERSTATE& s = InterpreterState;
  switch (s.waitState) {
    case kWaitMotion:
    case kWaitMotionThenUnlink:
      // When the wait is not skippable it goes on unchanged, yet the answer is still true.
      if (WaitSkippable) {
        if (ScriptMotions) ScriptMotions->Update(kMotionFinishAll);
        // The motions are finished before the followers are unlinked.
        if (s.waitState == kWaitMotionThenUnlink) CDisplayObject::UnlinkFollowers(nullptr);
        s.waitState = kWaitDrawOnce;
      }
      return true;
    case kWaitTransition:
      if (WaitSkippable) {
        Transition_End();
        s.waitState = kWaitPresentOnce;
      }
      return true;
    case kWaitMsgWinFade:
      if (WaitSkippable) {
        if (ScriptMotions) ScriptMotions->Update(kMotionFinishAll);
        MsgWin_Fade(2, 0);
        MsgWin_Show(0, 1, 0);
        s.waitState = kWaitDrawOnce;
      }
      return true;
    case kWaitTileTransition:
      if (WaitSkippable) {
        Gfx_Redraw();
        s.waitState = kWaitPresentOnce;
      }
      return true;
    case kWaitOverlayPanel:
      if (WaitSkippable) {
        OverlayPanel_Update(kMotionFinishAll);
        s.waitState = kWaitDrawOnce;
      }
      return true;
    default:
      return false;
  }
}
