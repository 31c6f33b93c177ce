// Category 0xF1: starting, stopping and paying the mini-games; category 0xF3: their item
// inventory and the treasure game's collection counters. Operands that name no valid source
// read as 0; none of these commands waits.
#include "minigame/mg_item.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "script/command_table.h"
#include "script/operands.h"
#include "vm/script_image.h"
#include "script/sound_commands.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "vm/system_data.h"
#include "ui/touch.h"

namespace {

using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

int32_t Val(In in, uint32_t i) { return Script_OperandOr0(in, i); }

// ---- category 0xF1: the games -----------------------------------------------------------

// While a game ran the music commands only recorded what the script asked for: play that now.
void RestoreMusic() {
  // The low 28 bits are the file number, and the loop and pause flags are tested on the unmasked
  // word. File 0 means the script wants silence, so whatever the game left playing is stopped.
  const uint32_t file = CurrentBgm & 0x0FFFFFFFu;
  if (file == 0) {
    Sound_StopBgm();
    return;
  }
  const char* name = Script_GetFileName(static_cast<int32_t>(file));
  // A number without a file name leaves the music as it is.
  if (!name) return;
  Sound_LoadBgm(name, (CurrentBgm & kBgmLooping) != 0 ? 1 : 0);
  Sound_StartBgm();
  // A paused track is still loaded and started first, so that there is something to resume later.
  if ((CurrentBgm & kBgmPaused) != 0) Sound_PauseBgm(0, 0);
}

const uint8_t* StartGame(In in, Ctx) {
  MiniGame_Start(Val(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* StartGameWithResult(In in, Ctx) {
  Touch_End();
  MiniGame_StartWithResult(Val(in, 0), Val(in, 1), Val(in, 2), Val(in, 3), Val(in, 4), Val(in, 5), Val(in, 6));
  return in.next;
}

const uint8_t* AbortGame(In in, Ctx) {
  // Without this test a stray command would reload and restart the script's music although no game
  // had replaced it. StopGame keeps the same rule. The game ends before the music is restored.
  if (MiniGame_IsActive()) {
    MiniGame_Abort();
    RestoreMusic();
  }
  return in.next;
}

const uint8_t* StopGame(In in, Ctx) {
  if (MiniGame_IsActive()) {
    MiniGame_Stop();
    RestoreMusic();
  }
  return in.next;
}

const uint8_t* SetRewardMultiplier(In in, Ctx) {
  // The cast lets one comparison reject both ends: -1 becomes 4294967295 and fails the test, as 8
  // does. The operand for the value is read either way.
  const uint32_t index = static_cast<uint32_t>(Val(in, 0));
  const int32_t value = Val(in, 1);
  if (index < 8) RewardMultipliers[index] = value;
  return in.next;
}

constexpr SCRIPTCOMMAND kGameCommands[] = {
    {0xF1000104u, &StartGame}, {0xF1000208u, &StartGameWithResult}, {0xF1000301u, &AbortGame},
    {0xF1000401u, &StopGame},  {0xF1000503u, &SetRewardMultiplier},
};

// ---- category 0xF3: items and counters ------------------------------------------------------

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

// The result register takes the return value of MgItem_RemoveById unchanged, while GiveItem
// reduces its outcome to 1 or 0.
const uint8_t* RemoveItems(In in, Ctx) {
  ResultRegister = MgItem_RemoveById(Val(in, 0), Val(in, 1), Val(in, 2));
  return in.next;
}

const uint8_t* CountItems(In in, Ctx) {
  ResultRegister = MgItem_Count(Val(in, 0), Val(in, 1));
  return in.next;
}

// The script counts from 0 within the collection, so operand 5 reads counters[105]. The upper
// limit is reduced by the same 100, which keeps the shifted index inside the array; an index
// outside, or a missing record, gives 0.
const uint8_t* CollectionCounter(In in, Ctx) {
  const int32_t i = Val(in, 0);
  const MGCOUNTERRECORD* r = MgRecord_FindCounters(kCollectionOwner);
  const bool inside = i >= 0 && i < kMgCounters - kCollectionFirst;
  ResultRegister = r && inside ? r->counters[kCollectionFirst + i] : 0;
  return in.next;
}

// Each low byte counts the code word as well, so 0xF3000304 carries the three operands that
// RemoveItems reads.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0xF3000101u, &CreateList},  {0xF3000203u, &GiveItem},          {0xF3000304u, &RemoveItems},
    {0xF3000403u, &CountItems},  {0xF3000502u, &CollectionCounter},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_MiniGameItems() { return kCommands; }
std::span<const SCRIPTCOMMAND> ScriptCommands_MiniGames() { return kGameCommands; }
