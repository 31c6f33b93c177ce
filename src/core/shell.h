// What the modules below the shell may know of it: the main window's private messages, whether
// the window is active or held by a modal box, the single-instance guard's release before a
// relaunch, and the switch between window and full screen.
//
// The shell (src/app) owns the window; everything here runs on the main thread. Other threads
// reach the window only by posting its private messages (PlatWindow_Post).
#pragma once

#include <cstdint>

// Private messages of the main window.
inline constexpr uint32_t WMU_QUIT = 0x500;              // close at once, without asking
inline constexpr uint32_t WMU_TOGGLEFULLSCREEN = 0x501;  // wParam 1 full screen, 0 windowed: the mode asked for
inline constexpr uint32_t WMU_SHOWCURSOR = 0x505;        // wParam 0 hides the system cursor, else shows it
inline constexpr uint32_t WMU_VERSIONDIALOG = 0x50C;
inline constexpr uint32_t WMU_ERROR = 0x601;  // wParam error code, lParam file name or 0

// The window is active and the renderer usable.
extern bool AppActive;
// A modal box holds the game paused.
extern bool ModalPause;

// Switches between window and full screen: the switch the shell registers when it initialises
// the engine (nothing before). The script's commands call it before they hand the desktop to
// another program.
void Window_ToggleFullScreen();
void App_SetFullScreenToggle(void (*toggle)());

// The single-instance guard is given up before any relaunch starts, so that the new instance
// can run instead of finding this one and ending. Start-up installs how its guard is released
// (null: nothing to release); App_ReleaseInstanceGuard calls it once and forgets it.
void App_SetInstanceGuardRelease(void (*release)());
void App_ReleaseInstanceGuard();
