/*
 * Keeps a table of script offsets, one row per interpreter level and one column per event slot,
 * and finds the entry a window message stands for. A lookup turns the message into a slot and
 * reads that slot in the row of the current level. InputEvents_Get and InputEvents_Set both go
 * through the same bounds check, which also covers a table that was not created.
 */
#include "vm/input_events.h"

#include <new>

#include "platform/window_msg.h"
#include "vm/interpreter.h"
#include "core/bytes.h"

// With more interpreter levels than rows, Inside would refuse the extra levels and their events
// could not be bound.
static_assert(kInputEventLevels == kInterpLevels);

namespace {
// One block of five rows of 19 offsets, as the saved layout has it.
int32_t* Table = nullptr;

bool Inside(int32_t level, int32_t slot) {
  return Table && level >= 0 && level < kInputEventLevels && slot >= 0 && slot < kInputEventSlots;
}

int32_t KeySlot(uintptr_t key) {
  switch (static_cast<int>(key)) {
    // Enter shares the left button's slot, so one binding answers both.
    case PLAT_VK_RETURN: return kEventLeftButton;
    case PLAT_VK_ESCAPE: return kEventEscape;
    case PLAT_VK_SPACE: return kEventSpace;
    case PLAT_VK_PRIOR: return kEventPageUp;
    case PLAT_VK_NEXT: return kEventPageDown;
    case PLAT_VK_HOME: return kEventHome;
    case PLAT_VK_END: return kEventEnd;
    case PLAT_VK_LEFT: return kEventLeft;
    case PLAT_VK_RIGHT: return kEventRight;
    case PLAT_VK_UP: return kEventUp;
    case PLAT_VK_DOWN: return kEventDown;
    default: return -1;
  }
}
}  // namespace

bool InputEvents_Create() {
  // An earlier table is freed first; the new one starts zeroed, which means unbound.
  InputEvents_Destroy();
  Table = new (std::nothrow) int32_t[kInputEventLevels * kInputEventSlots]();
  return Table != nullptr;
}

void InputEvents_Destroy() {
  delete[] Table;
  Table = nullptr;
}

uint32_t InputEvents_Get(int32_t level, int32_t slot) {
  return Inside(level, slot) ? static_cast<uint32_t>(Table[level * kInputEventSlots + slot]) : 0;
}

bool InputEvents_Set(int32_t level, int32_t slot, uint32_t offset) {
  if (!Inside(level, slot)) return false;
  // Slot 7 of level 2 is word 2 * 19 + 7 = 45.
  Table[level * kInputEventSlots + slot] = static_cast<int32_t>(offset);
  return true;
}

int32_t InputEvents_SlotOf(uint32_t message, uintptr_t keyOrWParam, int32_t wheel) {
  switch (message) {
    case PLAT_WM_LBUTTONUP: return kEventLeftButton;
    case PLAT_WM_RBUTTONUP: return kEventRightButton;
    case PLAT_WM_MBUTTONUP: return kEventMiddleButton;
    case PLAT_WM_KEYUP: return KeySlot(keyOrWParam);
    case PLAT_WM_MOUSEWHEEL:
      // The caller's wheel argument works as a switch: zero makes wheel messages no event at all.
      // Otherwise a delta of -120 gives -1 and the down slot, while -60 truncates to 0 and gives
      // the up slot.
      if (wheel == 0) return -1;
      // A partial notch (|delta| < 120) counts as turning away from the user.
      return PlatMsg_WheelDelta(keyOrWParam) / PLAT_WHEEL_DELTA < 0 ? kEventWheelDown : kEventWheelUp;
    case PLAT_WM_XBUTTONUP:
      if (keyOrWParam == 0x10000u) return kEventXButton1;
      if (keyOrWParam == 0x20000u) return kEventXButton2;
      return -1;
    default: return -1;
  }
}

uint32_t Input_LookupEvent(uint32_t message, uintptr_t keyOrWParam, intptr_t lParam, int32_t wheel) {
  (void)lParam;
  const int32_t slot = InputEvents_SlotOf(message, keyOrWParam, wheel);
  // The caller gets 0 both for a message without a slot and for a slot without a binding.
  return slot < 0 ? 0 : InputEvents_Get(InterpreterState.level, slot);
}

void InputEvents_Save(uint8_t out[kInputEventTableBytes]) {
  for (int32_t i = 0; i < kInputEventLevels * kInputEventSlots; ++i)
    Storage_PutLeI32(out + 4 * i, Table ? Table[i] : 0);
}

bool InputEvents_Load(const uint8_t in[kInputEventTableBytes]) {
  if (!Table) return false;
  // Every slot is overwritten, so a stored 0 removes a binding made before the load.
  for (int32_t i = 0; i < kInputEventLevels * kInputEventSlots; ++i) Table[i] = Storage_GetLeI32(in + 4 * i);
  return true;
}
