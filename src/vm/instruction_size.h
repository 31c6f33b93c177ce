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
inline constexpr uint32_t Script_InstructionWords(uint32_t code) {
  switch (code) {
    case 0x04020408u: return 9;   // streaks: seven announced, the warm-up count is an eighth operand
    case 0x04031505u: return 3;   // camera intensity: four announced, two read
    case 0x04050203u: return 4;   // object animation slot: two announced, three read
    case 0x80000202u: return 3;   // click wait with time limit: one announced, two read
    case 0x80030B14u: return 21;  // backlog layout, short form: nineteen announced, twenty read
    case 0x80030E02u: return 3;   // backlog value pair, short form: one announced, two read
    default: return Script_LengthByte(code);
  }
}

// True when code is one of the commands whose operand count differs from its length byte.
inline constexpr bool Script_HasIrregularLength(uint32_t code) {
  return Script_InstructionWords(code) != Script_LengthByte(code);
}
