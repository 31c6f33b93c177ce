// Category 0x05 (music, sound effects and voices; the movie group: movie_commands.cpp) and
// category 0x06 (the id map and the character table). The sound commands are thin: each turns
// its operands into requests of sound/sound.h; what they add is the bookkeeping a save keeps.
// Operands read as 0 when they name no valid source, except in the commands marked strict,
// which then end the script.
#include "script/sound_commands.h"

#include <iterator>
#include <map>

#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "minigame/minigame.h"
#include "script/command_table.h"
#include "script/operands.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "storage/config.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "ui/backlog.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

// The file each id was loaded from by 0x05050004, so a looping play records the right file.
std::map<int32_t, int32_t> LoadedEffectFiles;

// Hands back the operand word itself, with no lookup of a variable behind it. The handlers use it
// where the word is a fixed file, text or value reference; Val is for operands that may be
// computed.
uint32_t Raw(In in, uint32_t i) { return Script_OperandWord(in, i); }

int32_t Val(In in, uint32_t i) { return Script_OperandOr0(in, i); }

// Strict operands: false when one names no valid source.
bool Eval(In in, uint32_t i, int32_t* v) { return Script_EvalOperand(Script_OperandWord(in, i), v); }

// The result can be null, so the play and load handlers test it before they ask for a sound.
const char* FileName(int32_t file) { return Script_GetFileName(file); }

// An entry is free when its file is 0; the id -1 is just its resting value. FreeLooping and
// RecordLooping test the file field.
void ClearLooping() {
  for (LOOPINGEFFECT& e : LoopingEffects) e = {0, -1};
}

// Runs through the whole table without stopping at the first match, because RecordLooping does not
// look for duplicates and one id may hold several entries.
void FreeLooping(int32_t id) {
  for (LOOPINGEFFECT& e : LoopingEffects)
    if (e.file != 0 && e.id == id) e = {0, -1};
}

// Takes the first free entry. Script levels above 0 leave no record, and file 0 is refused because
// it would look like a free entry. When the table is full the sound still plays but goes
// unrecorded.
void RecordLooping(int32_t file, int32_t id) {
  if (InterpreterState.level != 0 || file == 0) return;
  for (LOOPINGEFFECT& e : LoopingEffects)
    if (e.file == 0) {
      e = {file, id};
      return;
    }
}

// ---- group 0x0500: music --------------------------------------------------------------------

const uint8_t* PlayBgm(In in, Ctx) {
  const int32_t file = Val(in, 0), loop = Val(in, 1);
  // CurrentBgm packs the file number with flag bits, and just the looping bit is masked off here.
  // Asking for file 7 while 7 already loops returns at once and leaves its loop flag as it was;
  // with kBgmPaused set the values differ, so the music is loaded and started again.
  if ((CurrentBgm & ~kBgmLooping) == static_cast<uint32_t>(file)) return in.next;
  const char* name = FileName(file);
  // While a mini-game is active the sound calls are skipped, yet the lines below still record the
  // music the script asked for.
  if (!MiniGame_IsActive() && name) {
    Sound_LoadBgm(name, loop);
    Sound_StartBgm();
  }
  SystemData_SetFileSeen(file);
  CurrentBgm = static_cast<uint32_t>(file) | (loop != 0 ? kBgmLooping : 0);
  return in.next;
}

// A fade of 0 or less stops the music at once. The record is cleared even during a mini-game, when
// the sound itself is left alone.
const uint8_t* StopBgm(In in, Ctx) {
  const int32_t fade = Val(in, 0);
  if (!MiniGame_IsActive()) {
    if (fade > 0) Sound_FadeOutBgm(fade);
    else Sound_StopBgm();
  }
  CurrentBgm = 0;
  return in.next;
}

const uint8_t* PauseBgm(In in, Ctx) {
  if (CurrentBgm != 0) {
    Sound_PauseBgm(0, 0);
    // The XOR makes this command a toggle: the first call sets the paused bit and the next one
    // clears it. With no music recorded neither the sound nor the bit is touched.
    CurrentBgm ^= kBgmPaused;
  }
  return in.next;
}

const uint8_t* SetDuckLevel(In in, Ctx) {
  // Stored before the next call, which gets no argument and so cannot be told the new level any
  // other way.
  BgmDuckLevel = static_cast<uint32_t>(Val(in, 0));
  Sound_ApplyBgmDuckLevel();
  return in.next;
}

const uint8_t* ClearDuckLevel(In in, Ctx) {
  BgmDuckLevel = 0;
  Sound_ApplyBgmDuckLevel();
  return in.next;
}

const uint8_t* CrossFadeBgm(In in, Ctx) {
  const int32_t file = Val(in, 0), loop = Val(in, 1), fade = Val(in, 2);
  // Masks off the top four bits, not just the looping flag as PlayBgm does, so file 7 matches
  // whichever of those bits are set. There is no mini-game test in this command.
  if ((CurrentBgm & 0x0FFFFFFFu) == static_cast<uint32_t>(file)) return in.next;
  if (const char* name = FileName(file)) {
    Sound_LoadBgm(name, loop);
    Sound_StartBgmFade(fade);
  }
  SystemData_SetFileSeen(file);
  CurrentBgm = static_cast<uint32_t>(file) | (loop != 0 ? kBgmLooping : 0);
  return in.next;
}

// ---- group 0x0501: sound effects of level 0 -------------------------------------------------

const uint8_t* PlayEffect(In in, Ctx) {
  const int32_t file = Val(in, 0), loop = Val(in, 1), pan = Val(in, 2);
  const char* name = FileName(file);
  // Passing -1 names no id of the script's own; the id that comes back is used for the play, the
  // record and ResultRegister. It is -1 when there is no file name or the load fails.
  const int32_t id = name ? Sound_LoadEffect(name, -1, pan, 0) : -1;
  if (id != -1) Sound_Play(id, loop);
  // Depends on the name alone, so the file counts as seen even when loading it failed.
  if (name) SystemData_SetFileSeen(file);
  if (id != -1 && loop != 0) RecordLooping(file, id);
  ResultRegister = id;
  return in.next;
}

const uint8_t* UnloadEffects(In in, Ctx) {
  Sound_Unload(-1, 0);
  // The record must go together with the sounds, or a save would still list loops that have ended.
  ClearLooping();
  return in.next;
}

const uint8_t* FadeEffects(In in, Ctx) {
  Sound_Unload(-1, Val(in, 0));
  ClearLooping();
  return in.next;
}

const uint8_t* UnloadEffect(In in, Ctx) {
  const int32_t id = Val(in, 0), fade = Val(in, 1);
  Sound_Unload(id, fade);
  // Any negative id empties the whole record, while 0 and above free the entries of that one
  // sound.
  if (id < 0) ClearLooping();
  else FreeLooping(id);
  return in.next;
}

// ---- group 0x0502: voices -------------------------------------------------------------------

// The voice rule: the table's volume (0 plays nothing), the voice mode, then the voice.
void PlayVoiceByRule(const char* name, int32_t pan, const int32_t* idOperand) {
  if (!name) return;
  // Stays -1 unless the lookup writes an id, and is then what Sound_PlayVoice receives when the
  // caller gave no id.
  int32_t tableId = -1;
  const int32_t v = VoiceVolumes_Lookup(name, &tableId);
  // Returns before Sound_StopVoiceForNew, so a voice muted by the table does not disturb one that
  // is already playing.
  if (v == 0) return;
  Sound_StopVoiceForNew();
  // The table's volume counts in ten-thousandths of VoiceVolume: 80 with a table value of 5000
  // gives 400000 / 10000 = 40. Multiplying first keeps the fraction until the division, which
  // rounds down; the product has to fit in 32 unsigned bits.
  const uint32_t volume = static_cast<uint32_t>(VoiceVolume) * static_cast<uint32_t>(v) / 10000u;
  Sound_PlayVoice(name, pan, idOperand ? *idOperand : tableId, static_cast<int32_t>(volume), 0);
}

const uint8_t* PlayVoice(In in, Ctx) {
  const int32_t file = Val(in, 0), pan = Val(in, 1);
  const char* name = file != 0 ? FileName(file) : nullptr;
  if (name) PlayVoiceByRule(name, pan, nullptr);
  // Called with null as well, when the file is 0 or has no name, so the backlog's pending voice is
  // reset by each use of this command.
  Backlog_ResetPendingVoice(name);
  return in.next;
}

// The file is taken from the raw word, unlike in PlayVoice. An id of 0 plays nothing, but the
// pending voice of the backlog is still reset unless the fourth operand is nonzero.
const uint8_t* PlayVoiceAs(In in, Ctx) {
  const int32_t id = Val(in, 0);
  const char* name = FileName(static_cast<int32_t>(Raw(in, 1)));
  const int32_t pan = Val(in, 2), keep = Val(in, 3);
  if (id != 0) PlayVoiceByRule(name, pan, &id);
  if (keep == 0) Backlog_ResetPendingVoice(name);
  return in.next;
}

// The second argument picks the voices: -1 here and in FadeVoices, -2 in StopScriptVoice, matching
// the id that PlayScriptVoice plays under.
const uint8_t* StopVoices(In in, Ctx) {
  Sound_StopVoice(0, -1);
  return in.next;
}

const uint8_t* FadeVoices(In in, Ctx) {
  Sound_StopVoice(Val(in, 0), -1);
  return in.next;
}

const uint8_t* PauseVoices(In in, Ctx) {
  Sound_TogglePauseVoices();
  return in.next;
}

const uint8_t* ClearVoiceVolumes(In in, Ctx) {
  VoiceVolumes_Clear();
  return in.next;
}

const uint8_t* SetVoiceVolume(In in, Ctx) {
  int32_t volume = 0;
  // Evaluated before the table is touched, so a bad operand ends the script with the volumes
  // unchanged.
  if (!Eval(in, 1, &volume)) return nullptr;
  VoiceVolumes_Set(FileName(static_cast<int32_t>(Raw(in, 0))), volume, -1);
  return in.next;
}

const uint8_t* SetVoiceVolumeAs(In in, Ctx) {
  int32_t id = 0, volume = 0;
  // Both operands are checked before the entry is written, so no half-valid entry can arise. The
  // file, operand 1, is a raw word and needs no check.
  if (!Eval(in, 0, &id) || !Eval(in, 2, &volume)) return nullptr;
  VoiceVolumes_Set(FileName(static_cast<int32_t>(Raw(in, 1))), volume, id);
  return in.next;
}

const uint8_t* ReplayPendingVoices(In in, Ctx) {
  auto list = std::make_unique<VOICELIST>();
  if (!Backlog_PendingVoiceNames(list.get()) || list->count <= 0) return in.next;
  int32_t id = -1;
  // The first name decides for the whole list: its volume and id are used for every voice in it,
  // and a volume of 0 keeps the entire list silent.
  const int32_t v = VoiceVolumes_Lookup(list->names[0], &id);
  if (v != 0) {
    const uint32_t volume = static_cast<uint32_t>(VoiceVolume) * static_cast<uint32_t>(v) / 10000u;
    Sound_PlayVoiceList(list.get(), -1, id, static_cast<int32_t>(volume));
  }
  return in.next;
}

const uint8_t* GetVoiceVolume(In in, Ctx) {
  const char* name = FileName(static_cast<int32_t>(Raw(in, 0)));
  // -1 tells the script that the file has no name.
  ResultRegister = name ? VoiceVolumes_Get(name, nullptr) : -1;
  return in.next;
}

const uint8_t* VoicePlaying(In in, Ctx) {
  const int32_t id = Val(in, 0);
  // The id -1 asks about any voice at all, other ids about that one voice.
  ResultRegister = id == -1 ? Sound_IsAnyVoicePlaying() : Sound_IsVoicePlaying(id);
  return in.next;
}

// ---- group 0x0504: the script voice ---------------------------------------------------------

const uint8_t* PlayScriptVoice(In in, Ctx) {
  const int32_t file = Val(in, 0);
  const char* name = file != 0 ? FileName(file) : nullptr;
  // Plays under the fixed id -2 with its own volume setting; the volume table and the backlog are
  // not involved.
  if (name) Sound_PlayVoice(name, -1, -2, SysSettings.voiceVolume2, 0);
  return in.next;
}

const uint8_t* StopScriptVoice(In in, Ctx) {
  Sound_StopVoice(Val(in, 0), -2);
  return in.next;
}

// ---- groups 0x0505 and 0x0506: sounds by id -------------------------------------------------

const uint8_t* LoadEffectAs(In in, Ctx, int32_t group) {
  const int32_t id = Val(in, 0);
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  const int32_t pan = Val(in, 2);
  const char* name = FileName(file);
  const int32_t result = name ? Sound_LoadEffect(name, id, pan, group) : -1;
  // Group 1 loads leave no trace in the seen files or in LoadedEffectFiles; they share just the
  // load and the result.
  if (group == 0 && name) {
    SystemData_SetFileSeen(file);
    // Keyed by the id the loader returned, not by the operand, since that is the id the sound
    // answers to. Loading another file under the same id replaces the entry.
    if (result != -1) LoadedEffectFiles[result] = file;
  }
  ResultRegister = result;
  return in.next;
}

const uint8_t* LoadEffectAs0(In in, Ctx c) { return LoadEffectAs(in, c, 0); }
const uint8_t* LoadEffectAs1(In in, Ctx c) { return LoadEffectAs(in, c, 1); }

const uint8_t* UnloadEffectId(In in, Ctx) {
  const int32_t id = Val(in, 0);
  Sound_Unload(id, 0);
  FreeLooping(id);
  return in.next;
}

// Nothing to free in the looping record, because PlayEffectId1 does not add to it.
const uint8_t* UnloadEffectId1(In in, Ctx) {
  Sound_Unload(Val(in, 0), 0);
  return in.next;
}

// A looping play at level 0 records the file that id was loaded from (nothing when unknown).
const uint8_t* PlayEffectId(In in, Ctx) {
  const int32_t id = Val(in, 0), loop = Val(in, 1);
  Val(in, 2);
  Sound_Play(id, loop);
  if (loop != 0) {
    // find is used rather than operator[], which would insert an entry with file 0 for an unknown
    // id.
    const auto known = LoadedEffectFiles.find(id);
    if (known != LoadedEffectFiles.end()) RecordLooping(known->second, id);
  }
  return in.next;
}

const uint8_t* PlayEffectId1(In in, Ctx) {
  const int32_t id = Val(in, 0), loop = Val(in, 1);
  Val(in, 2);
  Sound_Play(id, loop);
  return in.next;
}

const uint8_t* FadeEffectId(In in, Ctx) {
  const int32_t id = Val(in, 0), fade = Val(in, 1);
  Sound_FadeOut(id, fade);
  return in.next;
}

const uint8_t* PlayVoiceGroupEffect(In in, Ctx) {
  const char* name = FileName(static_cast<int32_t>(Raw(in, 0)));
  const int32_t loop = Val(in, 1), pan = Val(in, 2);
  // Loaded in group 1 and played in one step. Unlike PlayEffect it neither marks the file as seen
  // nor records a loop.
  const int32_t id = name ? Sound_LoadEffect(name, -1, pan, 1) : -1;
  if (id != -1) Sound_Play(id, loop);
  ResultRegister = id;
  return in.next;
}

// ---- category 0x06: registries --------------------------------------------------------------

const uint8_t* IdMapAdd(In in, Ctx) {
  int32_t key = 0;
  // The operands are reversed against the call: operand 1 is the key and must evaluate, operand 0
  // is the raw value stored under it.
  if (!Eval(in, 1, &key)) return nullptr;
  ResultRegister = IdMap_Add(key, static_cast<int32_t>(Raw(in, 0))) ? 1 : 0;
  return in.next;
}

const uint8_t* IdMapCreate(In in, Ctx c) {
  const int32_t id = Val(in, 0), key = Val(in, 1), stand = Val(in, 2);
  const int32_t file = IdMap_Find(key);
  // Set ahead of the early returns, so a key without a file, a file without a name or a failed
  // creation all leave 0 for the script.
  ResultRegister = 0;
  const char* name = file != 0 ? FileName(file) : nullptr;
  if (!name) return in.next;
  CDisplayObject* obj = SceneList_CreateObjectPtr(name, stand, static_cast<uint32_t>(id),
                                                  InterpreterState.level * kLayersPerLevel);
  if (!obj) return in.next;
  ResultRegister = static_cast<int32_t>(obj->id);
  SystemData_SetFileSeen(file);
  if (InterpreterState.level == 0 && (*c.contextFlags & kContextLayerEffect) != 0 && LayerEffectMotions)
    LayerEffect_ApplyToNewObject(obj);
  return in.next;
}

const uint8_t* CharactersClear(In in, Ctx) {
  // A null name stands for every entry, which is why CharacterRemove has to test its text first.
  CharacterTable_Remove(nullptr);
  return in.next;
}

const uint8_t* CharacterAdd(In in, Ctx) {
  CharacterTable_Add(Script_GetText(Raw(in, 0)), Raw(in, 1), 0);
  return in.next;
}

const uint8_t* CharacterAdd2(In in, Ctx) {
  CharacterTable_Add(Script_GetText(Raw(in, 0)), Raw(in, 1), Raw(in, 2));
  return in.next;
}

const uint8_t* CharacterAddEx(In in, Ctx) {
  CharacterTable_AddEx(Script_GetText(Raw(in, 0)), Raw(in, 1), Raw(in, 2), static_cast<int32_t>(Raw(in, 3)),
                       static_cast<int32_t>(Raw(in, 4)));
  return in.next;
}

const uint8_t* CharacterRemove(In in, Ctx) {
  // A name text that does not exist names no entry (and never means "all").
  if (const char* name = Script_GetText(Raw(in, 0))) CharacterTable_Remove(name);
  return in.next;
}

// Each code selects one handler. In 0x05000003 the top byte is the category, 0x0500 the group, and
// the low byte 3 is one more than the two operands PlayBgm reads. IdMapAdd is listed under two
// codes.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x05000003, PlayBgm},           {0x05000102, StopBgm},
    {0x05000201, PauseBgm},          {0x05000302, SetDuckLevel},
    {0x05000402, ClearDuckLevel},    {0x05000504, CrossFadeBgm},
    {0x05010004, PlayEffect},        {0x05010101, UnloadEffects},
    {0x05010102, FadeEffects},       {0x05010103, UnloadEffect},
    {0x05020003, PlayVoice},         {0x05020005, PlayVoiceAs},
    {0x05020101, StopVoices},        {0x05020102, FadeVoices},
    {0x05020201, PauseVoices},       {0x05020301, ClearVoiceVolumes},
    {0x05020403, SetVoiceVolume},    {0x05020404, SetVoiceVolumeAs},
    {0x05020501, ReplayPendingVoices}, {0x05020502, GetVoiceVolume},
    {0x05020602, VoicePlaying},      {0x05040002, PlayScriptVoice},
    {0x05040102, StopScriptVoice},   {0x05050004, LoadEffectAs0},
    {0x05050102, UnloadEffectId},    {0x05050204, PlayEffectId},
    {0x05050303, FadeEffectId},      {0x05060004, LoadEffectAs1},
    {0x05060102, UnloadEffectId1},   {0x05060204, PlayEffectId1},
    {0x05060404, PlayVoiceGroupEffect},
    {0x06000003, IdMapAdd},          {0x06000104, IdMapCreate},
    {0x06010001, CharactersClear},   {0x06010003, IdMapAdd},
    {0x06010103, CharacterAdd},      {0x06010104, CharacterAdd2},
    {0x06010106, CharacterAddEx},    {0x06010202, CharacterRemove},
};

}  // namespace

// Clears the bookkeeping without calling the sound system, so it stops nothing that is playing.
// With CurrentBgm at 0 the next PlayBgm is not mistaken for a repeat of the old music.
void SoundCommands_Reset() {
  CurrentBgm = 0;
  ClearLooping();
  LoadedEffectFiles.clear();
}

std::span<const SCRIPTCOMMAND> ScriptCommands_SoundAndRegistries() { return kCommands; }
