// The commands of category 0x02: assignments, arithmetic and comparisons on the banks and the
// result register, the bank stack, and the 64-bit slots.
#pragma once

#include <cstdint>
#include <span>

#include "script/command_table.h"
#include "vm/script_image.h"
#include "vm/variables.h"

// True for the 56 command codes of category 0x02 (full code word, length byte included).
bool Script_IsVarCommand(uint32_t code);
// The 56 codes, ascending.
std::span<const uint32_t> Script_VarCommandCodes();

// Runs a decoded category-0x02 command. Returns the position after it, or null when the script
// must end: an operand with no valid source, an immediate where a variable is needed, or a code
// that is not a category-0x02 command.
const uint8_t* Script_ExecuteVarCommand(const SCRIPTINSTR& instr);
// The same for an instruction known to be one of Script_VarCommandCodes as stored (the handler
// table's entries): the code is not looked up again.
const uint8_t* Script_RunVarCommand(const SCRIPTINSTR& instr);
