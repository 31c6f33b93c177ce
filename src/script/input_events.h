// Script bindings of input events: per interpreter level, the script offset each event slot
// enters (0 = not bound). Set by command 0x01000F03 for the current level.
//
// Slots: 0 left button released and Enter, 1 right button, 2 middle button, 3-6 the arrows
// left, right, up, down, 7 Esc, 8 wheel towards the user, 9 wheel away, 10 and 11 the X
// buttons, 14 Space, 15 Page Up, 16 Page Down, 17 Home, 18 End (12 and 13 unused).
#pragma once

#include <cstdint>

inline constexpr int32_t kInputEventSlots = 19;

enum : int32_t {
  kEventLeftButton = 0,
  kEventRightButton = 1,
  kEventMiddleButton = 2,
  kEventLeft = 3,
  kEventRight = 4,
  kEventUp = 5,
  kEventDown = 6,
  kEventEscape = 7,
  kEventWheelDown = 8,
  kEventWheelUp = 9,
  kEventXButton1 = 10,
  kEventXButton2 = 11,
  kEventSpace = 14,
  kEventPageUp = 15,
  kEventPageDown = 16,
  kEventHome = 17,
  kEventEnd = 18,
};

// Allocates the table (every slot unbound); false when it cannot be allocated.
bool InputEvents_Create();
void InputEvents_Destroy();
// The offset bound to the slot at the level; 0 when none, without a table, or for a level or
// slot outside the table.
uint32_t InputEvents_Get(int32_t level, int32_t slot);
// Binds (offset 0 unbinds); false, with nothing written, without a table or outside it.
bool InputEvents_Set(int32_t level, int32_t slot, uint32_t offset);
