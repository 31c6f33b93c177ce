// The process shell around the frame loop: the window procedure, the engine's initialisation
// and shutdown, the pause test and the single-instance guard's release.
//
// Stand-in bodies (core/seams_core.cpp) give the least start-up the interpreter and its tests
// need: the window's creation initialises the script stacks, bindings and per-level state and
// starts the script; its destruction frees them and ends the message loop. The full start-up
// fills these same functions in.
#pragma once

#include <cstdint>

// Private messages of the main window.
inline constexpr uint32_t WMU_QUIT = 0x500;
inline constexpr uint32_t WMU_TOGGLEFULLSCREEN = 0x501;
inline constexpr uint32_t WMU_SHOWCURSOR = 0x505;
inline constexpr uint32_t WMU_VERSIONDIALOG = 0x50C;
inline constexpr uint32_t WMU_ERROR = 0x601;

// The window is active and the renderer usable.
extern bool AppActive;
// A modal box holds the game paused.
extern bool ModalPause;

// The main window's procedure (platform/window.h calls it for every message).
intptr_t App_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Initialises the engine at window creation; false when it cannot run.
bool App_InitEngine();
// Releases everything App_InitEngine made (window destruction).
void App_Shutdown();
// Non-zero while the frame loop must idle (a modal box, an inactive window that pauses, a lost
// graphics device).
int32_t App_IsPaused();
// Switches between window and full screen.
void Window_ToggleFullScreen();

// The single-instance guard is given up before any relaunch starts, so that the new instance
// can run instead of finding this one and ending. Start-up installs how its guard is released
// (null: nothing to release); App_ReleaseInstanceGuard calls it once and forgets it.
void App_SetInstanceGuardRelease(void (*release)());
void App_ReleaseInstanceGuard();
