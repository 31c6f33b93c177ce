// Shared by the input handlers (input_events_mouse.cpp, input_events_keys.cpp): the recorded
// input and the small steps both kinds of handlers take.
#pragma once

#include <cstdint>

class CScrollBar;

// What the messages recorded for the next pass.
struct INPUTPENDING {
  bool move;
  uint32_t position;  // packed client position of the last move; 0xFFFFFFFF off the client area
  bool key;
  int32_t navigationKey;
  bool moved;         // a move was processed, at movedTo
  uint32_t movedTo;
};
extern INPUTPENDING InputPending;

// The binding of a slot at the current level: 0 not bound, otherwise Input_EnterBinding's answer.
int32_t InputInt_EnterSlot(int32_t slot);
// Continues the script at an offset without pushing a frame, with no wait state. False, with
// nothing changed, when the offset is not code.
bool InputInt_ContinueAt(uint32_t offset);
// While a full-screen movie plays: stops it and clears the wait state (true).
bool InputInt_StopMovie();
// Auto mode off when on, else on; true when it was started.
bool InputInt_ToggleAuto();
// Skip mode: stops it when any of the bits in mask of ReadControl is set, else starts mode code.
// True when it was started.
bool InputInt_SkipMode(uint32_t code, uint32_t mask);

bool InputInt_BacklogOpen();
void InputInt_CloseBacklog();
// Lays the backlog view out at the backlog scroll bar's value (nothing without one).
void InputInt_LayoutBacklog();
// The scroll bar of a slot, null outside 0-31 or for an empty slot.
CScrollBar* InputInt_ScrollBar(int32_t id);
// The first scroll bar that takes the keys and the wheel; null.
CScrollBar* InputInt_KeyScrollBar();
