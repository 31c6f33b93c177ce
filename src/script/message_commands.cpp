// Category 0x80 groups 0x00 (messages), 0x02 (the message window), 0x04 (continuous mode) and
// 0x06 (faces). A message names its speaker, prints its text into the window's boxes, records
// it in the backlog, marks it read, plays its voice and waits for the reader.
#include <cstring>
#include <new>

#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "script/gfx_operands.h"
#include "vm/registries.h"
#include "vm/script_image.h"
#include "sound/sound.h"
#include "storage/def_reader.h"
#include "game/save_state.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

namespace {
using namespace gfxcmd;
using D = CDisplayObject;

// The masks belong to different words: the first two to SaveFlags, kFlagRecordOnly to the flags
// operand of a message, kStyleCodesOnly to a text box style and the last two to ConfigFlags.
constexpr int32_t kSaveFlagContinuous = 0x01;
constexpr int32_t kSaveFlagShowWindow = 0x100;
constexpr uint32_t kFlagRecordOnly = 0x2000000;
constexpr int32_t kStyleCodesOnly = 0x10000;
constexpr int32_t kConfigEffects = 0x10000000;
constexpr int32_t kConfigPanBySpeaker = 0x800000;

// The result indexes waitStart and waitDuration, so a level outside the table falls back to 0
// instead of reaching past those arrays.
int32_t Level() {
  const int32_t l = InterpreterState.level;
  return l >= 0 && l < kInterpLevels ? l : 0;
}

// Both halves are needed: the context flag says the effect is on, and the pointer test lets
// DeleteFaces use LayerEffectMotions without a check of its own.
bool SwayRuns(Ctx c) { return (*c.contextFlags & kContextLayerEffect) != 0 && LayerEffectMotions; }
void JoinSway(Ctx c, CDisplayObject* obj) {
  if (obj && InterpreterState.level == 0 && SwayRuns(c)) LayerEffect_ApplyToNewObject(obj);
}

// Null stands both for an index outside the window's box table and for an id that finds no box, so
// callers test the pointer before they print.
CTextBox* NameBoxAt(int32_t index) {
  return index >= 0 && index < kMsgWinBoxes ? TextBoxes_Find(MsgWinNameBoxIds[index]) : nullptr;
}
CTextBox* MessageBoxAt(int32_t index) {
  return index >= 0 && index < kMsgWinBoxes ? TextBoxes_Find(MsgWinMessageBoxIds[index]) : nullptr;
}
// The backlog gets -1 for a box that does not exist, even when an id is still stored for it in the
// table.
int32_t NameIdAt(int32_t index) { return NameBoxAt(index) ? MsgWinNameBoxIds[index] : -1; }
int32_t MessageIdAt(int32_t index) { return MessageBoxAt(index) ? MsgWinMessageBoxIds[index] : -1; }

void ClearAllBoxes(bool names, bool messages) {
  for (int i = 0; i < kMsgWinBoxes; ++i) {
    if (names) CTextBox::Clear(TextBoxes_Find(MsgWinNameBoxIds[i]));
    if (messages) CTextBox::Clear(TextBoxes_Find(MsgWinMessageBoxIds[i]));
  }
}

// Text is instant only when bits 4 to 7 of ConfigFlags are all zero and the text speed setting is
// 0 as well; a value in either place makes the message reveal gradually.
bool InstantText() { return ((ConfigFlags >> 4) & 15) == 0 && SysSettings.textSpeed == 0; }

// Prints without glyphs: the box keeps the codes for the backlog.
int32_t PrintCodesOnly(CTextBox* box, const char* text) {
  // The old style is put back right after the print, so the codes-only bit never leaks into the
  // next message printed in this box.
  const int32_t style = CTextBox::GetStyle(box);
  CTextBox::SetStyle(box, style | kStyleCodesOnly);
  const int32_t n = CTextBox::Print(box, text, true);
  CTextBox::SetStyle(box, style);
  return n;
}

// The voice of a message: its length in ms (200 added), 0 when nothing plays.
int32_t PlayVoice(const char* voice, const char* nameText) {
  if (!voice) return 0;
  int32_t voiceId = -1;
  const int32_t factor = VoiceVolumes_Lookup(voice, &voiceId);
  // A factor of 0 leaves before Sound_StopVoiceForNew, so a muted voice does not cut off the one
  // already playing.
  if (factor == 0) return 0;
  Sound_StopVoiceForNew();
  // The product is formed in 64 bits because two 32-bit factors could overflow. The factor counts
  // ten-thousandths: a VoiceVolume of 8000 with a factor of 5000 gives 4000.
  const int32_t volume = static_cast<int32_t>(static_cast<int64_t>(VoiceVolume) * factor / 10000);
  int32_t pan = (ConfigFlags >> 20) & 7;
  // Bits 20 to 22 hold the default pan. With bit 23 set and a name given, the first object on
  // layer 4 whose objectName matches supplies its screen zone instead; when none matches, the
  // default stays.
  if ((ConfigFlags & kConfigPanBySpeaker) && nameText) {
    int32_t cursor = 0;
    while (CDisplayObject* o = SceneList_FindByLayer(4, &cursor)) {
      if (std::strncmp(o->objectName, nameText, sizeof(o->objectName)) == 0) {
        pan = D::GetScreenZone(o);
        break;
      }
    }
  }
  const int32_t length = Sound_PlayVoice(voice, pan, voiceId, volume, 0);
  return length != 0 ? length + 200 : 0;
}

// Steps 10 and 11: the wait of the reader and the reveal.
const uint8_t* Reveal(In in, Ctx c, uint32_t flags, CTextBox* box, int32_t length, int32_t characters,
                      bool append) {
  // In auto mode the wait is set up from the voice length and the character count, with 2 for an
  // appended text and 1 for a new message. Otherwise the wait of the current level starts now with
  // a duration of -1.
  if (ReadControl & kReadAuto) {
    ReadCtl_AutoWait(append ? 2 : 1, length, characters);
  } else {
    InterpreterState.waitStart[Level()] = Clock_Now();
    InterpreterState.waitDuration[Level()] = -1;
  }
  // Bits 16 to 23 of the flags choose the mode, so 0x00030000 selects mode 3; the record-only bit
  // lies above this byte and does not disturb it. A mode above 3 sets no wait state, and the
  // script runs on.
  switch ((flags >> 16) & 0xFF) {
    case 0:
      // Modes that go on after one drawn frame commit the backlog entry here, since no click of
      // the reader follows; the click modes leave it uncommitted at this point.
      Backlog_CommitLast();
      TextBoxes_FinishReveals();
      *c.waitState = kWaitDrawOnce;
      break;
    case 1:
      TextBoxes_FinishReveals();
      *c.waitState = kWaitRevealThenClick;
      break;
    case 2:
      // With instant text this mode does what mode 0 does. Otherwise it waits for the reveal
      // alone, without the click that modes 1 and 3 ask for.
      if (InstantText()) {
        Backlog_CommitLast();
        TextBoxes_FinishReveals();
        *c.waitState = kWaitDrawOnce;
      } else {
        if (box) CTextBox::StartReveal(box);
        *c.waitState = kWaitReveal;
      }
      break;
    case 3:
      if (!InstantText()) {
        if (box) CTextBox::StartReveal(box);
      } else if (append && ClickMarkFile != -1) {
        ReadCtl_ShowClickMark(1);
      }
      *c.waitState = kWaitRevealThenClick;
      break;
    default:
      break;
  }
  return in.next;
}

// The ids are stored without a check and looked up again each time a message uses them. An index
// outside the table changes nothing, and the script goes on.
const uint8_t* SetBoxes(In in, Ctx) {
  const int32_t index = Val(in, 0);
  const int32_t name = Val(in, 1);
  const int32_t message = Val(in, 2);
  if (index >= 0 && index < kMsgWinBoxes) {
    MsgWinNameBoxIds[index] = name;
    MsgWinMessageBoxIds[index] = message;
  }
  return in.next;
}

// Waits for a click with operand 1 as the duration. It reads two operands although its length byte
// announces one, which is why kIrregularSizes gives this code three words.
const uint8_t* ClickWait(In in, Ctx c) {
  (void)Val(in, 0);
  const int32_t duration = Val(in, 1);
  InterpreterState.waitStart[Level()] = Clock_Now();
  InterpreterState.waitDuration[Level()] = duration;
  const int32_t autoMark = SysSettings.autoClickMark;
  // Auto mode shows its own click mark when one is set and clears AutoWait with it; with the
  // setting at -1 the ordinary mark is used even in auto mode.
  if ((ReadControl & kReadAuto) && autoMark != -1) {
    if (const char* n = Script_GetFileName(autoMark)) SceneList_CreateObject(n, -1, 0, LevelOffset());
    AutoWait = 0;
  } else if (ClickMarkFile != -1) {
    if (const char* n = Script_GetFileName(ClickMarkFile)) SceneList_CreateObject(n, -1, 0, LevelOffset());
  }
  *c.waitState = kWaitClick;
  return in.next;
}

// Checks that the window can take text, prints and records by one of three paths, then handles the
// read mark, the voice and the wait. The two early exits return in.at, so the whole command runs
// again later. Anything with a lasting effect, such as the backlog entry, must stay below them or
// it would happen once per retry.
const uint8_t* Message(In in, Ctx c) {
  // A message reached while the backlog view is open waits a frame and comes back to itself.
  if (BacklogView.open) {
    *c.waitState = kWaitDrawOnce;
    return in.at;
  }
  // When the window is not up yet, it is asked to show and the script waits for its layers; on the
  // next run of this command the test passes and the message goes on.
  if ((SaveFlags & kSaveFlagShowWindow) && MsgWin_Show(0, 0, 1) == 0) {
    MsgWin_Show(1, 0, 0);
    *c.waitState = kWaitMsgWinLayers;
    return in.at;
  }
  const char* voice = Script_GetFileName(static_cast<int32_t>(Raw(in, 0)));
  const char* nameText = Script_GetText(Raw(in, 1));
  const char* text = Script_GetText(Raw(in, 2));
  const auto messageId = static_cast<int32_t>(Raw(in, 3));
  const uint32_t flags = Raw(in, 4);
  const int32_t index = Val(in, 5);
  SaveState_Build(messageId);

  // The buffer starts zeroed and at most 259 bytes are copied, so the name stays terminated even
  // when it is longer. The first part of the split name is displayed, the second looks up the
  // speaker's image.
  char display[260] = "";
  uint32_t speakerImage = 0;
  if (nameText) {
    std::strncpy(display, Sjis_SplitAtNameMark(nameText, 1), sizeof(display) - 1);
    speakerImage = CharacterTable_GetSecond(Sjis_SplitAtNameMark(nameText, 2));
  }
  const auto speaker = static_cast<int32_t>(speakerImage);
  CTextBox* nameBox = NameBoxAt(index);
  CTextBox* box = MessageBoxAt(index);
  int32_t characters = 0;

  // In continuous mode name and text share the message box and add to what it holds, so the
  // character count covers both. Without a box the message is skipped entirely: no backlog entry,
  // no read mark, no voice and no wait.
  if (SaveFlags & kSaveFlagContinuous) {
    if (!box) return in.next;
    if (CTextBox::GetCursor(box) != 0) CTextBox::NewLine(box);
    CTextBox::MarkPage(box);
    if (nameText) characters += CTextBox::Print(box, display, true);
    if (text) characters += CTextBox::Print(box, text, true);
    Backlog_Add(0, speaker, MessageIdAt(index), voice, 1);
    CTextBox::Show(box, 1);
  } else if (flags & kFlagRecordOnly) {
    // Record-only messages still go through the boxes, hidden and without glyphs, because the
    // backlog takes its text from the box ids. The entry is committed at once, and the command
    // returns without showing the window, playing the voice or marking the message read.
    ClearAllBoxes(true, true);
    if (nameBox && nameText) {
      CTextBox::Show(nameBox, 0);
      PrintCodesOnly(nameBox, display);
    }
    if (box && text) {
      CTextBox::Show(box, 0);
      PrintCodesOnly(box, text);
    }
    Backlog_Add(nameText ? NameIdAt(index) : -1, speaker, text ? MessageIdAt(index) : -1, voice, 0);
    Backlog_CommitLast();
    return in.next;
  } else {
    // All boxes of the window are cleared, not just this pair, so text from a message that used
    // another index does not remain beside the new one.
    ClearAllBoxes(true, true);
    if (nameBox) {
      if (nameText) CTextBox::Print(nameBox, display, true);
      CTextBox::Show(nameBox, nameText ? 1 : 0);
    }
    if (box) {
      if (text) characters = CTextBox::Print(box, text, true);
      CTextBox::Show(box, text ? 1 : 0);
    }
    Backlog_Add(nameText ? NameIdAt(index) : -1, speaker, text ? MessageIdAt(index) : -1, voice, 0);
  }

  // The state is fetched before SystemData_SetMessageRead below; asked afterwards, every message
  // would count as read and the unread mark and skip handling would never apply.
  const bool read = SystemData_IsMessageRead(messageId);
  MsgWin_SetReadMark(0, read ? 1 : 0);
  MsgWin_Show(1, 0, 0);
  if (!read) {
    if (SystemFlags & 0x100) {
      ReadCtl_Skip(9, 1);
      ReadCtl_Skip(8, 0);
    } else {
      ReadCtl_Skip(9, 0);
    }
    SystemData_SetMessageRead(messageId);
  } else {
    ReadCtl_Skip(10, 0);
  }
  // The voice starts before Reveal because its length feeds the auto wait.
  const int32_t length = PlayVoice(voice, nameText);
  return Reveal(in, c, flags, box, length, characters, false);
}

// Continues the message on display: the message box is not cleared, the last backlog entry is
// extended instead of a new one being added, and the read state is left alone because an append
// has no message id.
const uint8_t* Append(In in, Ctx c) {
  const char* voice = Script_GetFileName(static_cast<int32_t>(Raw(in, 0)));
  const char* nameText = Script_GetText(Raw(in, 1));
  const char* text = Script_GetText(Raw(in, 2));
  const uint32_t flags = Raw(in, 3);
  const int32_t index = Val(in, 4);
  CTextBox* nameBox = NameBoxAt(index);
  CTextBox* box = MessageBoxAt(index);
  int32_t characters = 0;
  if (SaveFlags & kSaveFlagContinuous) {
    if (!box) return in.next;
    if (nameText) characters += CTextBox::Print(box, nameText, true);
    if (text) characters += CTextBox::Print(box, text, true);
    Backlog_AppendToLast(-1, MessageIdAt(index), voice, 1);
  } else if (flags & kFlagRecordOnly) {
    Backlog_AppendToLast(-1, text ? MessageIdAt(index) : -1, voice, 0);
    return in.next;
  } else {
    char display[260] = "";
    if (nameText) std::strncpy(display, Sjis_SplitAtNameMark(nameText, 1), sizeof(display) - 1);
    // The name boxes are cleared only when a new name replaces the old one; an append without a
    // name keeps the speaker on display.
    if (nameBox && nameText) {
      ClearAllBoxes(true, false);
      CTextBox::Print(nameBox, display, true);
      CTextBox::Show(nameBox, 1);
    }
    if (box && text) {
      characters = CTextBox::Print(box, text, true);
      CTextBox::Show(box, 1);
    }
    Backlog_AppendToLast(nameBox && nameText ? NameIdAt(index) : -1, box ? MessageIdAt(index) : -1, voice, 0);
  }
  MsgWin_Show(1, 0, 0);
  const int32_t length = PlayVoice(voice, nameText);
  return Reveal(in, c, flags, box, length, characters, true);
}

// ---- group 0x02: the window ----

CDisplayObject* CreateHidden(In in, Ctx c, int32_t layer, bool multiplier, bool sway) {
  // Creates a window part on the given layer and leaves its id in ResultRegister, or 0 when the
  // file or the object is missing. The part starts with its VIS_SCRIPT bit off, so creating it
  // does not yet show it.
  const char* name = Script_GetFileName(static_cast<int32_t>(Raw(in, 0)));
  const uint32_t id = name ? SceneList_CreateObjectAtLayerEx(name, -1, layer, 0, nullptr) : 0;
  CDisplayObject* obj = id ? SceneList_FindById(id) : nullptr;
  ResultRegister = obj ? static_cast<int32_t>(id) : 0;
  if (!obj) return nullptr;
  if (multiplier) {
    D::EnableAlphaMultiplier(obj);
    D::SetAlphaMultiplier(obj, SysSettings.windowOpacity);
  }
  D::SetVisibilityBits(obj, false, VIS_SCRIPT);
  if (sway) JoinSway(c, obj);
  return obj;
}

// Kind 0 picks the first layer, 2 the third and every other value the second. For window images,
// kinds 1 and 7 both give 13, the layer WindowImage uses.
int32_t KindLayer(int32_t kind, int32_t a, int32_t b, int32_t c) { return kind == 0 ? a : kind == 2 ? c : b; }

const uint8_t* WindowImage(In in, Ctx c) {
  CreateHidden(in, c, 13, true, true);
  return in.next;
}
const uint8_t* WindowImageKind(In in, Ctx c) {
  CreateHidden(in, c, KindLayer(Val(in, 1), 11, 13, 15), true, true);
  return in.next;
}
// Overlays take the layer number after the image of the same kind, 12 after 11 for kind 0, and get
// no alpha multiplier, so the window opacity leaves them alone.
const uint8_t* WindowOverlayKind(In in, Ctx c) {
  CreateHidden(in, c, KindLayer(Val(in, 1), 12, 14, 16), false, true);
  return in.next;
}

// Replaces the script's motion manager, so motions still held by the old one end here. The new
// manager must exist before MsgWin_Fade is called. A duration of 500 started at time 10000 ends at
// 10500; a negative one ends at its start time.
void FadeOut(Ctx c, int32_t duration) {
  if (ScriptMotions) ScriptMotions->Delete(1);
  ScriptMotions = new (std::nothrow) CMotionManager();
  if (ScriptMotions) {
    MsgWin_Fade(1, duration);
    const uint32_t now = Clock_Now();
    ScriptMotions->Start(now, now + static_cast<uint32_t>(duration < 0 ? 0 : duration));
  }
  *c.waitState = kWaitMsgWinFade;
}

const uint8_t* ShowNow(In in, Ctx c) {
  MsgWin_Show(1, 1, 0);
  *c.waitState = kWaitDrawOnce;
  return in.next;
}
// The window is shown in every case, and the duration decides what follows: negative goes on at
// once, 0 or disabled effects wait for one drawn frame, and a positive one starts the fade.
const uint8_t* ShowThenFade(In in, Ctx c) {
  const int32_t duration = Val(in, 0);
  MsgWin_Show(1, 1, 0);
  if (duration < 0) return in.next;
  if (duration == 0 || !(ConfigFlags & kConfigEffects))
    *c.waitState = kWaitDrawOnce;
  else
    FadeOut(c, duration);
  return in.next;
}
const uint8_t* HideNow(In in, Ctx c) {
  MsgWin_Show(0, 1, 0);
  *c.waitState = kWaitDrawOnce;
  return in.next;
}
const uint8_t* ClickMark(In in, Ctx) {
  ClickMarkFile = Val(in, 0);
  return in.next;
}
const uint8_t* AutoMark(In in, Ctx) {
  SysSettings.autoClickMark = Val(in, 0);
  return in.next;
}
// An operand that cannot be evaluated returns null, which ends the script; a value outside the
// button groups is stored as 0.
const uint8_t* WindowGroup(In in, Ctx) {
  int32_t v = 0;
  if (!Script_EvalOperand(Raw(in, 0), &v)) return nullptr;
  MsgWinSaveWord = v >= 0 && v < kButtonGroupSlots ? v : 0;
  return in.next;
}
const uint8_t* Dispose(In in, Ctx) {
  MsgWin_Show(0, 0, 0);
  SceneList_DeleteLayerRange(11, 21);
  return in.next;
}
const uint8_t* SkipIndicator(In in, Ctx c) {
  CreateHidden(in, c, 24, false, false);
  return in.next;
}
const uint8_t* AutoIndicator(In in, Ctx c) {
  CreateHidden(in, c, 25, false, false);
  return in.next;
}
const uint8_t* DropSkipIndicator(In in, Ctx) {
  SceneList_DeleteLayer(24);
  return in.next;
}
const uint8_t* DropAutoIndicator(In in, Ctx) {
  SceneList_DeleteLayer(25);
  return in.next;
}
// Follows the effects setting and lets the wait be skipped, whereas FadeAlways fades whatever the
// setting and clears WaitSkippable.
const uint8_t* HideOrFade(In in, Ctx c) {
  const int32_t duration = Val(in, 0);
  WaitSkippable = 1;
  if (!(ConfigFlags & kConfigEffects)) {
    MsgWin_Show(0, 1, 0);
    *c.waitState = kWaitDrawOnce;
  } else {
    FadeOut(c, duration);
  }
  return in.next;
}
const uint8_t* FadeAlways(In in, Ctx c) {
  const int32_t duration = Val(in, 0);
  WaitSkippable = 0;
  FadeOut(c, duration);
  return in.next;
}
// The value is stored for window images created later and applied to those that exist now. Layers
// 11, 13 and 15 are the ones WindowImageKind can pick; a new image layer has to be added here too.
const uint8_t* Opacity(In in, Ctx) {
  const int32_t opacity = Val(in, 0);
  SysSettings.windowOpacity = opacity;
  for (int32_t layer : {11, 13, 15}) {
    int32_t cursor = 0;
    while (CDisplayObject* o = SceneList_FindByLayer(layer, &cursor)) D::SetAlphaMultiplier(o, opacity);
  }
  return in.next;
}
const uint8_t* GetOpacity(In in, Ctx) {
  ResultRegister = SysSettings.windowOpacity;
  return in.next;
}
const uint8_t* ReadMarkImage(In in, Ctx c) {
  // Any nonzero operand means the image for unread messages, on layer 26; 0 means the one for read
  // messages, on 27.
  const int32_t unread = Val(in, 1);
  CreateHidden(in, c, unread != 0 ? 26 : 27, false, false);
  return in.next;
}
const uint8_t* DropReadMarks(In in, Ctx) {
  SceneList_DeleteLayerRange(26, 28);
  return in.next;
}

// ---- group 0x04: continuous mode ----

const uint8_t* ContinuousOn(In in, Ctx) {
  SaveFlags |= kSaveFlagContinuous;
  return in.next;
}
const uint8_t* ContinuousOff(In in, Ctx) {
  SaveFlags &= ~kSaveFlagContinuous;
  return in.next;
}
const uint8_t* ClearBoxes(In in, Ctx) {
  ClearAllBoxes(true, true);
  return in.next;
}

// ---- group 0x06: faces ----

void DeleteFaces(Ctx c) {
  // The sway motion is cancelled while the object still exists; deleting first would leave the
  // effect's manager with a motion for an object that is gone.
  int32_t cursor = 0;
  while (CDisplayObject* o = SceneList_FindInLayerRange(17, 19, &cursor)) {
    if (SwayRuns(c)) LayerEffectMotions->CancelForObject(o);
    SceneList_DeleteObject(o);
  }
}

// The old faces go before the new file is looked up, so an unknown file leaves no face and a
// result of 0. A file with a name is marked seen even when no object was made.
const uint8_t* Face(In in, Ctx c, int32_t temporary) {
  const int32_t id = Val(in, 0);
  const auto file = static_cast<int32_t>(Raw(in, 1));
  const int32_t type = Val(in, 2);
  DeleteFaces(c);
  const char* name = Script_GetFileName(file);
  const uint32_t made = name ? MsgWin_ShowFace(name, static_cast<uint32_t>(id), type, temporary, *c.contextFlags) : 0;
  if (name) SystemData_SetFileSeen(file);
  ResultRegister = static_cast<int32_t>(made);
  return in.next;
}
const uint8_t* ShowFace(In in, Ctx c) { return Face(in, c, 0); }
const uint8_t* ShowTemporaryFace(In in, Ctx c) { return Face(in, c, 1); }
// Switches bits other than the VIS_SCRIPT bit used for window parts, and tells the message window
// the new state, so the faces stay in being and can be switched on again.
void FaceVisibility(bool on) {
  int32_t cursor = 0;
  while (CDisplayObject* o = SceneList_FindInLayerRange(17, 19, &cursor)) D::SetVisibilityBits(o, on, VIS_ANIM | VIS_CREATED);
  MsgWin_SetFaceShown(1, on ? 1 : 0);
}
const uint8_t* FacesOn(In in, Ctx) {
  FaceVisibility(true);
  return in.next;
}
const uint8_t* FacesOff(In in, Ctx) {
  FaceVisibility(false);
  return in.next;
}
const uint8_t* DropFaces(In in, Ctx c) {
  DeleteFaces(c);
  return in.next;
}

// The low byte of each code is its length in words: 0x80000307 has 7, the code and the six
// operands Message reads. A handler that reads another number needs an entry in kIrregularSizes,
// as ClickWait has, or the script is stepped wrongly.
constexpr SCRIPTCOMMAND kCommands[] = {
    {0x80000104, &SetBoxes},          {0x80000202, &ClickWait},         {0x80000307, &Message},
    {0x80000406, &Append},            {0x80020002, &WindowImage},       {0x80020003, &WindowImageKind},
    {0x80020101, &ShowNow},           {0x80020102, &ShowThenFade},      {0x80020201, &HideNow},
    {0x80020302, &ClickMark},         {0x80020402, &WindowGroup},       {0x80020501, &Dispose},
    {0x80020602, &SkipIndicator},     {0x80020701, &DropSkipIndicator}, {0x80020802, &AutoIndicator},
    {0x80020901, &DropAutoIndicator}, {0x80020A02, &HideOrFade},        {0x80020B02, &Opacity},
    {0x80020C03, &WindowOverlayKind}, {0x80020D01, &GetOpacity},        {0x80020E02, &AutoMark},
    {0x80021202, &FadeAlways},        {0x80021303, &ReadMarkImage},     {0x80021401, &DropReadMarks},
    {0x80040101, &ContinuousOn},      {0x80040201, &ContinuousOff},     {0x80040301, &ClearBoxes},
    {0x80060104, &ShowFace},          {0x80060201, &FacesOn},           {0x80060301, &FacesOff},
    {0x80060401, &DropFaces},         {0x80060504, &ShowTemporaryFace},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Messages() { return kCommands; }
