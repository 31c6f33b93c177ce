/*
 * Turns operand words into values or variables and runs the scripts' arithmetic, logic and
 * comparisons on them. An operation first reads its source value, then resolves its destination to
 * a VARREF, and Compute combines the old content with the value. The interpreter can get there
 * through a handler per command code or through the Script_Apply functions, and both ways share
 * the same naming and arithmetic. The variables are plain globals, so a change is visible at once
 * to all their users. A separate stack owns heap copies of whole banks, which can be pushed,
 * popped and turned into bytes and back.
 */
#include "vm/variables.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "vm/script_handler.h"
#include "core/bytes.h"

int32_t VarBanks[3][kVarBankSize];
int32_t ResultRegister;
int64_t Int64Slots[kInt64SlotCount];
char StringRegister[kStringRegisterSize];

namespace {
// Saved bank copies, bottom first; a copy does not record which bank it came from.
struct VARSTACK {
  // Entries below count own a bank copy and the rest are null. Push stops at 255 copies, so the
  // last of the 256 entries stays unused.
  std::unique_ptr<int32_t[]> copies[kVarStackCapacity + 1];
  int32_t count = 0;
};
VARSTACK Stack;

enum class Op { Set, Add, Sub, Mul, Div, Rem, And, Or, Eq, Lt, Gt, Le, Ge, LogAnd, LogOr, Ne,
                Inc, Dec, Not, Invalid };

// What an operand or bank/index pair names: nothing valid (the operation fails), a variable
// outside its table (reads 0, writes are dropped), or a variable.
struct VARREF {
  bool valid;
  int32_t* var;  // null when outside the table
};
constexpr VARREF kNoSource{false, nullptr};

// source must already be 1-3, because source - 1 indexes VarBanks unchecked. Index 1999 gives the
// last element; 2000 or -1 gives a valid reference with a null variable, so the script goes on.
VARREF BankElement(uint32_t source, int32_t index) {
  if (index < 0 || index >= kVarBankSize) return {true, nullptr};
  return {true, &VarBanks[source - 1][index]};
}

// Example: 0x20000005 has source 2 and value 5 and names VarBanks[1][5]. 0x2FFFFFFF has value -1,
// so it is valid but has no variable. An immediate is no variable and fails here, which keeps it
// from being a destination.
VARREF NameVariable(uint32_t operand) {
  const uint32_t source = Operand_Source(operand);
  if (source >= 1 && source <= 3) return BankElement(source, Operand_Value(operand));
  if (source == kOperandResult) return {true, &ResultRegister};
  return kNoSource;
}

// The index is evaluated before the bank is looked at, so an invalid index fails even for the
// result register. Example: with VarBanks[1][5] == 7, bank 0x10000000 and index 0x20000005 name
// VarBanks[0][7].
VARREF NameIndexed(uint32_t bank, uint32_t index) {
  int32_t i;
  if (!Script_EvalOperand(index, &i)) return kNoSource;
  const uint32_t source = Operand_Source(bank);
  if (source >= 1 && source <= 3) return BankElement(source, i);
  if (source == kOperandResult) return {true, &ResultRegister};
  return kNoSource;
}

// Plain and indexed codes map to the same Op, so the result does not tell how many operands a
// command has. Callers must check the form themselves.
Op BinaryOpOf(uint32_t code) {
  switch (code) {
    case 0x02000103: case 0x02001105: return Op::Set;
    case 0x02000203: case 0x02001205: return Op::Add;
    case 0x02000303: case 0x02001305: return Op::Sub;
    case 0x02000403: case 0x02001405: return Op::Mul;
    case 0x02000503: case 0x02001505: return Op::Div;
    case 0x02000603: case 0x02001605: return Op::Rem;
    case 0x02000903: case 0x02001905: return Op::And;
    case 0x02000A03: case 0x02001A05: return Op::Or;
    case 0x02010003: return Op::Eq;
    case 0x02010103: return Op::Lt;
    case 0x02010203: return Op::Gt;
    case 0x02010303: return Op::Le;
    case 0x02010403: return Op::Ge;
    case 0x02010503: return Op::LogAnd;
    case 0x02010603: return Op::LogOr;
    case 0x02010703: return Op::Ne;
    default: return Op::Invalid;
  }
}

// The mask drops the byte that selects the operation: 0x02001205 becomes 0x02000005. An unknown
// operation byte passes too and is turned down later as Op::Invalid.
bool IsIndexedBinary(uint32_t code) { return (code & 0xFFFF00FFu) == 0x02000005u; }

Op UnaryOpOf(uint32_t code) {
  switch (code) {
    case 0x02000702: case 0x02001703: return Op::Inc;
    case 0x02000802: case 0x02001803: return Op::Dec;
    case 0x02000B02: case 0x02001B03: return Op::Not;
    default: return Op::Invalid;
  }
}

// d op v with 32-bit wrap-around. Division and remainder by zero keep d.
int32_t Compute(Op op, int32_t d, int32_t v) {
  // Signed overflow is undefined in C++, while unsigned arithmetic wraps: 0x7FFFFFFF + 1 gives
  // -2^31 after the cast back.
  const uint32_t ud = static_cast<uint32_t>(d), uv = static_cast<uint32_t>(v);
  switch (op) {
    case Op::Set: return v;
    case Op::Add: return static_cast<int32_t>(ud + uv);
    case Op::Sub: return static_cast<int32_t>(ud - uv);
    case Op::Mul: return static_cast<int32_t>(ud * uv);
    case Op::Div:
      if (v == 0) return d;
      if (v == -1) return static_cast<int32_t>(0u - ud);  // -2^31 / -1 wraps to -2^31
      // C++ truncates toward zero: -7 / 2 is -3, and the remainder below is then -1.
      return d / v;
    case Op::Rem:
      if (v == 0) return d;
      // -2^31 % -1 is undefined in C++ and can trap; the remainder by -1 is 0 for every d anyway.
      if (v == -1) return 0;
      return d % v;
    case Op::And: return d & v;
    case Op::Or: return d | v;
    case Op::Eq: return d == v;
    case Op::Lt: return d < v;
    case Op::Gt: return d > v;
    case Op::Le: return d <= v;
    case Op::Ge: return d >= v;
    case Op::LogAnd: return d != 0 && v != 0;
    case Op::LogOr: return d != 0 || v != 0;
    case Op::Ne: return d != v;
    case Op::Inc: return static_cast<int32_t>(ud + 1u);
    case Op::Dec: return static_cast<int32_t>(ud - 1u);
    case Op::Not: return ~d;
    case Op::Invalid: break;
  }
  return d;
}

// False means the command itself is invalid. A destination outside its table still gives true,
// with the write dropped.
bool Apply(Op op, VARREF dest, int32_t value) {
  if (op == Op::Invalid || !dest.valid) return false;
  if (dest.var) *dest.var = Compute(op, *dest.var, value);
  return true;
}

// One handler per operation for the plain (not indexed) binary and unary commands, so the
// interpreter's table reaches the operation without decoding it from the code again. Each does
// what Script_ApplyBinaryOp / Script_ApplyUnaryOp do for its codes.
template <Op op>
const uint8_t* BinaryHandler(const SCRIPTINSTR& in, const SCRIPTCONTEXT&) {
  // Null is returned where Script_ApplyBinaryOp would answer false; a dropped write still goes on
  // to in.next.
  int32_t value;
  if (!Script_EvalOperand(Script_OperandWord(in, 1), &value)) return nullptr;
  const VARREF dest = NameVariable(Script_OperandWord(in, 0));
  if (!dest.valid) return nullptr;
  if (dest.var) *dest.var = Compute(op, *dest.var, value);
  return in.next;
}
template <Op op>
const uint8_t* UnaryHandler(const SCRIPTINSTR& in, const SCRIPTCONTEXT&) {
  const VARREF dest = NameVariable(Script_OperandWord(in, 0));
  if (!dest.valid) return nullptr;
  if (dest.var) *dest.var = Compute(op, *dest.var, 0);
  return in.next;
}

}  // namespace

// The codes here must agree with BinaryOpOf and UnaryOpOf, or the same command would act
// differently by the way it is reached. Indexed codes give null.
ScriptHandler Script_VarOperationHandler(uint32_t code) {
  switch (code) {
    case 0x02000103: return &BinaryHandler<Op::Set>;
    case 0x02000203: return &BinaryHandler<Op::Add>;
    case 0x02000303: return &BinaryHandler<Op::Sub>;
    case 0x02000403: return &BinaryHandler<Op::Mul>;
    case 0x02000503: return &BinaryHandler<Op::Div>;
    case 0x02000603: return &BinaryHandler<Op::Rem>;
    case 0x02000903: return &BinaryHandler<Op::And>;
    case 0x02000A03: return &BinaryHandler<Op::Or>;
    case 0x02010003: return &BinaryHandler<Op::Eq>;
    case 0x02010103: return &BinaryHandler<Op::Lt>;
    case 0x02010203: return &BinaryHandler<Op::Gt>;
    case 0x02010303: return &BinaryHandler<Op::Le>;
    case 0x02010403: return &BinaryHandler<Op::Ge>;
    case 0x02010503: return &BinaryHandler<Op::LogAnd>;
    case 0x02010603: return &BinaryHandler<Op::LogOr>;
    case 0x02010703: return &BinaryHandler<Op::Ne>;
    case 0x02000702: return &UnaryHandler<Op::Inc>;
    case 0x02000802: return &UnaryHandler<Op::Dec>;
    case 0x02000B02: return &UnaryHandler<Op::Not>;
    default: return nullptr;
  }
}

int32_t* VarBanks_Get(int32_t bank) {
  return bank >= 1 && bank <= 3 ? VarBanks[bank - 1] : nullptr;
}

int32_t VarBanks_Value(int32_t bank, int32_t index) {
  const int32_t* values = VarBanks_Get(bank);
  return values && index >= 0 && index < kVarBankSize ? values[index] : 0;
}

bool VarBanks_Set(int32_t bank, int32_t index, int32_t value) {
  int32_t* values = VarBanks_Get(bank);
  if (!values || index < 0 || index >= kVarBankSize) return false;
  values[index] = value;
  return true;
}

// Bank 2 and the 64-bit slots are cleared as well, so values loaded into them from the system data
// do not survive this call.
void Vars_ResetAll() {
  std::memset(VarBanks, 0, sizeof VarBanks);
  ResultRegister = 0;
  std::memset(Int64Slots, 0, sizeof Int64Slots);
  std::memset(StringRegister, 0, sizeof StringRegister);
  VarStack_Clear();
}

bool Script_EvalOperand(uint32_t operand, int32_t* value) {
  const uint32_t source = Operand_Source(operand);
  // Immediates are answered first because NameVariable rejects source 0. On failure *value is left
  // unwritten.
  if (source == kOperandImmediate) {
    *value = Operand_Value(operand);
    return true;
  }
  const VARREF ref = NameVariable(operand);
  if (!ref.valid) return false;
  *value = ref.var ? *ref.var : 0;
  return true;
}

bool Script_EvalIndexed(uint32_t bank, uint32_t index, int32_t* value) {
  // Source 0 has to be caught before NameIndexed, which would fail it. Here the index operand
  // itself supplies the value.
  if (Operand_Source(bank) == kOperandImmediate) return Script_EvalOperand(index, value);
  const VARREF ref = NameIndexed(bank, index);
  if (!ref.valid) return false;
  *value = ref.var ? *ref.var : 0;
  return true;
}

bool Script_ApplyUnaryOp(uint32_t code, uint32_t operand) {
  // UnaryOpOf also accepts the indexed codes, so without this check 0x02001703 would run as a
  // plain increment.
  if (code != 0x02000702u && code != 0x02000802u && code != 0x02000B02u) return false;
  return Apply(UnaryOpOf(code), NameVariable(operand), 0);
}

bool Script_ApplyBinaryOp(uint32_t code, uint32_t destination, uint32_t source) {
  if (IsIndexedBinary(code)) return false;
  int32_t value;
  // A source that cannot be evaluated ends the operation before the destination is touched.
  if (!Script_EvalOperand(source, &value)) return false;
  return Apply(BinaryOpOf(code), NameVariable(destination), value);
}

bool Script_ApplyIndexedUnaryOp(uint32_t code, uint32_t bank, uint32_t index) {
  if (code != 0x02001703u && code != 0x02001803u && code != 0x02001B03u) return false;
  return Apply(UnaryOpOf(code), NameIndexed(bank, index), 0);
}

bool Script_ApplyIndexedBinaryOp(uint32_t code, uint32_t bank, uint32_t index, uint32_t sourceBank,
                                 uint32_t sourceIndex) {
  if (!IsIndexedBinary(code)) return false;
  int32_t value;
  if (!Script_EvalIndexed(sourceBank, sourceIndex, &value)) return false;
  return Apply(BinaryOpOf(code), NameIndexed(bank, index), value);
}

bool VarStack_Push(int32_t bank) {
  const int32_t* values = VarBanks_Get(bank);
  if (!values || Stack.count >= kVarStackCapacity) return false;
  // The copy is made before count changes, so a failed allocation leaves the stack as it was.
  int32_t* copy = new (std::nothrow) int32_t[kVarBankSize];
  if (!copy) return false;
  std::memcpy(copy, values, kVarBankBytes);
  Stack.copies[Stack.count++].reset(copy);
  return true;
}

bool VarStack_Pop(int32_t bank) {
  if (Stack.count == 0) return false;
  // The copy leaves the stack before the bank is checked and is freed on return, even when bank is
  // invalid.
  std::unique_ptr<int32_t[]> top = std::move(Stack.copies[--Stack.count]);
  int32_t* values = VarBanks_Get(bank);
  if (!values) return false;
  std::memcpy(values, top.get(), kVarBankBytes);
  return true;
}

int32_t VarStack_Count() { return Stack.count; }

void VarStack_Clear() {
  for (auto& copy : Stack.copies) copy.reset();
  Stack.count = 0;
}

uint32_t VarStack_Serialize(uint8_t* buffer) {
  // Two copies take 4 + 2 * 8000 = 16004 bytes. A caller can ask for the size with a null buffer,
  // then pass one at least that large.
  const uint32_t size = 4 + static_cast<uint32_t>(Stack.count) * kVarBankBytes;
  if (!buffer) return size;
  Storage_PutLe32(buffer, static_cast<uint32_t>(Stack.count));
  uint8_t* p = buffer + 4;
  for (int32_t i = 0; i < Stack.count; ++i)
    for (int v = 0; v < kVarBankSize; ++v, p += 4)
      Storage_PutLe32(p, static_cast<uint32_t>(Stack.copies[i][v]));
  return size;
}

uint32_t VarStack_Deserialize(const uint8_t* buffer, uint32_t size) {
  VarStack_Clear();
  if (!buffer || size < 4) return 0;
  const int32_t count = static_cast<int32_t>(Storage_GetLe32(buffer));
  // Checking the count first keeps the size below from overflowing: at most 4 + 255 * 8000 =
  // 2040004.
  if (count < 0 || count > kVarStackCapacity) return 0;
  const uint32_t need = 4 + static_cast<uint32_t>(count) * kVarBankBytes;
  if (size < need) return 0;
  const uint8_t* p = buffer + 4;
  for (int32_t i = 0; i < count; ++i) {
    int32_t* copy = new (std::nothrow) int32_t[kVarBankSize];
    if (!copy) {
      // Copies read so far are dropped, so a partly restored stack is never left behind.
      VarStack_Clear();
      return 0;
    }
    for (int v = 0; v < kVarBankSize; ++v, p += 4) copy[v] = static_cast<int32_t>(Storage_GetLe32(p));
    // count grows only once a copy is complete, and the stack owns it from here on.
    Stack.copies[Stack.count++].reset(copy);
  }
  return need;
}
