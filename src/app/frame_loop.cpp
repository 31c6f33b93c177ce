/*
 * Drives the game one pass at a time: window messages, pause check, input, wait dispatch,
 * presentation, then the script until its next wait. The dispatcher's result decides whether a
 * frame is shown or the window is destroyed. Destroying the window does not stop the loop itself;
 * that happens when the message pump returns false.
 */
#include "app/frame_loop.h"

#include "app/app_shell.h"
#include "core/frame_clock.h"
#include "core/game_clock.h"
#include "app/frame_dispatch.h"
#include "app/input.h"
#include "graphics/scene.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "script/interpreter.h"

namespace {
uint64_t Presented = 0;
FrameLoopObserver Observer = nullptr;

// "The save data is newer than this scenario..." (Shift-JIS).
constexpr const char kNewerSaveText[] =
    "\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xCC\x83\x6F\x81\x5B\x83\x57\x83\x87"
    "\x83\x93\x82\xAA\x8C\xBB\x8D\xDD\x82\xCC\x83\x56\x83\x69\x83\x8A\x83\x49\x83\x6F\x81\x5B"
    "\x83\x57\x83\x87\x83\x93\x82\xE6\x82\xE8\x82\xE0\x90\x56\x82\xB5\x82\xA2\x82\xBD\x82\xDF"
    "\x81\x41\x90\xB3\x8F\xED\x82\xC9\x83\x8D\x81\x5B\x83\x68\x8F\x6F\x97\x88\x82\xDC\x82\xB9"
    "\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\x88\xEA\x92\x55\x83\x51\x81\x5B\x83\x80\x82\xF0"
    "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42\x0A\x88\xC8\x91\x4F\x82\xCC\x83\x41\x83"
    "\x62\x83\x76\x83\x66\x81\x5B\x83\x67\x82\xF0\x8E\xC0\x8D\x73\x82\xB5\x82\xC4\x82\xA9\x82"
    "\xE7\x8D\xC4\x93\x78\x83\x51\x81\x5B\x83\x80\x82\xF0\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x89"
    "\xBA\x82\xB3\x82\xA2\x81\x42";
constexpr const char kEngineCaption[] = "MORVA";
}  // namespace

// Returns 0 when the time has already come, which makes the caller drop the frame, and 1 after
// waiting. With due = 1000 and the clock at 990 it sleeps until about 999; at 1000 it returns 0.
// The signed difference keeps this right across a clock wrap.
int32_t FrameLoop_WaitUntilDue(uint32_t due) {
  if (static_cast<int32_t>(due - Clock_RealElapsed()) <= 0) return 0;
  while (static_cast<int32_t>(due - Clock_RealElapsed()) > 1) PlatClock_Sleep(1);
  return 1;
}

namespace {
// Runs the observer when a pass ends, however it ends.
struct OBSERVEPASS {
  ~OBSERVEPASS() {
    if (Observer) Observer();
  }
};
}  // namespace

bool FrameLoop_RunPass() {
  OBSERVEPASS observe;
  if (!PlatWindow_PumpMessages()) return false;
  GameClock_Settle(false);  // the network time, once it has come
  // A paused pass ends before input, dispatch and script, so none of them advances; the sleep
  // keeps the loop from spinning.
  if (App_IsPaused() != 0) {
    PlatClock_Sleep(kFrameMs);
    return true;
  }
  Input_PollCtrlKey();
  Input_ProcessMouseMove();
  Input_ProcessNavigationKey();

  switch (FrameLoop_Dispatch(Clock_Now(), Clock_StepsAdvanced())) {
    case kDispatchPresent:
      if (FrameLoop_WaitUntilDue(Clock_CatchUp()) != 0) {
        Renderer_Present();
        ++Presented;
      }
      // Ticks for a dropped frame too; only Presented tells the two apart.
      Clock_Tick();
      break;
    case kDispatchQuitNewerSave:
      PlatMsgBox_Show(kNewerSaveText, kEngineCaption, PLAT_MB_OK, true);
      PlatWindow_Destroy();
      // Everything the script used is gone: the pass ends here.
      return true;
    case kDispatchQuit:
      PlatWindow_Destroy();
      // Returning here keeps Script_RunUntilWait from running after the shutdown.
      return true;
    default:
      break;
  }

  // Runs in the same pass that ended a wait, so the script loses no frame.
  if (Script_RunUntilWait()) PlatWindow_Destroy();
  return true;
}

int FrameLoop_Run() {
  while (FrameLoop_RunPass()) {
  }
  return PlatWindow_QuitCode();
}

uint64_t FrameLoop_PresentedFrames() { return Presented; }

void FrameLoop_SetObserver(FrameLoopObserver observer) { Observer = observer; }

void FrameLoop_Init() {
  Presented = 0;
  FrameDispatch_Reset();
}
