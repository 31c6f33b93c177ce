/*
 * Keeps one heap-allocated, zero-filled table of script offsets, laid out level by level, so that
 * slot 3 of level 2 sits at index 2 * 19 + 3 = 41; reads and writes share one bounds check, which
 * also fails while no table exists.
 */
#include "script/input_events.h"

#include <new>

#include "script/interpreter.h"

namespace {
// Five rows of 19 offsets.
uint32_t* Table = nullptr;

bool Inside(int32_t level, int32_t slot) {
  return Table && level >= 0 && level < kInterpLevels && slot >= 0 && slot < kInputEventSlots;
}
}  // namespace

bool InputEvents_Create() {
  InputEvents_Destroy();
  Table = new (std::nothrow) uint32_t[kInterpLevels * kInputEventSlots]();
  return Table != nullptr;
}

void InputEvents_Destroy() {
  delete[] Table;
  Table = nullptr;
}

uint32_t InputEvents_Get(int32_t level, int32_t slot) {
  return Inside(level, slot) ? Table[level * kInputEventSlots + slot] : 0;
}

bool InputEvents_Set(int32_t level, int32_t slot, uint32_t offset) {
  if (!Inside(level, slot)) return false;
  Table[level * kInputEventSlots + slot] = offset;
  return true;
}
