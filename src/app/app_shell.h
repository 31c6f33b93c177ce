// The process shell around the frame loop: the main window's procedure, the engine's
// initialisation at window creation and its shutdown at window destruction, the pauses that
// make the frame loop idle, the switch between window and full screen, the repaint, and the
// single-instance guard's release.
//
// Everything here runs on the main thread. Other threads reach the window only by posting its
// private messages (PlatWindow_Post).
#pragma once

#include <cstdint>

#include "core/shell.h"

// Sound, movies and the frame clock were paused (muted) when the window became inactive.
extern bool InactivePaused;
extern bool InactiveMuted;
// In full screen Alt+F4 closes at once and an unbound Esc does nothing (set from the system's
// version at start-up).
extern bool QuickCloseInFullScreen;
// The next window move is not recorded into the saved window position.
extern bool IgnoreNextMove;

// The main window's procedure (platform/window.h calls it for every message).
intptr_t App_WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Initialises the engine at window creation: graphics, text, sound, volumes, movies, the
// script stacks and every script-side table, the screen-effect modules. False when it cannot
// run (the window is then destroyed, and the shutdown releases what was made).
bool App_InitEngine();
// Releases every subsystem at window destruction, in order: the widgets and their tables, the
// system and play data written, sound, text, graphics, movies, stacks, script images and the
// system data. Only what was started is stopped; the system data is written whenever it is
// held, also after a failed initialisation.
void App_Shutdown();
// pause true: sound, movies, the frame clock and the cursor pause for a modal box and the loop
// idles; false resumes them.
void App_PauseAll(bool pause);
// Switches between window and full screen (Window_ToggleFullScreen, once the engine is
// initialised): the window's frame, the device and the saved position follow.
void App_ToggleFullScreen();
// The window became active (true) or inactive (false).
void Window_OnActivate(bool active);
// 0 run, 2 idle: a modal box, an inactive window that pauses, or a lost graphics device that
// cannot be reset yet (it is retried on every call).
int32_t App_IsPaused();
// The window needs repainting.
void Window_OnPaint();
