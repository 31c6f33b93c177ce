// The main window's procedure and what it runs: the quit rules, the switch between window and
// full screen, activation and the pauses, and the repaint.
#include "app/app_boxes.h"
#include "app/app_shell.h"
#include "app/app_startup.h"
#include "core/frame_clock.h"
#include "app/input.h"
#include "graphics/mouse_cursor.h"
#include "core/seam_trace.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/renderer.h"
#include "platform/input.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "graphics/movie.h"
#include "sound/sound.h"
#include "core/sys_settings.h"
#include "ui/menu_panel.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

bool InactivePaused = false;
bool InactiveMuted = false;
bool QuickCloseInFullScreen = false;
bool IgnoreNextMove = false;

namespace {

// Device states as Renderer_TestDevice reports them.
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868u);
constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869u);

// The current left press activated the window: its release is not a click for the game.
bool ActivationClickPending = false;

bool FullScreen() { return (ConfigFlags & kConfigFullScreen) != 0; }

// The quit requests that ask first: OK closes the window.
void ConfirmAndClose() {
  if (App_ConfirmExit()) PlatWindow_Destroy();
}

// Alt+Enter, the maximise command and WMU_TOGGLEFULLSCREEN when it asks for the other mode.
void ToggleFromInput() {
  App_ToggleFullScreen();
  IgnoreNextMove = true;
  PlatWindow_Raise();
}

void OnMove(intptr_t lParam) {
  // A full-screen window stays where the device put it; its moves are not the player's.
  if (FullScreen()) return;
  if (IgnoreNextMove) {
    IgnoreNextMove = false;
    return;
  }
  const int x = PlatMsg_X(lParam), y = PlatMsg_Y(lParam);
  const PLATRECT frame = PlatWindow_AdjustRect(PLATRECT{x, y, x + kClientWidth, y + kClientHeight});
  WindowPosition_Set(frame.left, frame.top);
}

void OnKeyDown(uintptr_t wParam, intptr_t lParam) {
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
    case PLAT_VK_HOME:  // these two do not repeat
    case PLAT_VK_END:
      if (!repeat) Input_OnNavigationKey(key);
      break;
    case PLAT_VK_ESCAPE:
      if (repeat || Input_OnEscape() != 0) break;  // the script's binding took it
      if (FullScreen() && QuickCloseInFullScreen) break;
      ConfirmAndClose();
      break;
    default:
      if (!repeat) Input_OnKeyDown(key);
      break;
  }
}

// The system cursor stays visible over a modal box.
void ForceSystemCursor(bool on) {
  if (MouseCursor) MouseCursor->ForceSystemCursor(on);
}

void OnSysKeyDown(uintptr_t wParam) {
  switch (static_cast<int>(wParam)) {
    case PLAT_VK_RETURN:
      ToggleFromInput();
      break;
    case PLAT_VK_F4:
      if (FullScreen() && QuickCloseInFullScreen)
        PlatWindow_Destroy();
      else
        ConfirmAndClose();
      break;
    default:
      break;
  }
}

void OnShowCursor(uintptr_t show) {
  // The display count is brought just below 0 (hidden) or up to 0 (shown), however many
  // shows and hides came before.
  if (show == 0) {
    while (PlatInput_ShowCursor(false) >= 0) {
    }
  } else {
    while (PlatInput_ShowCursor(true) < 0) {
    }
  }
}

}  // namespace

intptr_t App_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case PLAT_WM_CREATE:
      IgnoreNextMove = false;
      ActivationClickPending = false;
      if (!App_InitEngine()) {
        // The destruction runs the shutdown; the window's creation then reports the failure.
        PlatWindow_Destroy();
        return 0;
      }
      Script_Start();
      return 0;

    case PLAT_WM_DESTROY:
      App_Shutdown();
      App_CloseDataFiles();
      PlatWindow_PostQuit(0);
      return 0;

    case PLAT_WM_MOVE:
      OnMove(lParam);
      return 0;

    case PLAT_WM_SIZE:
    case PLAT_WM_NCLBUTTONDBLCLK:  // a double click on the caption does not maximise
    case PLAT_WM_MBUTTONDOWN:
      return 0;

    case PLAT_WM_ACTIVATE: {
      const uint32_t state = PlatMsg_LoWord(wParam);
      if (state == PLAT_WA_INACTIVE)
        Window_OnActivate(false);
      else if (state == PLAT_WA_ACTIVE || state == PLAT_WA_CLICKACTIVE)
        Window_OnActivate(PlatMsg_HiWord(wParam) == 0);  // a minimised window is not active
      return 0;
    }
    case PLAT_WM_ACTIVATEAPP:
      Window_OnActivate(wParam != 0);
      return 0;

    case PLAT_WM_PAINT:
      Window_OnPaint();
      return 0;

    case PLAT_WM_MOUSEACTIVATE:
      if (wParam == PlatWindow_Handle() && PlatMsg_LoWord(static_cast<uintptr_t>(lParam)) == PLAT_HTCLIENT) {
        ActivationClickPending = true;
        return PLAT_MA_ACTIVATE;
      }
      return 0;

    case PLAT_WM_CLOSE:
      ConfirmAndClose();
      return 0;

    case PLAT_WM_KEYDOWN:
      OnKeyDown(wParam, lParam);
      return 0;

    case PLAT_WM_SYSKEYDOWN:
      OnSysKeyDown(wParam);
      return 0;  // no default processing: Alt alone does not open a menu

    case PLAT_WM_SYSCOMMAND:
      if (wParam == PLAT_SC_MAXIMIZE) {
        ToggleFromInput();
        return 0;
      }
      // Auto mode reads on unattended: keep the screen saver away meanwhile.
      if (wParam == PLAT_SC_SCREENSAVE && (ReadControl & kReadAuto) != 0) return 0;
      return PlatWindow_DefProc(message, wParam, lParam);

    case PLAT_WM_NCMOUSEMOVE:
      Input_OnMouseMove(wParam, -1);  // the pointer is off the client area
      return 0;
    case PLAT_WM_MOUSEMOVE:
      Input_OnMouseMove(wParam, lParam);
      return 0;

    case PLAT_WM_LBUTTONDOWN:
      PlatInput_SetCapture();
      Input_OnLeftButtonDown(lParam);
      return 0;
    case PLAT_WM_LBUTTONUP:
      PlatInput_ReleaseCapture();
      if (ActivationClickPending) {
        // The click that activated the window is not a click for the game.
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
      // A press on a child window (the movie player's) counts as the middle button.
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

    case WMU_QUIT:
      PlatWindow_Destroy();
      return 0;
    case WMU_TOGGLEFULLSCREEN:
      // wParam is the mode asked for (1 full screen, 0 windowed): two requests posted in one
      // pass must not switch twice.
      if (FullScreen() != (wParam != 0)) ToggleFromInput();
      return 0;
    case WMU_SHOWCURSOR:
      OnShowCursor(wParam);
      return 0;
    case WMU_VERSIONDIALOG:
      App_ShowVersionDialog();
      return 0;
    case WMU_ERROR:
      App_ShowError(static_cast<uint32_t>(wParam), reinterpret_cast<const char*>(lParam));
      return 0;

    default:
      return PlatWindow_DefProc(message, wParam, lParam);
  }
}

// ---- full screen ------------------------------------------------------------------------------

void App_ToggleFullScreen() {
  // Reported to the call trace: the interpreter's tests see its commands leave full screen.
  Seam_Call("Window_ToggleFullScreen");
  if (FullScreen()) {
    ConfigFlags &= ~kConfigFullScreen;
    int x = 0, y = 0;
    WindowPosition_Get(&x, &y);
    PlatWindow_SetWindowed(x, y);
    Renderer_Restore(1);  // the device follows into a window
    // A window may stand up to its width left of the desktop, but not above or beyond it.
    const PLATSIZE desk = PlatWindow_DesktopSize();
    if (x < -kClientWidth || y < 0 || x >= desk.width || y >= desk.height) {
      x = (desk.width - kClientWidth) / 2;
      y = (desk.height - kClientHeight) / 2;
      if (x < 0) x = 0;
      if (y < 0) y = 0;
      WindowPosition_Set(x, y);
      PlatWindow_SetFramePos(x, y);
    }
    MenuPanels_SetAutoHide(0);
  } else {
    int x = 0, y = 0;
    PlatWindow_GetFramePos(&x, &y);
    WindowPosition_Set(x, y);
    ConfigFlags |= kConfigFullScreen;
    PlatWindow_Raise();
    // The device reset puts the window on the screen in the display mode of FullScreenType.
    if (!Renderer_Restore(1)) PlatWindow_Minimize();
    MenuPanels_SetAutoHide(1);
  }
}

// ---- pauses -----------------------------------------------------------------------------------

void App_PauseAll(bool pause) {
  if (pause) {
    Sound_PauseBgm(1, 1);
    Sound_PauseEffects(1);
    ForceSystemCursor(true);
    Movie_PauseAll(1);
    Clock_Pause(true);
    ModalPause = true;
  } else {
    ForceSystemCursor(false);
    Sound_PauseBgm(1, 0);
    Sound_PauseEffects(0);
    Movie_PauseAll(0);
    Clock_Pause(false);
    ModalPause = false;
  }
}

namespace {
void UndoInactivePause() {
  if (InactiveMuted) {
    Sound_MuteAll(0);
    Movie_MuteAll(0);
    InactiveMuted = false;
  }
  if (InactivePaused) {
    Clock_Pause(false);
    Sound_PauseAll(0);
    Movie_PauseAll(0);
    InactivePaused = false;
  }
}
}  // namespace

void Window_OnActivate(bool active) {
  if (!active) {
    ReadControl &= ~kReadCtrlHeld;
    if (AppActive) {
      AppActive = false;
      if (PauseOptions & 2) {
        Sound_MuteAll(1);
        Movie_MuteAll(1);
        InactiveMuted = true;
      }
      if (PauseOptions & 1) {
        Movie_PauseAll(1);
        Sound_PauseAll(1);
        Clock_Pause(true);
        InactivePaused = true;
      }
    }
    if (FullScreen()) PlatInput_ClipCursor(nullptr);
    return;
  }
  if (AppActive) return;
  if (FullScreen()) {
    AppActive = Renderer_Restore(0) != 0;
    if (!AppActive) return;  // the game stays inactive until the device can be reset
  } else {
    if (Renderer_TestDevice() != 0 && Renderer_Restore(0) == 0) {
      PlatWindow_Minimize();
      return;
    }
    AppActive = true;
  }
  UndoInactivePause();
}

int32_t App_IsPaused() {
  if (ModalPause || ((PauseOptions & 1) != 0 && !AppActive)) return 2;
  switch (Renderer_TestDevice()) {
    case 0:
      return 0;
    case kDeviceNotReset:
      return D3DRender_CheckDevice(false) != 0 ? 0 : 2;
    case kDeviceLost:
    default:
      return 2;
  }
}

// ---- repaint ----------------------------------------------------------------------------------

void Window_OnPaint() {
  if (InterpreterState.waitState == kWaitMovie) {
    D3DRender_BeginFrame();
    Movie_DrawFullScreen();
    D3DRender_EndFrame(true);
    Renderer_Present();
    return;
  }
  if (Renderer_PresentRect(nullptr) == 0 && Renderer_Restore(0) == 0) PlatWindow_Minimize();
}
