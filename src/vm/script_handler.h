// What a command handler is: the interpreter's command table (script/command_table.h) maps each
// code word to one of these, and the variable operations in vm/variables.h hand out their own.
#pragma once

#include <cstdint>

#include "vm/script_image.h"

// What a handler may change besides the interpreter state it reads directly.
struct SCRIPTCONTEXT {
  int32_t* waitState;
  int32_t* contextFlags;
};

// Runs one decoded instruction. Returns the next position (instr.next unless it jumps), or
// null when the script must end.
using ScriptHandler = const uint8_t* (*)(const SCRIPTINSTR& instr, const SCRIPTCONTEXT& ctx);

struct SCRIPTCOMMAND {
  uint32_t code;
  ScriptHandler handler;
};
