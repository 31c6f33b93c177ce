// The operand reading most commands share: the value an instruction's operand names, or 0 when
// it names no valid source (the command goes on with 0 rather than ending the script).
#pragma once

#include <cstdint>

#include "vm/script_image.h"
#include "vm/variables.h"

inline int32_t Script_OperandOr0(const SCRIPTINSTR& in, uint32_t i) {
  int32_t v = 0;
  return Script_EvalOperand(Script_OperandWord(in, i), &v) ? v : 0;
}
