// Script bindings of input events (InputEventTable): per interpreter level, the script offset
// each event slot enters (0 = not bound). Set by command 0x01000F03 for the current level, kept
// in every save state and emptied only when the table is created; each level keeps its own row
// across level changes.
//
// Slots: 0 left button released and Enter released, 1 right button, 2 middle button, 3-6 the
// arrows left, right, up, down, 7 Esc, 8 wheel towards the user, 9 wheel away (or a partial
// notch), 10 and 11 the X buttons, 14 Space, 15 Page Up, 16 Page Down, 17 Home, 18 End (12
// and 13 unused).
#pragma once

#include <cstdint>

inline constexpr int32_t kInputEventSlots = 19;
inline constexpr int32_t kInputEventLevels = 5;
// The stored form: five rows of 19 little-endian int32 offsets, row r at byte 76 * r.
inline constexpr uint32_t kInputEventTableBytes = 380;
static_assert(kInputEventTableBytes == 4u * kInputEventSlots * kInputEventLevels);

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

// Allocates the table (every slot unbound); false when it cannot be allocated. Without a table
// every lookup answers "not bound" and nothing can be bound.
bool InputEvents_Create();
void InputEvents_Destroy();
// The offset bound to the slot at the level; 0 when none, without a table, or for a level or
// slot outside the table.
uint32_t InputEvents_Get(int32_t level, int32_t slot);
// Binds (offset 0 unbinds); false, with nothing written, without a table or outside it.
bool InputEvents_Set(int32_t level, int32_t slot, uint32_t offset);

// The slot a window message stands for, or -1: WM_LBUTTONUP 0, WM_RBUTTONUP 1, WM_MBUTTONUP 2;
// WM_KEYUP by key (Enter 0, Esc 7, Space 14, Page Up 15, Page Down 16, Home 17, End 18, the
// arrows 3-6); WM_MOUSEWHEEL, only when wheel is non-zero, 8 when the signed high word of
// wParam / 120 (truncated) is negative, else 9; WM_XBUTTONUP with wParam exactly 0x10000 10,
// exactly 0x20000 11 (an X button with a modifier or another button held is no event).
int32_t InputEvents_SlotOf(uint32_t message, uintptr_t keyOrWParam, int32_t wheel);
// The offset bound for that message in the current level's row; 0 when none.
uint32_t Input_LookupEvent(uint32_t message, uintptr_t keyOrWParam, intptr_t lParam, int32_t wheel);

// The whole table in its stored form, and back. Without a table Save writes zeros and Load
// does nothing (false).
void InputEvents_Save(uint8_t out[kInputEventTableBytes]);
bool InputEvents_Load(const uint8_t in[kInputEventTableBytes]);
