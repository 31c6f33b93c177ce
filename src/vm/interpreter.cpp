/*
 * Holds the interpreter's shared state and diverts the script into handlers. Script_EnterHandler
 * checks the target and pushes the return frame before it touches the state, so a refusal changes
 * nothing.
 */
#include "vm/interpreter.h"

#include "vm/call_stack.h"

INTERPRETERSTATE InterpreterState = {};
int32_t WaitSkippable = 1;

// The instruction pointer, wait state and frame selector are left alone.
void Script_ResetLevels() {
  INTERPRETERSTATE& s = InterpreterState;
  s.level = 0;
  for (int i = 0; i < kInterpLevels; ++i) {
    s.waitDuration[i] = 0;
    s.waitStart[i] = 0;
    s.realTimeStart[i] = 0;
    s.replaceBackground[i] = 0;
    s.replaceCharacter[i] = 0;
  }
}

const uint8_t* Script_CodeAt(uint32_t offset) {
  // Offsets below the first instruction name the image header, not code.
  if (offset < kScriptHeaderSize) return nullptr;
  return Script_PositionAt(offset);
}

bool Script_EnterHandler(uint32_t offset) {
  INTERPRETERSTATE& s = InterpreterState;
  const uint8_t* target = Script_CodeAt(offset);
  if (!target) return false;
  // The level is saved but not changed, so the handler starts at the level it interrupted.
  if (!CallStack_Push(Script_OffsetOf(s.ip), s.waitState, s.frameSelector, s.level)) return false;
  s.ip = target;
  s.waitState = kWaitRun;
  return true;
}
