/*
 * Executes the script commands that work on variables. A first switch passes raw operand words to
 * the shared Script_Apply helpers for the banks and handles the bank stack itself. Codes it does
 * not take go either to the two-operand helper or to a second switch, which evaluates its operands
 * and works on the 64-bit slots. Results land in shared globals: the banks, Int64Slots and
 * ResultRegister. False from either switch becomes a null position, which ends the script, while
 * true yields instr.next. The sorted code table serves both the lookup and the exported list, so a
 * new command needs an entry there as well as a branch that handles it.
 */
#include "script/var_commands.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/game_clock.h"
#include "vm/instruction_size.h"
#include "vm/variables.h"

namespace {
// A slot that does not exist reads 0 and takes no writes.
int64_t ReadSlot(int32_t slot) {
  return slot >= 0 && slot < kInt64SlotCount ? Int64Slots[slot] : 0;
}

void WriteSlot(int32_t slot, int64_t value) {
  if (slot >= 0 && slot < kInt64SlotCount) Int64Slots[slot] = value;
}

// 64-bit arithmetic with wrap-around; division by zero keeps a, INT64_MIN / -1 wraps.
int64_t Add64(int64_t a, int64_t b) {
  // The sum is formed unsigned because signed overflow is undefined in C++; INT64_MAX + 1 comes
  // out as INT64_MIN.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Sub64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t Mul64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
int64_t Div64(int64_t a, int64_t b) {
  if (b == 0) return a;
  // INT64_MIN / -1 does not fit in int64_t, so -1 is handled by unsigned negation. Only the
  // slot-by-slot form can get here: the immediate form is zero-extended and never negative.
  if (b == -1) return static_cast<int64_t>(0u - static_cast<uint64_t>(a));
  return a / b;
}

// The decimal digits of a slot: ((value / 10^shift) % 10^digits) for digits 1-9, else
// value / 10^shift; the low 32 bits.
int32_t DigitsOf(int64_t value, int32_t digits, int32_t shift) {
  // Dividing step by step avoids a 10^shift that could overflow. Stopping at 0 limits even a huge
  // shift to 19 rounds, and a negative shift divides nothing.
  for (int32_t i = 0; i < shift && value != 0; ++i) value /= 10;
  if (digits >= 1 && digits <= 9) {
    // For value 1234567, digits 3 and shift 2, the loop above leaves 12345 and the remainder by
    // 1000 is 345. A negative value keeps its sign: -345.
    int64_t modulus = 1;
    for (int32_t i = 0; i < digits; ++i) modulus *= 10;
    value %= modulus;
  }
  // After the remainder the value is below 10^9 in magnitude and fits; only the form without a
  // digit limit can lose high bits here.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t DigitCount(int64_t value) {
  // The unsigned magnitude lets INT64_MIN be counted too (19 digits). The sign is not counted, and
  // 0 has one digit.
  uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int32_t n = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++n;
  }
  return n;
}

// Evaluates the first count operands of instr into v; false when one names no valid source.
bool EvalOperands(const SCRIPTINSTR& instr, uint32_t count, int32_t* v) {
  for (uint32_t i = 0; i < count; ++i)
    if (!Script_EvalOperand(Script_OperandWord(instr, i), &v[i])) return false;
  return true;
}

// Commands on the 64-bit slots; false when an operand fails.
bool RunSlotCommand(uint32_t code, const SCRIPTINSTR& instr) {
  // Room for three operands, the most a listed slot command has (0x02038004). Entries a shorter
  // command does not fill stay 0, so the reads below stay defined.
  int32_t v[3] = {0, 0, 0};
  const uint32_t operands = instr.words - 1;
  if (!EvalOperands(instr, operands, v)) return false;
  const int32_t slot = v[0];
  // The value of the 0x0203_0x forms is taken as unsigned 32-bit.
  const int64_t zext = static_cast<int64_t>(static_cast<uint32_t>(v[1]));
  // Both slots are read before the code is known. In the immediate forms v[1] is a number, not a
  // slot, so b is then meaningless and goes unused.
  const int64_t a = ReadSlot(v[0]);
  const int64_t b = ReadSlot(v[1]);
  switch (code) {
    case 0x02030001: std::memset(Int64Slots, 0, sizeof Int64Slots); return true;
    case 0x02030103: WriteSlot(slot, zext); return true;
    case 0x02030203: WriteSlot(slot, Add64(a, zext)); return true;
    case 0x02030303: WriteSlot(slot, Sub64(a, zext)); return true;
    case 0x02030403: WriteSlot(slot, Mul64(a, zext)); return true;
    case 0x02030503: WriteSlot(slot, Div64(a, zext)); return true;
    case 0x02031103: WriteSlot(slot, b); return true;
    case 0x02031203: WriteSlot(slot, Add64(a, b)); return true;
    case 0x02031303: WriteSlot(slot, Sub64(a, b)); return true;
    case 0x02031403: WriteSlot(slot, Mul64(a, b)); return true;
    case 0x02031503: WriteSlot(slot, Div64(a, b)); return true;
    case 0x02038004: ResultRegister = DigitsOf(a, v[1], v[2]); return true;
    case 0x02038102: ResultRegister = DigitCount(a); return true;
    case 0x02040003: ResultRegister = a == b; return true;
    case 0x02040103: ResultRegister = a < b; return true;
    case 0x02040203: ResultRegister = a > b; return true;
    case 0x02040303: ResultRegister = a <= b; return true;
    case 0x02040403: ResultRegister = a >= b; return true;
    // This one is a bit test, while 0x02040603 below is a logical or: slots holding 1 and 2 give 0
    // here and 1 there.
    case 0x02040503: ResultRegister = (a & b) != 0; return true;
    case 0x02040603: ResultRegister = a != 0 || b != 0; return true;
    case 0x02040703: ResultRegister = a != b; return true;
    case 0x02040802: ResultRegister = a != 0; return true;
    case 0x02050102:
      WriteSlot(slot, static_cast<int64_t>(GameClock_NowMs()));
      return true;
    default: return false;
  }
}

bool RunCommand(const SCRIPTINSTR& instr) {
  const uint32_t code = instr.code;
  // Yields the operand word as stored, not its value, because the helpers must see which variable
  // it names.
  auto op = [&instr](uint32_t i) { return Script_OperandWord(instr, i); };
  switch (code) {
    case 0x02000002: {
      // A raw bank number; anything but 1-3 does nothing.
      if (int32_t* bank = VarBanks_Get(static_cast<int32_t>(op(0))))
        std::memset(bank, 0, kVarBankBytes);
      return true;
    }
    case 0x02000702: case 0x02000802: case 0x02000B02:
      return Script_ApplyUnaryOp(code, op(0));
    case 0x02001703: case 0x02001803: case 0x02001B03:
      return Script_ApplyIndexedUnaryOp(code, op(0), op(1));
    case 0x02001105: case 0x02001205: case 0x02001305: case 0x02001405:
    case 0x02001505: case 0x02001605: case 0x02001905: case 0x02001A05:
      return Script_ApplyIndexedBinaryOp(code, op(0), op(1), op(2), op(3));
    case 0x02020002: case 0x02020102: {
      int32_t bank;
      // Unlike the clear command above, the bank number is evaluated here, so it may come from a
      // variable and can fail.
      if (!Script_EvalOperand(op(0), &bank)) return false;
      // A full or empty stack, or a bank that is not 1-3, is not an error for the script.
      if (code == 0x02020002)
        VarStack_Push(bank);
      else
        VarStack_Pop(bank);
      return true;
    }
    default: break;
  }
  // Must stay after the switch: the one-operand and indexed codes of group 0x0200 are gone by now,
  // and the listed codes left in both groups take two operands.
  if ((code >> 16) == 0x0200 || (code >> 16) == 0x0201) return Script_ApplyBinaryOp(code, op(0), op(1));
  return RunSlotCommand(code, instr);
}
}  // namespace

namespace {
// Every category-0x02 code, sorted.
constexpr uint32_t kVarCommandCodes[] = {
    0x02000002u, 0x02000103u, 0x02000203u, 0x02000303u, 0x02000403u, 0x02000503u,
    0x02000603u, 0x02000702u, 0x02000802u, 0x02000903u, 0x02000A03u, 0x02000B02u,
    0x02001105u, 0x02001205u, 0x02001305u, 0x02001405u, 0x02001505u, 0x02001605u,
    0x02001703u, 0x02001803u, 0x02001905u, 0x02001A05u, 0x02001B03u, 0x02010003u,
    0x02010103u, 0x02010203u, 0x02010303u, 0x02010403u, 0x02010503u, 0x02010603u,
    0x02010703u, 0x02020002u, 0x02020102u, 0x02030001u, 0x02030103u, 0x02030203u,
    0x02030303u, 0x02030403u, 0x02030503u, 0x02031103u, 0x02031203u, 0x02031303u,
    0x02031403u, 0x02031503u, 0x02038004u, 0x02038102u, 0x02040003u, 0x02040103u,
    0x02040203u, 0x02040303u, 0x02040403u, 0x02040503u, 0x02040603u, 0x02040703u,
    0x02040802u, 0x02050102u,
};
static_assert(std::size(kVarCommandCodes) == 56);
// Script_IsVarCommand uses a binary search, which would miss codes if a new entry broke the order.
static_assert(std::is_sorted(std::begin(kVarCommandCodes), std::end(kVarCommandCodes)));
}  // namespace

std::span<const uint32_t> Script_VarCommandCodes() { return kVarCommandCodes; }

bool Script_IsVarCommand(uint32_t code) {
  return std::binary_search(std::begin(kVarCommandCodes), std::end(kVarCommandCodes), code);
}

const uint8_t* Script_ExecuteVarCommand(const SCRIPTINSTR& instr) {
  // Comparing the word count with the code's length byte ensures that the operands read later
  // belong to this instruction.
  if (!Script_IsVarCommand(instr.code) || instr.words != Script_LengthByte(instr.code))
    return nullptr;
  return RunCommand(instr) ? instr.next : nullptr;
}

const uint8_t* Script_RunVarCommand(const SCRIPTINSTR& instr) { return RunCommand(instr) ? instr.next : nullptr; }

