// Category 0x80 group 0x03 (the backlog view and its settings) and category 0xF0 group 0x02
// (voice buttons, jump-back and the choice snapshots). Commands marked strict end the script
// when an operand names no valid source.
#include <memory>
#include <new>

#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/registries.h"
#include "script/save_commands.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/message_window.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

// MarkImage puts its object on this layer and DropMarkImage deletes the layer as a whole, so
// anything else placed here would go with it.
constexpr int32_t kLayerBacklogMark = 22;

// The operand word as it stands in the script, without evaluation. File-name operands are read
// this way.
uint32_t Raw(In in, uint32_t i) { return Script_OperandWord(in, i); }

// n operands from first; false (the script ends) when one names no valid source.
bool Strict(In in, uint32_t first, uint32_t n, int32_t* out) {
  // Stops at the first bad operand and leaves the rest of out unset, so callers must not use the
  // array after false. They return nullptr before changing anything.
  for (uint32_t i = 0; i < n; ++i)
    if (!Script_EvalOperand(Raw(in, first + i), &out[i])) return false;
  return true;
}

// Plays a list of voices as one, at the volume the first name's voice setting gives.
void PlayVoices(bool (*fill)(VOICELIST*)) {
  // Does nothing while the view is closed. The list, supplied by the given function, lives on the
  // heap, and a failed allocation just means no sound.
  if (!BacklogView.open) return;
  std::unique_ptr<VOICELIST> list(new (std::nothrow) VOICELIST{});
  if (!list || !fill(list.get()) || list->count < 1) return;
  int32_t voiceId = -1;
  // Reads the first name, which is why an empty list has to be turned away above.
  const int32_t factor = VoiceVolumes_Lookup(list->names[0], &voiceId);
  if (factor == 0) return;
  // The factor is in ten-thousandths: 8000 with a factor of 5000 gives 4000. Fractions are cut
  // off.
  const uint32_t volume = static_cast<uint32_t>(VoiceVolume) * static_cast<uint32_t>(factor) / 10000u;
  Sound_PlayVoiceList(list.get(), -1, voiceId, static_cast<int32_t>(volume));
}

// The message a state copy resumes at; false when the copy is not a whole state.
bool SavedMessage(const uint8_t* state, size_t size, int32_t* messageId) {
  SAVESTATELAYOUT layout;
  // The check also fills in the layout, whose block offset is used below, so it has to come first.
  if (!state || !SaveState_Check(state, size, &layout)) return false;
  SAVESTATEBLOCK block;
  SaveStateBlock_FromBytes(state + layout.block, &block);
  *messageId = block.saveArgument;
  return true;
}

// ---- 0x80 group 0x03 ----

template <uint32_t N>
const uint8_t* ViewConfig(In in, Ctx) {
  // N is both the number of operands read and the count passed on, which lets one body serve the
  // forms with four, five and six values.
  int32_t v[N];
  if (!Strict(in, 0, N, v)) return nullptr;
  Backlog_SetViewConfig(v, N);
  return in.next;
}

const uint8_t* OpenView(In in, Ctx c) {
  // A refusal lets the script run on at the next command. On success the position is read from the
  // interpreter after the call, not taken from this instruction.
  if (!Backlog_OpenView()) return in.next;
  *c.waitState = kWaitRun;
  return InterpreterState.ip;
}

const uint8_t* StepNewer(In in, Ctx c) {
  // The handler does not move the view itself; it only sets the wait state that asks for the step.
  // With the view closed the script runs on unchanged.
  if (BacklogView.open) *c.waitState = kWaitBacklogLineNewer;
  return in.next;
}

const uint8_t* StepOlder(In in, Ctx c) {
  if (BacklogView.open) *c.waitState = kWaitBacklogLineOlder;
  return in.next;
}

const uint8_t* CursorVoices(In in, Ctx) {
  PlayVoices(&Backlog_CursorVoiceNames);
  return in.next;
}

const uint8_t* CloseAndReturn(In in, Ctx) {
  // Differs from CloseAndGoOn in where the script goes: after closing, this one continues at the
  // interpreter's own position, the other at the command that follows.
  if (!BacklogView.open) return in.next;
  Backlog_CloseView();
  return InterpreterState.ip;
}

const uint8_t* MarkImage(In in, Ctx) {
  const char* name = Script_GetFileName(static_cast<int32_t>(Raw(in, 0)));
  // Each stage passes 0 or null on to the next, so a missing name or a failed creation ends as 0
  // in the result register.
  const uint32_t id = name ? SceneList_CreateObjectAtLayerEx(name, -1, kLayerBacklogMark, 0, nullptr) : 0;
  CDisplayObject* obj = id ? SceneList_FindById(id) : nullptr;
  // The image starts hidden through the script's own visibility bit; the script gets the id in the
  // result register.
  if (obj) CDisplayObject::SetVisibilityBits(obj, false, VIS_SCRIPT);
  ResultRegister = obj ? static_cast<int32_t>(id) : 0;
  return in.next;
}

const uint8_t* DropMarkImage(In in, Ctx) {
  SceneList_DeleteLayer(kLayerBacklogMark);
  return in.next;
}

const uint8_t* CloseAndGoOn(In in, Ctx) {
  if (BacklogView.open) Backlog_CloseView();
  return in.next;
}

const uint8_t* IsOpen(In in, Ctx) {
  ResultRegister = BacklogView.open ? 1 : 0;
  return in.next;
}

const uint8_t* Create(In in, Ctx) {
  Backlog_Create();
  return in.next;
}

// Both forms read twenty values (the short form's word count says nineteen).
const uint8_t* Layout(In in, Ctx) {
  int32_t v[kBacklogLayoutValues];
  if (!Strict(in, 0, kBacklogLayoutValues, v)) return nullptr;
  Backlog_SetLayout(v, kBacklogLayoutValues);
  Backlog_SetRubyFont(MsgWinMessageBoxIds[1]);
  return in.next;
}

const uint8_t* EntryBackground(In in, Ctx) {
  int32_t v[3];
  // Operand 0 is a file name and stays unevaluated, so the numbers start at operand 1. They are
  // checked before the overlay is touched.
  if (!Strict(in, 1, 3, v)) return nullptr;
  Backlog_SetViewOverlay(Script_GetFileName(static_cast<int32_t>(Raw(in, 0))), v[0], v[1], v[2]);
  return in.next;
}

const uint8_t* LabelExtra(In in, Ctx) {
  int32_t v[6];
  if (!Strict(in, 0, 6, v)) return nullptr;
  Backlog_SetLabelExtra(v);
  return in.next;
}

// Both forms evaluate two values and keep nothing.
const uint8_t* Unused(In in, Ctx) {
  // The values are still evaluated, so an operand without a valid source ends the script here too.
  int32_t v[2];
  if (!Strict(in, 0, 2, v)) return nullptr;
  return in.next;
}

// ---- 0xF0 group 0x02 ----

const uint8_t* FirstLayoutValues(In in, Ctx) {
  // Sets the first fourteen layout values through the same call as Layout, but leaves the ruby
  // font alone.
  int32_t v[14];
  if (!Strict(in, 0, 14, v)) return nullptr;
  Backlog_SetLayout(v, 14);
  return in.next;
}

const uint8_t* ClearVoiceButtons(In in, Ctx) {
  Backlog_ClearVoiceButtons();
  return in.next;
}

const uint8_t* AddVoiceButton(In in, Ctx) {
  // Operands 0 to 4 are evaluated, 5 and 6 are file names, and 7 is passed on as its raw word.
  int32_t v[5];
  if (!Strict(in, 0, 5, v)) return nullptr;
  Backlog_AddVoiceButton(v[0], v[1], v[2], v[3], v[4], Script_GetFileName(static_cast<int32_t>(Raw(in, 5))),
                         Script_GetFileName(static_cast<int32_t>(Raw(in, 6))), static_cast<int32_t>(Raw(in, 7)));
  return in.next;
}

const uint8_t* JumpBackToEntry(In in, Ctx c) {
  // The selection and its snapshot are fetched while the view is still open, since the close
  // further down comes before their use.
  const int32_t entry = Backlog_SelectedEntry();
  size_t size = 0;
  const uint8_t* snapshot = Backlog_SelectedSnapshot(&size);
  if (!snapshot) return in.next;
  int32_t messageId = 0;
  const bool whole = SavedMessage(snapshot, size, &messageId);
  Backlog_CloseView();
  const uint8_t* after = InterpreterState.ip;
  // The view is closed by now in either case. A damaged copy or a failed restore lets the script
  // go on from the position read after closing, with no refusal state set.
  if (!whole || SaveState_Restore(snapshot, size) == 0) return after;
  Backlog_TruncateAfter(entry);  // the snapshot goes with its entry
  *c.waitState = kWaitRun;
  return Script_ResumeRestored(messageId, Raw(in, 0), false, c.contextFlags);
}

const uint8_t* SelectedVoices(In in, Ctx) {
  PlayVoices(&Backlog_SelectedVoiceNames);
  return in.next;
}

const uint8_t* ViewClip(In in, Ctx) {
  int32_t v[4];
  if (!Strict(in, 0, 4, v)) return nullptr;
  Backlog_SetViewClip(v[0], v[1], v[2], v[3]);
  return in.next;
}

const uint8_t* JumpBackToChoice(In in, Ctx c) {
  size_t size = 0;
  const uint8_t* snapshot = Backlog_NewestSnapshot(&size);
  if (!snapshot) return in.next;
  int32_t messageId = 0;
  // Checked before the view is abandoned, so a damaged copy leaves an open view as it was. Unlike
  // the jump to an entry, a refusal here is signalled through the wait state.
  if (!SavedMessage(snapshot, size, &messageId)) {
    *c.waitState = kWaitRefusedLoad;
    return in.next;
  }
  if (BacklogView.open) Backlog_AbandonView();
  if (SaveState_Restore(snapshot, size) == 0) {
    *c.waitState = kWaitRefusedLoad;
    return in.next;
  }
  // Dropped only after the restore has read it; a failed restore keeps the snapshot. The message
  // id was copied out earlier.
  Backlog_DropSnapshot();
  *c.waitState = kWaitRun;
  return Script_ResumeRestored(messageId, Raw(in, 0), true, c.contextFlags);
}

const uint8_t* PushSnapshot(In in, Ctx) {
  Backlog_PushSnapshot();
  Backlog_SetSnapshotPending();
  return in.next;
}

const uint8_t* HasSnapshot(In in, Ctx) {
  ResultRegister = Backlog_HasSnapshot() ? 1 : 0;
  return in.next;
}

// The low byte counts the words of the command including its own: 0x80030006 has five operands and
// so takes ViewConfig<5>. Where two forms share a handler, as with Layout, their codes differ only
// in that byte.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x80030005, &ViewConfig<4>},     {0x80030006, &ViewConfig<5>},      {0x80030007, &ViewConfig<6>},
    {0x80030101, &OpenView},          {0x80030201, &StepNewer},          {0x80030301, &StepOlder},
    {0x80030401, &CursorVoices},      {0x80030501, &CloseAndReturn},     {0x80030602, &MarkImage},
    {0x80030701, &DropMarkImage},     {0x80030801, &CloseAndGoOn},       {0x80030901, &IsOpen},
    {0x80030A01, &Create},            {0x80030B15, &Layout},             {0x80030B14, &Layout},
    {0x80030C05, &EntryBackground},   {0x80030D07, &LabelExtra},         {0x80030E03, &Unused},
    {0x80030E02, &Unused},            {0xF002000F, &FirstLayoutValues},  {0xF0020101, &ClearVoiceButtons},
    {0xF0020209, &AddVoiceButton},    {0xF0020302, &JumpBackToEntry},    {0xF0020401, &SelectedVoices},
    {0xF0020505, &ViewClip},          {0xF0020602, &JumpBackToChoice},   {0xF0020701, &PushSnapshot},
    {0xF0020801, &HasSnapshot},
};

}  // namespace

// The span points at a constant table with static lifetime, so the caller may keep it.
std::span<const SCRIPTCOMMAND> ScriptCommands_Backlog() { return kCommands; }
