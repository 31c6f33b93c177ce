// Category 0xF3: the mini-games' item inventory and the treasure game's collection counters.
// Operands that name no valid source read as 0; none of these commands waits.
#include "minigame/mg_item.h"
#include "minigame/mg_record.h"
#include "script/command_table.h"
#include "script/variables.h"

namespace {

using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

int32_t Val(In in, uint32_t i) {
  int32_t v = 0;
  if (!Script_EvalOperand(Script_OperandWord(in, i), &v)) return 0;
  return v;
}

constexpr int32_t kCollectionOwner = 6;  // the treasure game's counters
constexpr int32_t kCollectionFirst = 100;

const uint8_t* CreateList(In in, Ctx) {
  MgItem_ListCreate();
  return in.next;
}

const uint8_t* GiveItem(In in, Ctx) {
  ResultRegister = MgItem_Give(Val(in, 0), Val(in, 1), nullptr) ? 1 : 0;
  return in.next;
}

const uint8_t* RemoveItems(In in, Ctx) {
  ResultRegister = MgItem_RemoveById(Val(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* CountItems(In in, Ctx) {
  ResultRegister = MgItem_Count(Val(in, 0), Val(in, 1));
  return in.next;
}

const uint8_t* CollectionCounter(In in, Ctx) {
  const int32_t i = Val(in, 0);
  const MGCOUNTERRECORD* r = MgRecord_FindCounters(kCollectionOwner);
  const bool inside = i >= 0 && i < kMgCounters - kCollectionFirst;
  ResultRegister = r && inside ? r->counters[kCollectionFirst + i] : 0;
  return in.next;
}

constexpr SCRIPTCOMMAND kCommands[] = {
    {0xF3000101u, &CreateList},  {0xF3000203u, &GiveItem},          {0xF3000304u, &RemoveItems},
    {0xF3000403u, &CountItems},  {0xF3000502u, &CollectionCounter},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_MiniGameItems() { return kCommands; }
