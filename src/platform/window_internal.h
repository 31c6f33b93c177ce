// What the other pieces of the window layer (input, cursor, boxes, dialogs, the instance
// guard) need of the main window. Internal to src/platform.
#pragma once

#include <SDL.h>

#include "platform/window_translate.h"

// Starts SDL's video once (with the layer's hints). False when there is no display.
bool PlatWin_EnsureVideo();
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
// The input piece forgets capture and clip when the window goes.
void PlatInput_OnWindowGone();
