#include "script/interpreter.h"

#include "core/shell.h"
#include "core/frame_clock.h"
#include "script/command_table.h"
#include "ui/backlog.h"
#include "ui/read_control.h"

const uint8_t* Script_ExecuteOne(const uint8_t* ip, int32_t* waitState, int32_t* contextFlags) {
  SCRIPTINSTR instr;
  // A zero word, a length byte of 0 or an instruction that runs past the image ends the script.
  if (!Script_Decode(ip, &instr)) return nullptr;
  ScriptHandler handler = ScriptCommands_Find(instr.code);
  if (!handler) return instr.next;  // unknown: stepped over by its length
  return handler(instr, SCRIPTCONTEXT{waitState, contextFlags});
}

bool Script_RunUntilWait() {
  INTERPRETERSTATE& s = InterpreterState;
  if (!s.ip) return true;
  while (s.waitState == kWaitRun) {
    s.ip = Script_ExecuteOne(s.ip, &s.waitState, &s.contextFlags);
    if (!s.ip) return true;
  }
  return false;
}

void Script_Start() {
  Clock_Start();
  Clock_CatchUp();
  Clock_Tick();
  INTERPRETERSTATE& s = InterpreterState;
  s.ip = Script_GetCodeStart();
  s.autoClickTime = Clock_Now();
  s.realTimeStart[0] = Clock_Now();
  s.contextFlags = 0;
  s.waitState = kWaitRun;
  s.frameSelector = 0;
  AppActive = true;
  ModalPause = false;
  ReadCtl_Skip(0, 1);
  ReadCtl_Auto(0, 0);
  BacklogView = BACKLOGVIEWSTATE{};
}
