// The variables scripts compute with: three banks of 2000 values, the result register, 1000
// 64-bit slots, the string register, and the stack of saved bank copies. Also the evaluation
// of operand words and the variable operations the commands are built from.
//
// Operand word: bits 28-31 select the source, bits 0-27 carry a value sign-extended from bit 27.
// Source 0 is the value itself, 1-3 the element of that bank at the value, 4 the result register
// (value bits ignored); 5-15 name nothing and the evaluation fails.
//
// A bank index outside 0-1999 or a slot number outside 0-999 names a variable that does not
// exist: reading it gives 0 and writing it does nothing, and the script goes on.
#pragma once

#include <cstdint>

#include "vm/script_handler.h"

inline constexpr int kVarBankSize = 2000;
inline constexpr uint32_t kVarBankBytes = kVarBankSize * 4;  // one bank copy: 8000 bytes
inline constexpr int kInt64SlotCount = 1000;
inline constexpr int kStringRegisterSize = 256;
inline constexpr int kVarStackCapacity = 255;

// Banks 1, 2 (the system bank) and 3 are VarBanks[0], [1] and [2].
extern int32_t VarBanks[3][kVarBankSize];
extern int32_t ResultRegister;
extern int64_t Int64Slots[kInt64SlotCount];
extern char StringRegister[kStringRegisterSize];

// The 2000 values of bank 1-3; null for any other number.
int32_t* VarBanks_Get(int32_t bank);
// One element of bank 1-3 for commands that address banks directly: a bank or index that does
// not exist reads 0, and a write to it does nothing (false).
int32_t VarBanks_Value(int32_t bank, int32_t index);
bool VarBanks_Set(int32_t bank, int32_t index, int32_t value);
// Everything back to its start state: banks, result register, slots and string register zero,
// the bank stack empty.
void Vars_ResetAll();

inline constexpr uint32_t kOperandImmediate = 0;
inline constexpr uint32_t kOperandResult = 4;
inline constexpr uint32_t Operand_Source(uint32_t operand) { return operand >> 28; }
// The 28-bit value, sign-extended from bit 27.
inline constexpr int32_t Operand_Value(uint32_t operand) {
  return static_cast<int32_t>((operand & 0x0FFFFFFFu) ^ 0x08000000u) - 0x08000000;
}

// The value an operand names; false for sources 5-15.
bool Script_EvalOperand(uint32_t operand, int32_t* value);
// index is evaluated as an operand; then by the source of bank (its value bits ignored):
// 0 the index itself, 1-3 that bank's element at the index, 4 the result register.
bool Script_EvalIndexed(uint32_t bank, uint32_t index, int32_t* value);

// ++ (0x02000702), -- (0x02000802) or NOT (0x02000B02) on the variable operand names (source
// 1-3: the bank element at its value; 4: the result register). False for an immediate or
// invalid operand or any other code.
bool Script_ApplyUnaryOp(uint32_t code, uint32_t operand);
// destination op= value of source, for codes 0x02000103-0x02000A03 (=, +=, -=, *=, /=, %=, &=,
// |=) and 0x02010003-0x02010703 (==, <, >, <=, >=, &&, ||, != storing 1 or 0). The destination
// is named as for the unary operations. Division or remainder by zero leaves the destination
// as it was; the quotient of -2^31 by -1 wraps to -2^31 (remainder 0).
bool Script_ApplyBinaryOp(uint32_t code, uint32_t destination, uint32_t source);
// The same operations on the element of the bank named by the source bits of bank (4: the
// result register, its index still evaluated; 0 and 5-15 fail) at the value of index. Unary
// codes 0x02001703, 0x02001803, 0x02001B03; binary codes 0x02001105-0x02001605, 0x02001905,
// 0x02001A05 with the value Script_EvalIndexed(sourceBank, sourceIndex).
bool Script_ApplyIndexedUnaryOp(uint32_t code, uint32_t bank, uint32_t index);
bool Script_ApplyIndexedBinaryOp(uint32_t code, uint32_t bank, uint32_t index, uint32_t sourceBank,
                                 uint32_t sourceIndex);

// Appends a copy of bank 1-3; false when 255 copies are held or bank is not 1-3.
bool VarStack_Push(int32_t bank);
// Removes the top copy: copies it into bank 1-3 and answers true; with any other bank the copy
// is dropped and the answer is false, as it is for an empty stack.
bool VarStack_Pop(int32_t bank);
int32_t VarStack_Count();
// Frees every copy.
void VarStack_Clear();
// Writes the count (int32) and each copy's 8000 bytes from the bottom, little-endian; returns
// the size. With a null buffer only the size (4 + count * 8000) is returned.
uint32_t VarStack_Serialize(uint8_t* buffer);
// Frees every copy, then reads a serialised stack from size bytes. Returns the bytes used, or 0
// (the stack left empty) when the count is negative or above 255, the data is shorter than it
// says, or a copy cannot be allocated.
uint32_t VarStack_Deserialize(const uint8_t* buffer, uint32_t size);

// A handler of its own for the plain binary and unary commands (assign, arithmetic, compare,
// increment, decrement, not); null for the other codes.
ScriptHandler Script_VarOperationHandler(uint32_t code);
