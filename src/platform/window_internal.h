// What the other pieces of the window layer (input, cursor, boxes, dialogs, the instance
// guard) need of the main window. Internal to src/platform.
#pragma once

#include <SDL.h>

#include "platform/window.h"
#include "platform/window_translate.h"

// Starts SDL's video once (with the layer's hints). False when there is no display.
bool PlatWin_EnsureVideo();
// Whether a window made now would be seen: video runs, on a driver that shows its windows
// (not one of SDL's drivers that show nothing, which a scripted run may ask for by name).
bool PlatWin_CanShowWindows();
// The main window's SDL window, or null (always null headless).
SDL_Window* PlatWin_SdlWindow();
// The translation state: key and button state, pointer position.
CPlatEventTranslator& PlatWin_Translator();
// Client origin on the screen (0, 0 without a window).
void PlatWin_ClientOrigin(int* x, int* y);
// Feeds one SDL event that a modal box's loop received for a window other than its own.
// The main window keeps its moves, activation and paints, but takes no input while a box is
// open, and its last picture is shown again when it is uncovered.
void PlatWin_HandleEventWhileModal(const SDL_Event& e);
// Headless: routes a synthetic event through the same translation as real ones.
void PlatWin_FeedHeadless(SDL_Event& e);
// Any thread: asks the main thread to bring the window forward at its next pump.
// Returns whether a window exists to be raised.
bool PlatWin_RequestRaise();
// On an X display (else -1): 1 when a window manager runs there, 0 when none does.
int PlatX11_WindowManagerRuns(SDL_Window* w);
// On an X display: the window's client area as the X server has it now, in screen pixels.
// False elsewhere.
bool PlatX11_ClientArea(SDL_Window* w, PLATRECT* area);
// The input piece forgets capture and clip when the window goes.
void PlatInput_OnWindowGone();
