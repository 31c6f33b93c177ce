// The call stack of return frames, and the script stacks' life cycle (this stack and the bank
// copies of the variable stack, script/variables.h).
//
// A frame remembers where to continue (a byte offset into the code image) and the wait state,
// frame selector and level to restore. Plain calls push wait state 0 and selector 0; level
// entries and bound input events push the current values, so an interrupted wait (a click
// wait, a choice, a halt) goes on after the handler returns.
#pragma once

#include <cstdint>

inline constexpr int32_t kCallStackCapacity = 255;

// Allocates the stack (empty); false when it cannot be allocated. Empties the bank stack too.
bool ScriptStacks_Create();
// Frees the stack and every bank copy.
void ScriptStacks_Destroy();
// Empties the stack and frees every bank copy.
void ScriptStacks_Clear();

// False when 255 frames are in use or the stack was not created; nothing is stored then.
bool CallStack_Push(uint32_t offset, int32_t waitState, int32_t frameSelector, int32_t level);
// The popped return offset, or 0 for an empty stack (outputs then unchanged). Any output may
// be null.
uint32_t CallStack_Pop(int32_t* waitState, int32_t* level, int32_t* frameSelector);
int32_t CallStack_Count();

// The frames from the bottom up to, not including, the first frame of a level other than 0:
// their count (int32), then per frame the return offset, the wait state and the frame selector,
// little-endian. Returns the size, 4 + 12 * count; a null buffer only measures.
uint32_t CallStack_Serialize(uint8_t* buffer);
// Appends saved frames, each at level 0. Returns the bytes used, or 0 with nothing appended
// when the count is negative, the frames do not fit in size bytes or in the stack. An offset
// that does not lie in the code is kept: returning to it ends the script.
uint32_t CallStack_Deserialize(const uint8_t* buffer, uint32_t size);
