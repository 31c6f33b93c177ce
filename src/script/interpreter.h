// Runs the script: the execution of one instruction through the command table, the run up to
// the next wait and the start of the script. The state it runs on is vm/interpreter.h.
#pragma once

#include <cstdint>

#include "vm/interpreter.h"

// Executes the instruction at ip and returns the next position, or null when the script must
// end: a zero word or a code that cannot be stepped over, an instruction cut short by the end
// of the image, a failed operand, or a jump or return to an offset outside the code. Codes
// without a handler are stepped over. Commands set the wait state and the context flags
// through the two pointers.
const uint8_t* Script_ExecuteOne(const uint8_t* ip, int32_t* waitState, int32_t* contextFlags);

// Runs instructions while no wait state is set. True when the script has ended (at once when
// it already had), false when a wait state stopped it.
bool Script_RunUntilWait();

// Starts the script at its first instruction with no wait state and starts the frame clock.
// Called once the window exists and the engine is initialised.
void Script_Start();
