/*
 * Stores return frames column by column in one block, with Count as the next free row. The
 * internal Push checks nothing, so CallStack_Push and CallStack_Deserialize test for the block and
 * for room before they call it. Creating, destroying and clearing this stack also clears the
 * variable stack, which keeps the two in step.
 */
#include "vm/call_stack.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "vm/variables.h"
#include "core/bytes.h"

namespace {
// Four parallel arrays of 256 words in one block, as the saved layout thinks of them.
constexpr int32_t kRows = 256;
// The column picks a run of 256 words: the selector of row 3 is word 2 * 256 + 3 = 515.
enum Column { kOffset = 0, kWait = 1, kSelector = 2, kLevel = 3 };

int32_t* Block = nullptr;
int32_t Count = 0;

int32_t& Cell(Column column, int32_t row) { return Block[column * kRows + row]; }

void Push(uint32_t offset, int32_t waitState, int32_t frameSelector, int32_t level) {
  Cell(kOffset, Count) = static_cast<int32_t>(offset);
  Cell(kWait, Count) = waitState;
  Cell(kSelector, Count) = frameSelector;
  Cell(kLevel, Count) = level;
  ++Count;
}
}  // namespace

bool ScriptStacks_Create() {
  // Frees what an earlier call allocated, so creating twice neither leaks nor keeps old frames.
  ScriptStacks_Destroy();
  Block = new (std::nothrow) int32_t[4 * kRows]();
  return Block != nullptr;
}

void ScriptStacks_Destroy() {
  delete[] Block;
  Block = nullptr;
  Count = 0;
  VarStack_Clear();
}

void ScriptStacks_Clear() {
  if (Block) std::memset(Block, 0, 4 * kRows * sizeof(int32_t));
  Count = 0;
  VarStack_Clear();
}

bool CallStack_Push(uint32_t offset, int32_t waitState, int32_t frameSelector, int32_t level) {
  // The capacity of 255 is one less than the rows, so the last row stays unused.
  if (!Block || Count >= kCallStackCapacity) return false;
  Push(offset, waitState, frameSelector, level);
  return true;
}

uint32_t CallStack_Pop(int32_t* waitState, int32_t* level, int32_t* frameSelector) {
  if (!Block || Count == 0) return 0;
  --Count;
  const uint32_t offset = static_cast<uint32_t>(Cell(kOffset, Count));
  if (waitState) *waitState = Cell(kWait, Count);
  if (level) *level = Cell(kLevel, Count);
  if (frameSelector) *frameSelector = Cell(kSelector, Count);
  // A popped row goes back to zeros, as in a new block.
  for (Column c : {kOffset, kWait, kSelector, kLevel}) Cell(c, Count) = 0;
  return offset;
}

int32_t CallStack_Count() { return Count; }

uint32_t CallStack_Serialize(uint8_t* buffer) {
  // Levels 0, 0, 1, 0 from the bottom give n = 2: the last frame is left out although its level is
  // 0.
  int32_t n = 0;
  while (n < Count && Cell(kLevel, n) == 0) ++n;
  if (buffer) {
    Storage_PutLeI32(buffer, n);
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* p = buffer + 4 + 12 * i;
      Storage_PutLeI32(p, Cell(kOffset, i));
      Storage_PutLeI32(p + 4, Cell(kWait, i));
      Storage_PutLeI32(p + 8, Cell(kSelector, i));
    }
  }
  return 4 + 12 * static_cast<uint32_t>(n);
}

uint32_t CallStack_Deserialize(const uint8_t* buffer, uint32_t size) {
  if (!Block || !buffer || size < 4) return 0;
  const int32_t n = Storage_GetLeI32(buffer);
  // Comparing with the free room avoids adding to an unchecked n. With 250 frames in use, at most
  // 5 are accepted. The bound also keeps the size computed below from overflowing.
  if (n < 0 || n > kCallStackCapacity - Count) return 0;
  const uint32_t used = 4 + 12 * static_cast<uint32_t>(n);
  // The last check comes before the first Push, so a refused buffer leaves the stack as it was.
  if (used > size) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* p = buffer + 4 + 12 * i;
    Push(Storage_GetLe32(p), Storage_GetLeI32(p + 4), Storage_GetLeI32(p + 8), 0);
  }
  return used;
}
