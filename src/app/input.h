// Input handlers: the window procedure calls them for the mouse and the keys, the frame loop
// once per pass for what was only recorded (the pointer's last move, the last navigation key)
// and for the Ctrl key.
//
// Each event is offered in a fixed order: the running mini-game, the hit areas of the widgets
// (core/hit_area.h), the script's binding for the event (script/input_events.h), and last the
// current wait state, which a click or a key may end. A bound event interrupts the script like
// a call: the position, wait state, frame selector and level are pushed on the call stack and
// the handler's return resumes the interrupted wait.
//
// Every script offset that input enters (bindings, click rectangles, key layers, choices and
// buttons) must lie in the code of the scenario image; any other offset is refused and the
// event does nothing.
//
// Handlers return 0 (handled or ignored) or -1 (a bound handler could not be entered because
// the call stack is full; the event is dropped and the script is unchanged), unless said
// otherwise. Main thread only.
#pragma once

#include <cstdint>

// Forgets the recorded pointer move and navigation key (engine start).
void Input_ResetPending();

// Enters the handler at a script offset as a bound event: 1 entered, 0 refused (the offset is
// not code), -1 the call stack is full.
int32_t Input_EnterBinding(uint32_t offset);

// Sets ReadControl's Ctrl bit while the window is active and Ctrl is down; clears it otherwise.
int32_t Input_PollCtrlKey();

// WM_MOUSEMOVE (lParam: packed client position) and WM_NCMOUSEMOVE (lParam -1: the pointer is
// off the client area): only recorded.
int32_t Input_OnMouseMove(uintptr_t wParam, intptr_t lParam);
// The recorded move, once per pass: the cursor follows, the hit areas update and their
// decisions run (scroll-bar drags, click rectangles entered or left, touch drags), then the
// mini-game sees the point.
int32_t Input_ProcessMouseMove();

int32_t Input_OnLeftButtonDown(intptr_t lParam);
// Left button released: what the hovered widget decides, else the binding of slot 0, else the
// current wait state advances.
int32_t Input_OnLeftButtonUp(uintptr_t wParam, intptr_t lParam);
// The release of the press that activated the window: only the cursor's press is released.
int32_t Input_OnActivationClickUp();
int32_t Input_OnRightButtonDown();
int32_t Input_OnRightButtonUp();
// Middle button released, and a press on a child window.
int32_t Input_OnMiddleButtonUp();
int32_t Input_OnXButtonUp(uintptr_t wParam);
int32_t Input_OnMouseWheel(uintptr_t wParam, intptr_t lParam);

// Page Up, Page Down, Home, End and the arrows: only recorded.
int32_t Input_OnNavigationKey(int32_t key);
// The recorded navigation key, once per pass.
int32_t Input_ProcessNavigationKey();
// Esc: 1 when a bound handler was entered, else 0 (the window then asks whether to quit).
int32_t Input_OnEscape();
int32_t Input_OnSpace();
// Any other key: 1 when a key layer used it, else 0 (-1: its binding could not be entered).
int32_t Input_OnKeyDown(int32_t key);
