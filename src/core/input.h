// Input handlers the window procedure and the frame loop call. Each returns 0 (handled or
// ignored) or -1 (a bound handler could not be entered: the call stack is full).
// Stand-in bodies: core/seams_core.cpp (bindings and the wait states only; no hit areas, cursor,
// mini-game, menus or key layers yet).
#pragma once

#include <cstdint>

// Sets ReadControl's Ctrl bit while the window is active and Ctrl is down; clears it otherwise.
int32_t Input_PollCtrlKey();
// The pointer move and the navigation key recorded since the last pass.
int32_t Input_ProcessMouseMove();
int32_t Input_ProcessNavigationKey();
// Left button released: the binding of slot 0, else the current wait state advances.
int32_t Input_OnLeftButtonUp(uintptr_t wParam, intptr_t lParam);
// Right button released: the binding of slot 1.
int32_t Input_OnRightButtonUp();
// Esc: 1 when a bound handler was entered, else 0.
int32_t Input_OnEscape();
