// Category 0xF2: the touch interaction. Starting one stops a running mini-game first.
#include "minigame/minigame.h"
#include "script/command_table.h"
#include "script/operands.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "ui/touch.h"

namespace {

using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

int32_t Val(In in, uint32_t i) { return Script_OperandOr0(in, i); }

// Object id, definition file (evaluated).
const uint8_t* BeginTouch(In in, Ctx) {
  const int32_t objectId = Val(in, 0);
  const char* file = Script_GetFileName(Val(in, 1));
  MiniGame_Stop();
  if (file) Touch_Begin(objectId, file);
  else Touch_End();
  return in.next;
}

const uint8_t* EndTouch(In in, Ctx) {
  Touch_End();
  return in.next;
}

constexpr SCRIPTCOMMAND kCommands[] = {
    {0xF2000103u, &BeginTouch},
    {0xF2000201u, &EndTouch},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Touch() { return kCommands; }
