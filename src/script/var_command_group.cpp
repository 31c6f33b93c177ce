// Category 0x02 in the command table: every code runs the variable commands' own entry point.
#include <vector>

#include "script/command_table.h"
#include "script/var_commands.h"

namespace {
const uint8_t* RunVarCommand(const SCRIPTINSTR& instr, const SCRIPTCONTEXT&) {
  return Script_RunVarCommand(instr);  // the table holds only the codes of Script_VarCommandCodes
}
}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Variables() {
  static const std::vector<SCRIPTCOMMAND> group = [] {
    std::vector<SCRIPTCOMMAND> v;
    for (uint32_t code : Script_VarCommandCodes()) {
      const ScriptHandler own = Script_VarOperationHandler(code);
      v.push_back({code, own ? own : &RunVarCommand});
    }
    return v;
  }();
  return group;
}
