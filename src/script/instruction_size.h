// How many words each instruction occupies when it runs. The interpreter and every scan over
// the code image step by this one table, so that a scan never parts ways with execution.
#pragma once

#include <cstdint>

// The length byte of a code word: the instruction's announced length in words, code included.
inline constexpr uint32_t Script_LengthByte(uint32_t code) { return code & 0xFFu; }

// Words (code word included) that the instruction with this code consumes when executed.
// For nearly every code this is the length byte. A few commands read a different number of
// operand words than their length byte announces; stored scenarios are laid out the way those
// commands read them, so their real sizes are listed here. An unrecognised code is stepped over
// by its length byte. 0 means the instruction cannot be stepped over (the script ends there).
uint32_t Script_InstructionWords(uint32_t code);

// True when code is one of the commands whose operand count differs from its length byte.
bool Script_HasIrregularLength(uint32_t code);
