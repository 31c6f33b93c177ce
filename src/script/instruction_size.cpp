#include "script/instruction_size.h"

namespace {
struct IRREGULARSIZE {
  uint32_t code;
  uint32_t words;  // code word plus the operand words the command reads
};

// Commands whose handlers read more or fewer operand words than their length byte says.
constexpr IRREGULARSIZE kIrregularSizes[] = {
    {0x04020408u, 9},   // streaks: seven announced, the warm-up count is an eighth operand
    {0x04031505u, 3},   // camera intensity: four announced, two read
    {0x04050203u, 4},   // object animation slot: two announced, three read
    {0x80000202u, 3},   // click wait with time limit: one announced, two read
    {0x80030B14u, 21},  // backlog layout, short form: nineteen announced, twenty read
    {0x80030E02u, 3},   // backlog value pair, short form: one announced, two read
};
}  // namespace

uint32_t Script_InstructionWords(uint32_t code) {
  for (const IRREGULARSIZE& s : kIrregularSizes)
    if (s.code == code) return s.words;
  return Script_LengthByte(code);
}

bool Script_HasIrregularLength(uint32_t code) {
  for (const IRREGULARSIZE& s : kIrregularSizes)
    if (s.code == code) return true;
  return false;
}
