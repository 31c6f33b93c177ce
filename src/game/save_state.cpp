// The state buffer: its build at every message and save point, its check, and the rebuild of
// the game from it.
//
// A build writes into a spare buffer and swaps it in only when complete, so a refused or failed
// build leaves the last state exactly as it was (a save right after it writes that state).
#include "game/save_state.h"

#include <cstdlib>
#include <new>
#include <cstring>

#include "core/click_rect.h"
#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/scene_list.h"
#include "graphics/weather.h"
#include "vm/call_stack.h"
#include "vm/variables.h"
#include "graphics/movie.h"
#include "core/bytes.h"
#include "text/font.h"
#include "text/text_box.h"
#include "text/text_save.h"
#include "text/text_system.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/scroll_bar.h"

namespace {

constexpr int32_t kDefaultFontType = 1;
constexpr int32_t kDefaultFontSize = 28;

// The widget the backlog view selects: a button group (word 0 = 0) or a scroll bar (1 or 2)
// in the slot of word 3; sizes 0 when there is none.
uint32_t ExtraWidgetSize(uint8_t* out) {
  const int32_t kind = BacklogViewSaved[0];
  const int32_t slot = BacklogViewSaved[3];
  if (kind == 0 && slot >= 0 && slot < kButtonGroupSlots && ButtonGroups[slot])
    return static_cast<uint32_t>(ButtonGroups[slot]->Serialize(out));
  if ((kind == 1 || kind == 2) && slot >= 0 && slot < kScrollBarSlots && ScrollBars[slot])
    return ScrollBars[slot]->Serialize(out);
  return 0;
}

bool SavesButton(int32_t slot) {
  CButton* b = ButtonGroups[slot];
  return b && !b->SurvivesLoad();
}

// Reads a u32 at *pos when 4 bytes remain; advances.
bool TakeWord(const uint8_t* data, size_t size, size_t* pos, uint32_t* out) {
  if (size - *pos < 4) return false;
  *out = Storage_GetLe32(data + *pos);
  *pos += 4;
  return true;
}

// A counted block of fixed records: count (0 .. maxCount) and count * record bytes.
bool TakeCounted(const uint8_t* data, size_t size, size_t* pos, uint32_t record, uint32_t maxCount) {
  uint32_t count;
  if (!TakeWord(data, size, pos, &count)) return false;
  if (count > maxCount) return false;
  const uint64_t bytes = static_cast<uint64_t>(count) * record;
  if (bytes > size - *pos) return false;
  *pos += static_cast<size_t>(bytes);
  return true;
}

void TearDown() {
  // The motion managers of the message-window fade and of the layer effect.
  MsgWin_Fade(0, 0);
  delete LayerEffectMotions;
  LayerEffectMotions = nullptr;
  for (int32_t slot = 0; slot < kButtonGroupSlots; ++slot) {
    CButton*& group = ButtonGroups[slot];
    if (group && (slot == 0 || !group->SurvivesLoad())) {
      delete group;
      group = nullptr;
    }
  }
  for (CScrollBar*& bar : ScrollBars) {
    delete bar;
    bar = nullptr;
  }
  delete ChoiceList;
  ChoiceList = nullptr;
  Particles_FreeAllAndTrails();
  SpriteFallEffect_Clear();
  SpinSpriteEffect_Clear();
  StreakEffect_Clear();
  SceneList_ClearForLoad();
  Movie_StopFullScreen();
  TextBoxes_UnregisterAll();
  ScriptStacks_Clear();
}

// The argument of the last successful build (the message a load of it resumes at).
int32_t LastArgument = 0;

}  // namespace

void SaveState_Init() {
  StateBuffer_Clear();
  LastArgument = 0;
  SaveFlags = 0;
  ThumbWidth = 160;
  ThumbHeight = 90;
}

int32_t SaveState_Build(int32_t saveArgument) {
  if (SaveBlock_IsActive()) return 0;

  // Sizes first: every writer measures without a buffer.
  const uint32_t g = SceneList_Serialise(nullptr, kSaveStateLayerLimit);
  const int64_t textBytes = TextBoxes_Serialize(nullptr, 0);
  if (textBytes < 0 || textBytes > 0x7FFFFFFF) return 0;
  const uint32_t t = static_cast<uint32_t>(textBytes);
  const uint32_t callStack = CallStack_Serialize(nullptr);
  const uint32_t varStack = VarStack_Serialize(nullptr);
  const uint32_t particles = static_cast<uint32_t>(Particles_Save(nullptr));
  const uint32_t clickRects = ClickRects_Serialize(nullptr);
  uint32_t buttonSizes[kButtonGroupSlots];
  uint64_t total = static_cast<uint64_t>(g) + t + callStack + varStack + particles + clickRects;
  for (int32_t slot = 0; slot < kButtonGroupSlots; ++slot) {
    buttonSizes[slot] = SavesButton(slot) ? static_cast<uint32_t>(ButtonGroups[slot]->Serialize(nullptr)) : 0;
    total += buttonSizes[slot] == 0 ? 4 : buttonSizes[slot];
  }
  const uint32_t extra = ExtraWidgetSize(nullptr);
  total += extra + kSaveStateFixedBytes;
  uint8_t* const base =
      total > 0x7FFFFFFFu ? nullptr : StateBuffer_PrepareSpare(StateBufferKind::State, static_cast<size_t>(total));
  if (!base) return 0;
  uint8_t* p = base;
  Storage_PutLe32(p, g);
  Storage_PutLe32(p + 4, t);
  p += 8;
  if (g != 0 && SceneList_Serialise(p, kSaveStateLayerLimit) != g) return 0;
  p += g;
  if (t != 0 && TextBoxes_Serialize(p, t) < 0) return 0;
  p += t;
  SAVESTATEBLOCK block;
  SaveStateBlock_Gather(&block, saveArgument);
  SaveStateBlock_ToBytes(block, p);
  p += kSaveStateBlockBytes;
  // The owners measured these a moment ago; a writer that disagrees with itself fails the build.
  if (CallStack_Serialize(p) != callStack) return 0;
  p += callStack;
  if (VarStack_Serialize(p) != varStack) return 0;
  p += varStack;
  if (Particles_Save(p) != particles) return 0;
  p += particles;
  if (ClickRects_Serialize(p) != clickRects) return 0;
  p += clickRects;
  OverlayPanel_Save(p);
  p += kOverlayPanelBytes;
  Storage_PutLeI32(p, MsgWinSaveWord);
  p += 4;
  for (int32_t slot = 0; slot < kButtonGroupSlots; ++slot) {
    if (buttonSizes[slot] == 0) {
      Storage_PutLe32(p, 0);
      p += 4;
      continue;
    }
    if (ButtonGroups[slot]->Serialize(p) != buttonSizes[slot]) return 0;
    p += buttonSizes[slot];
  }
  Storage_PutLe32(p, extra);
  p += 4;
  if (extra != 0 && ExtraWidgetSize(p) != extra) return 0;
  p += extra;
  Storage_PutLe32(p, 1);
  p += 4;
  if (static_cast<uint64_t>(p - base) != total) return 0;
  StateBuffer_SetSpareLength(StateBufferKind::State, static_cast<size_t>(total));

  // The backlog block of numbered saves.
  const uint32_t backlog = Backlog_Serialize(nullptr);
  uint8_t* const backlogBytes = StateBuffer_PrepareSpare(StateBufferKind::Backlog, backlog);
  if (!backlogBytes) return 0;
  if (backlog != 0 && Backlog_Serialize(backlogBytes) != backlog) return 0;
  StateBuffer_SetSpareLength(StateBufferKind::Backlog, backlog);

  StateBuffer_Publish();
  LastArgument = saveArgument;
  return 1;
}

int32_t SaveState_LastMessageId() { return LastArgument; }

bool SaveState_Check(const uint8_t* data, size_t size, SAVESTATELAYOUT* layout) {
  if (!data || !layout) return false;
  SAVESTATELAYOUT l{};
  size_t pos = 0;
  uint32_t g, t;
  if (!TakeWord(data, size, &pos, &g) || !TakeWord(data, size, &pos, &t)) return false;
  // The display objects: nothing, or a count and that many records filling G exactly.
  if (g > size - pos) return false;
  if (g != 0) {
    if (g < 4 || (g - 4) % kSavedObjectBytes != 0) return false;
    if (Storage_GetLe32(data + pos) != (g - 4) / kSavedObjectBytes) return false;
  }
  l.objects = static_cast<uint32_t>(pos);
  l.objectsSize = g;
  pos += g;
  if (t > size - pos) return false;
  l.textBoxes = static_cast<uint32_t>(pos);
  l.textBoxesSize = t;
  pos += t;
  if (size - pos < kSaveStateBlockBytes) return false;
  if (Storage_GetLeI32(data + pos) != kSaveStateMarker) return false;
  l.block = static_cast<uint32_t>(pos);
  pos += kSaveStateBlockBytes;
  l.callStack = static_cast<uint32_t>(pos);
  if (!TakeCounted(data, size, &pos, 12, kCallStackCapacity)) return false;
  l.varStack = static_cast<uint32_t>(pos);
  if (!TakeCounted(data, size, &pos, kVarBankBytes, kVarStackCapacity)) return false;
  l.particles = static_cast<uint32_t>(pos);
  const size_t particles = Particles_SavedSize(data + pos, size - pos);
  if (particles == 0 || particles > size - pos) return false;
  pos += particles;
  l.clickRects = static_cast<uint32_t>(pos);
  if (!TakeCounted(data, size, &pos, 32, 0x7FFFFFFF / 32)) return false;
  if (size - pos < kOverlayPanelBytes) return false;
  l.overlay = static_cast<uint32_t>(pos);
  pos += kOverlayPanelBytes;
  l.msgWinWord = static_cast<uint32_t>(pos);
  uint32_t word;
  if (!TakeWord(data, size, &pos, &word)) return false;
  for (int32_t slot = 0; slot < kSaveStateButtonSlots; ++slot) {
    uint32_t record;
    const size_t at = pos;
    if (!TakeWord(data, size, &pos, &record)) return false;
    if (record == 0) continue;
    // A record counts its own size word and holds at least the name.
    if (record < 40 || record > size - at) return false;
    l.buttons[slot] = static_cast<uint32_t>(at);
    l.buttonSizes[slot] = record;
    pos = at + record;
  }
  uint32_t extra;
  if (!TakeWord(data, size, &pos, &extra) || extra > size - pos) return false;
  pos += extra;
  uint32_t last;
  if (!TakeWord(data, size, &pos, &last) || last != 1) return false;
  l.end = static_cast<uint32_t>(pos);
  l.backlogSize = static_cast<uint32_t>(size - pos);
  // What follows is the backlog block of a numbered save, a snapshot's four zero bytes, or
  // nothing (a quick save).
  if (l.backlogSize != 0 && Backlog_SavedSize(data + pos, l.backlogSize) == 0) return false;
  *layout = l;
  return true;
}

int32_t SaveState_Restore(const uint8_t* data, size_t size) {
  SAVESTATELAYOUT l;
  if (size > 0xFFFFFFFFu || !SaveState_Check(data, size, &l)) return 0;

  TearDown();
  if (l.objectsSize != 0 && !SceneList_RestoreFromSave(data + l.objects, l.objectsSize)) return 0;

  SAVESTATEBLOCK block;
  SaveStateBlock_FromBytes(data + l.block, &block);
  SaveStateBlock_ApplyFirst(block);
  if (DisplaySettings[8] != 0) {
    Font_SetDefault(static_cast<uint32_t>(DisplaySettings[8]), DisplaySettings[9]);
  } else {
    Font_SetDefault(kDefaultFontType, kDefaultFontSize);
  }
  if (l.textBoxesSize != 0) {
    // A block that stored boxes and gets none of them back fails the load.
    const uint32_t stored = l.textBoxesSize >= 4 ? Storage_GetLe32(data + l.textBoxes) : 0;
    if (stored != 0 && TextBoxes_Restore(data + l.textBoxes, l.textBoxesSize) == 0) return 0;
  }
  SaveStateBlock_ApplySecond(block);

  const uint32_t end = static_cast<uint32_t>(size);
  CallStack_Deserialize(data + l.callStack, end - l.callStack);
  VarStack_Deserialize(data + l.varStack, end - l.varStack);
  Particles_Load(data + l.particles, end - l.particles);
  ClickRects_Restore(data + l.clickRects, end - l.clickRects);
  OverlayPanel_Restore(data + l.overlay, kOverlayPanelBytes);
  MsgWinSaveWord = Storage_GetLeI32(data + l.msgWinWord);
  for (int32_t slot = 0; slot < kSaveStateButtonSlots; ++slot) {
    if (l.buttons[slot] == 0) continue;
    const uint8_t* record = data + l.buttons[slot];
    char name[32];
    CButton::SavedName(record, l.buttonSizes[slot], name);
    delete ButtonGroups[slot];
    ButtonGroups[slot] = new (std::nothrow) CButton(slot, 0, name);
    if (ButtonGroups[slot]) CButton::Restore(ButtonGroups[slot], record, l.buttonSizes[slot]);
  }
  if (l.backlogSize != 0) Backlog_Deserialize(data + l.end, l.backlogSize);
  return 1;
}
