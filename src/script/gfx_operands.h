// Operand reading shared by the graphic-object command files. These commands never end the
// script over an operand: one that names no valid source reads as 0.
#pragma once

#include <cstdint>

#include "graphics/scene_list.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "script/operands.h"
#include "vm/variables.h"

namespace gfxcmd {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

inline uint32_t Raw(In in, uint32_t i) { return Script_OperandWord(in, i); }

inline int32_t Val(In in, uint32_t i) { return Script_OperandOr0(in, i); }

inline float Flt(In in, uint32_t i) { return static_cast<float>(Val(in, i)); }

// The listed object of the id operand; null when there is none.
inline CDisplayObject* Obj(In in, uint32_t i) {
  return SceneList_FindById(static_cast<uint32_t>(Val(in, i)));
}

// Objects made at interpreter level n land 40 x n layers up.
inline int32_t LevelOffset() { return InterpreterState.level * kLayersPerLevel; }

// a + b for layer numbers, held to the int32 range.
inline int32_t LayerSum(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}
}  // namespace gfxcmd
