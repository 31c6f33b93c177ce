/*
 * Decides in each pass whether the script's current wait goes on or ends. Indicators, layer
 * effect, touch and mini-game are stepped first; then the wait state selects one service, which
 * may set kWaitRun, draw through Gfx_Frame and return whether to present. Durations and start
 * times are kept per interpreter level, and the current level's entries are used. Skip and auto
 * mode are read from ReadControl and shorten many of the waits.
 */
#include "app/frame_dispatch.h"

#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/scene.h"
#include "graphics/transition.h"
#include "minigame/minigame.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "graphics/movie.h"
#include "sound/sound.h"
#include "core/sys_settings.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"
#include "ui/touch.h"
#include "ui/wait_end.h"


namespace {
constexpr int32_t kSkipIndicatorLayer = 24;
constexpr int32_t kAutoIndicatorLayer = 25;
constexpr int32_t kDefaultLineStep = 1;  // scroll bars without steps of their own
constexpr int32_t kDefaultPageStep = 5;

bool SkipIndicatorShown = false;
bool AutoIndicatorShown = false;

INTERPRETERSTATE& S() { return InterpreterState; }
int32_t& Wait() { return InterpreterState.waitState; }
int32_t LevelDuration() { return S().waitDuration[S().level]; }
uint32_t LevelStart() { return S().waitStart[S().level]; }

bool Skipping() { return (ReadControl & kReadSkipMask) != 0; }
bool AutoMode() { return (ReadControl & kReadAuto) != 0; }
// WaitSkippable guards only the waits that ask Forced(): motions, transitions and the overlay
// panel. Click, timed and reveal waits test Skipping() directly and end whatever its value.
bool Forced() { return Skipping() && WaitSkippable != 0; }
bool ClickMarkEnabled() { return ClickMarkFile != -1; }

int32_t Draw(int32_t steps) {
  Gfx_Frame(steps);
  return kDispatchPresent;
}

void ShowIndicator(bool want, bool* shown, int32_t layer) {
  // The layer is touched only when the state changes, so shown must match what the layer really
  // displays; FrameDispatch_Reset clears both flags.
  if (want == *shown) return;
  SceneList_ShowLayer(layer, want ? 1 : 0);
  *shown = want;
}

void RemoveClickMark() {
  if (ClickMarkEnabled()) ReadCtl_ShowClickMark(0);
}

// The end of a click wait, however it ended.
void EndClickWait() {
  Wait() = kWaitRun;
  // Temporary graphics are released only at level 0; a click wait that ends at a deeper level
  // leaves them alone.
  if (S().level == 0) TempGraphics_Release(1);
  ReadCtl_AutoWait(0, 0, 0);
}

// Ends a click wait by skipping, by its own time limit or by auto mode, in that order of
// precedence. A duration of 0 or -1 means no limit, and only then does auto mode count. With none
// of the three the wait just keeps drawing, and a click has to end it from elsewhere.
int32_t ServiceClickWait(uint32_t now, int32_t steps) {
  const int32_t duration = LevelDuration();
  if (Skipping()) {
    RemoveClickMark();
    Sound_StopVoice(0, -1);
    Backlog_CommitLast();
    EndClickWait();
  } else if (duration != 0 && duration != -1) {
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 it gives 32
    // ms.
    if (now - LevelStart() > static_cast<uint32_t>(duration)) {
      RemoveClickMark();
      WaitEnd_StopVoicePerSettings();
      Backlog_CommitLast();
      EndClickWait();
    }
  } else if (AutoMode()) {
    // With AutoWait left at 0 the test below would pass after a single millisecond, so a waiting
    // time is requested first.
    if (AutoWait == 0) ReadCtl_AutoWait(4, 0, 0);
    if (now - LevelStart() > AutoWait) {
      RemoveClickMark();
      Sound_StopVoice(0, -1);
      Backlog_CommitLast();
      EndClickWait();
    }
  }
  return Draw(steps);
}

int32_t ServiceTimedWait(uint32_t now, int32_t steps) {
  if (Skipping()) {
    Wait() = kWaitRun;
    return Draw(steps);
  }
  uint32_t duration = static_cast<uint32_t>(LevelDuration());
  // Without a limit of its own the wait lasts until skip or auto mode ends it, the latter using
  // the default auto time. A limit of 500 still holds at 500 ms elapsed and ends at 501.
  bool timed = LevelDuration() != 0 && LevelDuration() != -1;
  if (!timed && AutoMode()) {
    duration = ReadCtl_DefaultAutoWait();
    timed = true;
  }
  if (timed && now - LevelStart() > duration) Wait() = kWaitRun;
  return Draw(steps);
}

// Wait states 3 and 4 while skipping: the text shows complete and the wait ends.
void FinishRevealsSkipping() {
  TextBoxes_FinishReveals();
  Sound_StopVoice(0, -1);
  Backlog_CommitLast();
  Wait() = kWaitRun;
}

// Motion waits (5, 18, 21): true when ScriptMotions has finished (stepping it to now, or to the
// end when the wait is forced). Callers handle a null ScriptMotions first.
bool MotionsFinished(uint32_t now) {
  // A forced wait counts as finished whatever Update returns.
  if (Forced()) {
    ScriptMotions->Update(kMotionFinishAll);
    return true;
  }
  return ScriptMotions->Update(now);
}

void EndMsgWinFade() {
  MsgWin_Fade(2, 0);
  MsgWin_Show(0, 1, 0);
  Wait() = kWaitRun;
}

void EndUnlinkFollowers() {
  CDisplayObject::UnlinkFollowers(nullptr);
  Wait() = kWaitRun;
}

// Waits for the pressed group's animation, then disposes of the group by its close mode; a mode
// not listed leaves it as it is. The pass that ends the wait draws nothing, so the script can go
// on before the next frame.
int32_t ServiceButtonPress(int32_t steps) {
  const int32_t slot = S().frameSelector;
  // A selector that names no slot (one restored from a save) finds no group: the wait goes on.
  if (slot < 0 || slot >= kButtonGroupSlots) return Draw(steps);
  CButton* g = ButtonGroups[slot];
  if (!g || !g->IsPressDone()) return Draw(steps);
  switch (g->CloseMode()) {
    case 0:
      delete g;
      // The slot is cleared with the deletion, or the next lookup would reach a dead group.
      ButtonGroups[slot] = nullptr;
      break;
    case 2: g->Hide(); break;
    case 3: g->BeginClose(); break;
    default: break;
  }
  Wait() = kWaitRun;
  return kDispatchNoPresent;
}

// Carries out one scroll request on the backlog. Bar value 0 is the newest end, and larger values
// lie further back. The bar is set first and the view is then laid out to match, so the two stay
// in step.
int32_t ServiceBacklog(int32_t state, int32_t steps) {
  CScrollBar* bar = BacklogView.scrollBar;
  if (!bar) {
    Wait() = kWaitRun;
    return Draw(steps);
  }
  int32_t line = kDefaultLineStep, page = kDefaultPageStep;
  bar->GetSteps(&line, &page);
  const int32_t v = bar->Value();
  switch (state) {
    case kWaitBacklogLineNewer:
    case kWaitBacklogPageNewer: {
      // Going newer from the newest end closes the view. From v = 3 a page of 5 stops at 0 first,
      // and only the next request closes.
      if (v == 0) {
        Backlog_CloseView();
        return kDispatchNoPresent;
      }
      const int32_t step = state == kWaitBacklogLineNewer ? line : page;
      const int32_t to = v - step > 0 ? v - step : 0;
      bar->SetValue(to);
      Backlog_LayoutView(to, BacklogView.view);
      break;
    }
    case kWaitBacklogLineOlder:
    case kWaitBacklogPageOlder: {
      const int32_t step = state == kWaitBacklogLineOlder ? line : page;
      // The value is read back because the bar may not accept the whole step; an unchanged value
      // means it could not move.
      bar->SetValue(v + step);
      // At the oldest end: the step is tried again on the next pass.
      if (bar->Value() == v) return kDispatchNoPresent;
      Backlog_LayoutView(bar->Value(), BacklogView.view);
      break;
    }
    case kWaitBacklogOldest:
      bar->SetValue(bar->Maximum());
      Backlog_LayoutView(bar->Value(), BacklogView.view);
      break;
    default:  // kWaitBacklogNewest
      bar->SetValue(0);
      Backlog_LayoutView(0, BacklogView.view);
      break;
  }
  Wait() = kWaitRun;
  return Draw(steps);
}
}  // namespace

void FrameDispatch_Reset() {
  SkipIndicatorShown = false;
  AutoIndicatorShown = false;
  WaitSkippable = 1;
}

int32_t FrameLoop_Dispatch(uint32_t now, int32_t steps) {
  // Tested before anything is stepped or drawn, so a refused load leaves the scene untouched.
  if (Wait() == kWaitRefusedLoad) return kDispatchQuitNewerSave;

  ShowIndicator(Skipping(), &SkipIndicatorShown, kSkipIndicatorLayer);
  ShowIndicator(AutoMode(), &AutoIndicatorShown, kAutoIndicatorLayer);

  if (S().contextFlags & kContextLayerEffect) {
    if (LayerEffectMotions) {
      if (LayerEffectMotions->Update(now))
        LayerEffect_Start(0, 0, 0, 0, 0, &S().waitState, &S().contextFlags);
    } else {
      // With no motions left to finish, the flag is dropped so that later passes skip this block.
      S().contextFlags &= ~kContextLayerEffect;
    }
  }

  Touch_Frame();
  MiniGame_Update();

  // Read only after the steps above, since they can change the wait: LayerEffect_Start is handed
  // the address of waitState.
  const int32_t state = Wait();
  switch (state) {
    case kWaitRun:
      return kDispatchNoPresent;

    case kWaitClick:
      return ServiceClickWait(now, steps);

    case kWaitTimed:
      return ServiceTimedWait(now, steps);

    case kWaitReveal:
      if (Skipping()) {
        FinishRevealsSkipping();
      } else if (!TextBoxes_AnyRevealing()) {
        Wait() = kWaitRun;
        Backlog_CommitLast();
      }
      return Draw(steps);

    case kWaitRevealThenClick:
      if (Skipping()) {
        FinishRevealsSkipping();
      } else if (!TextBoxes_AnyRevealing()) {
        if (ClickMarkEnabled()) ReadCtl_ShowClickMark(1);
        // Clears the level's duration so that the click wait starting here has no time limit.
        S().waitDuration[S().level] = 0;
        Wait() = kWaitClick;
      }
      return Draw(steps);

    case kWaitMotion:
      if (!ScriptMotions) {
        Wait() = kWaitRun;
        return kDispatchNoPresent;
      }
      if (MotionsFinished(now)) Wait() = kWaitRun;
      return Draw(steps);

    case kWaitQuit:
      return kDispatchQuit;

    case kWaitHalt:
      return kDispatchNoPresent;

    case kWaitDrawOnce:
    case kWaitDrawOnceB:
      Wait() = kWaitRun;
      return Draw(steps);

    case kWaitPresentOnce:
      Wait() = kWaitRun;
      return kDispatchPresent;

    case kWaitTransition:
      // When forced, the short circuit skips the advance and goes straight to Transition_End. The
      // frame is presented without a Gfx_Frame call.
      if (Forced() || Transition_Advance(LevelStart(), now) != 0) {
        Transition_End();
        Wait() = kWaitRun;
      }
      return kDispatchPresent;

    case kWaitChoice:
    case kWaitButtonsA:
    case kWaitButtonsB:
      // Nothing here ends these waits; they are drawn until other code changes the state.
      return Draw(steps);

    case kWaitRealTime:
      // Measured on the real clock instead of now, and neither skip nor auto mode shortens it. A
      // duration of -1 becomes 0xFFFFFFFF here, in effect no end.
      if (Clock_RealElapsed() - S().realTimeStart[S().level] > static_cast<uint32_t>(LevelDuration()))
        Wait() = kWaitRun;
      return Draw(steps);

    case kWaitMovie:
      if (Movie_IsFullScreenDone()) {
        Movie_StopFullScreen();
        Wait() = kWaitRun;
      }
      return kDispatchNoPresent;

    case kWaitButtonPress:
      return ServiceButtonPress(steps);

    case kWaitMsgWinFade:
      // Without motions there is nothing to wait for, so the closing steps run at once and the
      // script continues in this pass.
      if (!ScriptMotions) {
        EndMsgWinFade();
        return kDispatchNoPresent;
      }
      if (MotionsFinished(now)) EndMsgWinFade();
      return Draw(steps);

    case kWaitTileTransition:
      if (Forced() || Transition_AdvanceTiles(now) != 0) {
        Gfx_Redraw();
        Wait() = kWaitRun;
      }
      return kDispatchPresent;

    case kWaitOverlayPanel:
      if (Forced()) {
        OverlayPanel_Update(kMotionFinishAll);
        Wait() = kWaitRun;
      } else if (OverlayPanel_Update(now) != 0) {
        Wait() = kWaitRun;
      }
      return Draw(steps);

    case kWaitMotionThenUnlink:
      if (!ScriptMotions) {
        EndUnlinkFollowers();
        return kDispatchNoPresent;
      }
      if (MotionsFinished(now)) EndUnlinkFollowers();
      return Draw(steps);

    case kWaitMsgWinLayers:
      if (MsgWin_LayersIdle()) Wait() = kWaitRun;
      return Draw(steps);

    case kWaitBacklogLineNewer:
    case kWaitBacklogLineOlder:
    case kWaitBacklogPageNewer:
    case kWaitBacklogPageOlder:
    case kWaitBacklogOldest:
    case kWaitBacklogNewest:
      return ServiceBacklog(state, steps);

    case kWaitBacklogClose:
    case kWaitBacklogCloseB:
      Backlog_CloseView();
      return kDispatchNoPresent;

    default:
      return kDispatchNoPresent;
  }
}
