// Stand-ins for the process shell and the launcher until their own work lands. They give the
// least start-up the interpreter runs on: creating the window initialises the script stacks,
// the bindings, the hit areas, the click rectangles and the per-level state and starts the
// script; destroying it frees them and ends the message loop. The window procedure routes the
// mouse and the keys to the input handlers (core/input.h) and shows or hides the system cursor
// for the cursor object. Functions that only reach other subsystems report themselves
// (core/seam_trace.h).
#include "core/app_shell.h"
#include "core/click_rect.h"
#include "core/frame_loop.h"
#include "core/hit_area.h"
#include "core/input.h"
#include "core/input_events.h"
#include "core/launch.h"
#include "core/mouse_cursor.h"
#include "core/seam_trace.h"
#include "graphics/motion.h"
#include "platform/input.h"
#include "platform/window.h"
#include "script/call_stack.h"
#include "script/interpreter.h"
#include "script/registries.h"
#include "storage/sys_settings.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

bool AppActive = false;
bool ModalPause = false;

namespace {
// The current left press activated the window: its release is not a click for the game.
bool ActivationClickPending = false;
}  // namespace

// ---- process shell ----

bool App_InitEngine() {
  if (!ScriptStacks_Create()) {
    ScriptStacks_Destroy();
    return false;
  }
  ActivationClickPending = false;
  InputEvents_Create();
  Input_ResetPending();
  for (CButton*& g : ButtonGroups) g = nullptr;
  for (CScrollBar*& b : ScrollBars) b = nullptr;
  ChoiceList = nullptr;
  ScriptMotions = nullptr;
  LayerEffectMotions = nullptr;
  Script_ResetLevels();
  ReadCtl_AutoWait(0, 0, 0);
  MouseCursor = nullptr;
  HitArea_ResetList();
  ClickRects_ResetList();
  TempGraphics_Clear();
  FrameLoop_Init();
  return true;
}

void App_Shutdown() {
  MouseCursor_Destroy();
  delete LayerEffectMotions;
  LayerEffectMotions = nullptr;
  delete ScriptMotions;
  ScriptMotions = nullptr;
  delete ChoiceList;
  ChoiceList = nullptr;
  for (CButton*& g : ButtonGroups) {
    delete g;
    g = nullptr;
  }
  for (CScrollBar*& b : ScrollBars) {
    delete b;
    b = nullptr;
  }
  ClickRects_FreeAll();
  HitArea_FreeAll();
  ScriptStacks_Destroy();
  InputEvents_Destroy();
  InterpreterState.ip = nullptr;
  Script_FreeImages();
}

int32_t App_IsPaused() {
  if (ModalPause || ((PauseOptions & 1) != 0 && !AppActive)) return 2;
  return 0;
}

void Window_ToggleFullScreen() {
  ConfigFlags ^= kConfigFullScreen;
  Seam_Call("Window_ToggleFullScreen");
}

intptr_t App_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case PLAT_WM_CREATE:
      if (!App_InitEngine()) {
        PlatWindow_Destroy();
        return 0;
      }
      Script_Start();
      return 0;
    case PLAT_WM_DESTROY:
      App_Shutdown();
      PlatWindow_PostQuit(0);
      return 0;
    case PLAT_WM_CLOSE:
    case WMU_QUIT:
      PlatWindow_Destroy();
      return 0;
    case WMU_SHOWCURSOR:
      if (wParam == 0) {
        while (PlatInput_ShowCursor(false) >= 0) {
        }
      } else {
        while (PlatInput_ShowCursor(true) < 0) {
        }
      }
      return 0;
    case PLAT_WM_MOUSEACTIVATE:
      if (wParam == PlatWindow_Handle() && PlatMsg_LoWord(static_cast<uintptr_t>(lParam)) == PLAT_HTCLIENT) {
        ActivationClickPending = true;
        return PLAT_MA_ACTIVATE;
      }
      return 0;
    case PLAT_WM_MOUSEMOVE:
      Input_OnMouseMove(wParam, lParam);
      return 0;
    case PLAT_WM_NCMOUSEMOVE:
      Input_OnMouseMove(wParam, -1);
      return 0;
    case PLAT_WM_LBUTTONDOWN:
      PlatInput_SetCapture();
      Input_OnLeftButtonDown(lParam);
      return 0;
    case PLAT_WM_LBUTTONUP:
      PlatInput_ReleaseCapture();
      if (ActivationClickPending) {
        ActivationClickPending = false;
        Input_OnActivationClickUp();
      } else {
        Input_OnLeftButtonUp(wParam, lParam);
      }
      return 0;
    case PLAT_WM_RBUTTONDOWN:
      PlatInput_SetCapture();
      Input_OnRightButtonDown();
      return 0;
    case PLAT_WM_RBUTTONUP:
      PlatInput_ReleaseCapture();
      Input_OnRightButtonUp();
      return 0;
    case PLAT_WM_MBUTTONUP:
      Input_OnMiddleButtonUp();
      return 0;
    case PLAT_WM_PARENTNOTIFY: {
      const uint32_t event = PlatMsg_LoWord(wParam);
      if (event == PLAT_WM_LBUTTONDOWN || event == PLAT_WM_RBUTTONDOWN) Input_OnMiddleButtonUp();
      return 0;
    }
    case PLAT_WM_MOUSEWHEEL:
      Input_OnMouseWheel(wParam, lParam);
      return 0;
    case PLAT_WM_XBUTTONUP:
      // X buttons count only alone: with a modifier or another button held they are ignored.
      if (wParam == 0x10000u || wParam == 0x20000u) Input_OnXButtonUp(wParam);
      return 0;
    case PLAT_WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      const bool repeat = (static_cast<uint32_t>(lParam) & PLAT_KF_REPEAT) != 0;
      switch (key) {
        case PLAT_VK_RETURN:
          MsgWin_Advance();
          break;
        case PLAT_VK_SPACE:
          Input_OnSpace();
          break;
        case PLAT_VK_PRIOR:
        case PLAT_VK_NEXT:
        case PLAT_VK_LEFT:
        case PLAT_VK_RIGHT:
        case PLAT_VK_UP:
        case PLAT_VK_DOWN:
          Input_OnNavigationKey(key);
          break;
        case PLAT_VK_HOME:
        case PLAT_VK_END:
          if (!repeat) Input_OnNavigationKey(key);
          break;
        case PLAT_VK_ESCAPE:
          if (!repeat) Input_OnEscape();
          break;
        default:
          if (!repeat) Input_OnKeyDown(key);
          break;
      }
      return 0;
    }
    default:
      return PlatWindow_DefProc(message, wParam, lParam);
  }
}

// ---- launcher ----

void Launch_SetRelaunch(const char* target, int32_t option) {
  Seam_Call("Launch_SetRelaunch", {Seam_Ptr(target), option});
}
void Launch_ClearRelaunch() { Seam_Call("Launch_ClearRelaunch"); }
void Launch_RelaunchOnExit() { Seam_Call("Launch_RelaunchOnExit"); }
bool Launch_OpenFolder(const char* subFolder, const char* base) {
  return Seam_Call("Launch_OpenFolder", {Seam_Ptr(subFolder), Seam_Ptr(base)}, 0) != 0;
}
bool Launch_OpenVolumeMixer() { return Seam_Call("Launch_OpenVolumeMixer", {}, 0) != 0; }
