// The message window: showing and hiding it with its boxes, layers, faces and marks, its fade,
// and what Enter does in each wait state.
#include "ui/message_window.h"

#include <algorithm>
#include <vector>

#include "core/click_rect.h"
#include "core/seam_trace.h"
#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/gfx_clients.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "vm/input_events.h"
#include "vm/interpreter.h"
#include "vm/registries.h"
#include "sound/sound.h"
#include "storage/state_buffer.h"
#include "core/sys_settings.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/key_layers.h"
#include "ui/read_control.h"
#include "ui/wait_end.h"

// Shows and hides the message window as one unit: text boxes, scene layers 11-20, a button group,
// click areas, faces, read marks and the choice list. MsgWin_Show leads to Show or Hide, which
// share the state W; a remembering hide leaves there what a later remembering show puts back.
// MsgWin_Fade lowers the same layers through motions and keeps the old alphas in W. MsgWin_Advance
// is the Enter path: it offers the press to one receiver after another and ends the current script
// wait when none takes it. MsgWin_Reset clears W and installs the glyph hook.
int32_t MsgWinNameBoxIds[kMsgWinBoxes] = {-1, -1, -1, -1, -1};
int32_t MsgWinMessageBoxIds[kMsgWinBoxes] = {-1, -1, -1, -1, -1};
// Slot of the button group that is shown and hidden with the window; 0 or a value outside the
// table means no group.
int32_t MsgWinSaveWord = 0;
// Keys of the click areas switched on and off with the window; 0 marks an unused entry.
int32_t MsgWinStateBlock[32] = {};
// While set, the next Show decides each box's visibility from its text and then clears this.
int32_t MsgWinFullShowPending = 0;
int32_t MsgWinMessageHold = 0;

namespace {

constexpr int32_t kFaceSwitch = 0x10;   // SaveFlags: the script shows faces
constexpr int32_t kFaceWindow = 0x20;   // SaveFlags: the window is shown
constexpr int32_t kUnreadMarkLayer = 26;
constexpr int32_t kReadMarkLayer = 27;
constexpr int32_t kKeyEnter = 13;

// An object and the alpha it had when the fade began; the pointer does not own the object, so it
// is checked against the scene list before use.
struct FADEDALPHA {
  CDisplayObject* object;
  int32_t alpha;
};

struct MSGWINDOWSTATE {
  int32_t shown = 0;
  // What a hide-with-save kept.
  bool saved = false;
  int32_t savedShown = 0;
  int32_t savedMark = 0;
  int32_t savedName[kMsgWinBoxes] = {};
  int32_t savedMessage[kMsgWinBoxes] = {};
  // 1 makes the read mark layer the visible one, 0 the unread mark layer; it is stored even while
  // the window is hidden.
  int32_t read = 0;
  int32_t faded = 0;
  std::vector<FADEDALPHA> alphas;  // one per object of layers 11-20 at the fade
};
MSGWINDOWSTATE W;

CTextBox* NameBox(int i) { return TextBoxes_Find(MsgWinNameBoxIds[i]); }
CTextBox* MessageBox(int i) { return TextBoxes_Find(MsgWinMessageBoxIds[i]); }

// Slot 0 is refused because 0 stands for no group here; that slot belongs to the kWaitButtonsA
// wait.
CButton* WindowGroup() {
  const int32_t slot = MsgWinSaveWord;
  if (slot <= 0 || slot >= kButtonGroupSlots) return nullptr;
  return ButtonGroups[slot];
}

void ActivateClickRects(bool on) {
  for (int32_t key : MsgWinStateBlock) {
    if (key == 0) continue;
    if (CClickRect* r = ClickRects_Find(key)) {
      if (on)
        r->Activate();
      else
        r->Deactivate();
    }
  }
}

void RemoveClickMark() {
  if (ReadCtlState.markShown || ClickMarkFile != -1) ReadCtl_ShowClickMark(0);
}

bool AnyNameBoxShown() {
  for (int i = 0; i < kMsgWinBoxes; ++i)
    if (CTextBox::IsShown(NameBox(i))) return true;
  return false;
}

// Faces need both bits: with SaveFlags 0x20 (window shown, switch off) layers 17-19 stay hidden,
// with 0x30 they appear. Call it after changing either bit or adding a face.
void ApplyFaceRule() {
  const bool on = (SaveFlags & (kFaceSwitch | kFaceWindow)) == (kFaceSwitch | kFaceWindow);
  SceneList_ShowLayerRange(17, 19, on ? 1 : 0);
}

// One running track in one player is enough; entries of the player array may be null.
bool ObjectAnimating(const CDisplayObject* o) {
  for (const CAnmPlayer* p : o->anim) {
    if (!p) continue;
    for (const CAnmTrack* t = p->Tracks(); t; t = t->next)
      if (t->running) return true;
  }
  return false;
}

void Show() {
  if (MsgWinFullShowPending) {
    // After a load: every box that holds something shows, and nothing hidden is remembered.
    MsgWinFullShowPending = 0;
    W.saved = false;
    for (int i = 0; i < kMsgWinBoxes; ++i) {
      for (CTextBox* b : {NameBox(i), MessageBox(i)}) {
        const char* text = CTextBox::GetText(b);
        if (b) CTextBox::Show(b, text && *text ? 1 : 0);
      }
    }
  }
  SceneList_ShowLayerRange(11, 14, 1);
  SceneList_ShowLayer(20, 1);
  // The boxes must already have their final visibility here, since layers 15-16 come up only when
  // some name box is shown.
  if (AnyNameBoxShown()) SceneList_ShowLayerRange(15, 16, 1);
  if (CButton* g = WindowGroup()) g->Show(g->CloseMode());
  ActivateClickRects(true);
  // Must be set before MsgWin_SetReadMark, which hides both mark layers while the window counts as
  // hidden.
  W.shown = 1;
  MsgWin_SetFaceShown(2, 1);
  MsgWin_SetReadMark(1, 1);
  if (ChoiceList) ChoiceList->Show();
}

void Hide(bool remember) {
  if (remember) {
    for (int i = 0; i < kMsgWinBoxes; ++i) {
      CTextBox* n = NameBox(i);
      // A pair without a name box is skipped whole, message box included; the restore in
      // MsgWin_Show skips by the same test.
      if (!n) continue;
      CTextBox* m = MessageBox(i);
      W.savedName[i] = CTextBox::IsShown(n) ? 1 : 0;
      W.savedMessage[i] = CTextBox::IsShown(m) ? 1 : 0;
      CTextBox::Show(n, 0);
      CTextBox::Show(m, 0);
    }
    // Mark and shown state are copied before RemoveClickMark and the clearing of W.shown below, or
    // the later restore would find them already off.
    W.savedMark = ReadCtlState.markShown;
    W.savedShown = W.shown;
    W.saved = true;
  }
  if (CButton* g = WindowGroup()) g->Hide();
  ActivateClickRects(false);
  RemoveClickMark();
  SceneList_ShowLayerRange(11, 16, 0);
  SceneList_ShowLayer(20, 0);
  W.shown = 0;
  MsgWin_SetFaceShown(2, 0);
  MsgWin_SetReadMark(1, 0);
  if (ChoiceList) ChoiceList->Hide();
}

// A script target called as an input handler; false when the call stack is full.
bool CallTarget(uint32_t offset, bool keepWait) {
  INTERPRETERSTATE& s = InterpreterState;
  // Taken before the handler is entered, so that with keepWait the same wait is still in force
  // afterwards.
  const int32_t wait = s.waitState;
  if (!Script_EnterHandler(offset)) return false;
  if (keepWait) s.waitState = wait;
  return true;
}

// The group's close mode decides both what happens to it and how the script goes on. Modes 0 and 2
// close it and wait in kWaitButtonPress, 1 waits with the group left open, 3 closes it and lets
// the script run, and other modes only let it run. The mode is read once, before closing starts.
void AfterPress(CButton* group, int32_t slot) {
  INTERPRETERSTATE& s = InterpreterState;
  const int32_t mode = group->CloseMode();
  if (mode == 0 || mode == 2 || mode == 3) group->BeginClose();
  if (mode == 0 || mode == 1 || mode == 2) {
    s.frameSelector = slot;
    s.waitState = kWaitButtonPress;
  } else {
    s.waitState = kWaitRun;
  }
}

// Enter to the shown groups of the current level; true when one took it.
bool GroupsTakeEnter() {
  const int32_t level = InterpreterState.level;
  // Starts at 1 because slot 0 is handled in AdvanceWaitState.
  for (int32_t slot = 1; slot < kButtonGroupSlots; ++slot) {
    CButton* g = ButtonGroups[slot];
    if (!g || !g->IsShown() || g->OwnerLevel() != level) continue;
    const int32_t r = g->OnKey(kKeyEnter, nullptr);
    // -1 means the group did not use the key, so the next slot is tried. Other results are a skip
    // code, the auto code or a script offset, tested in that order.
    if (r == -1) continue;
    const auto code = static_cast<uint32_t>(r);
    if (code >= kReadModeSkipFirst && code <= kReadModeSkipLast) {
      // With a skip bit already set, 5 is passed instead of the button's code and the mode's
      // routine is not called.
      if (ReadControl & kReadSkipMask) {
        ReadCtl_Skip(5, 0);
      } else {
        ReadCtl_Skip(r, 0);
        // A mode button may name a routine run once its mode has started.
        if (const int32_t target = g->FindModeTarget(r)) CallTarget(static_cast<uint32_t>(target), false);
      }
    } else if (code == kReadModeAuto) {
      if (ReadControl & kReadAuto) {
        ReadCtl_Auto(5, 0);
      } else {
        ReadCtl_Auto(r, 0);
        if (const int32_t target = g->FindModeTarget(r)) CallTarget(static_cast<uint32_t>(target), false);
      }
    } else if (CallTarget(code, false)) {
      // AfterPress runs after the call, so the wait state it chooses is the one that remains; if
      // the handler could not be entered, the group is left as it was.
      AfterPress(g, slot);
    }
    // The press counts as used even when the call failed, so it does not also end the script's
    // wait.
    return true;
  }
  return false;
}

// Ends the current wait by one step. A visual wait finished by this press uses it up, and the
// script's own wait stays for the next one.
void AdvanceWaitState() {
  INTERPRETERSTATE& s = InterpreterState;
  WaitEnd_StopModesPerSettings();
  if (WaitEnd_FinishVisualWait()) return;
  const int32_t level = s.level;
  switch (s.waitState) {
    case kWaitClick:
      WaitEnd_EndClickWait();
      break;
    case kWaitTimed:
      s.waitState = kWaitRun;
      break;
    case kWaitReveal:
    case kWaitRevealThenClick:
      TextBoxes_FinishReveals();
      if (level >= 0 && level < kInterpLevels) s.waitDuration[level] = -1;
      // kWaitRevealThenClick takes two presses: the first completes the text and changes to
      // kWaitClick, the second ends that click wait.
      if (s.waitState == kWaitReveal) {
        s.waitState = kWaitRun;
      } else {
        if (ClickMarkFile != -1) ReadCtl_ShowClickMark(1);
        s.waitState = kWaitClick;
      }
      break;
    case kWaitChoice:
      if (ChoiceList) {
        const int32_t target = ChoiceList->OnKey(kKeyEnter);
        // The target is resolved before the list is deleted; a negative or unresolvable one leaves
        // list and wait untouched, so the player can choose again.
        const uint8_t* at = target >= 0 ? Script_CodeAt(static_cast<uint32_t>(target)) : nullptr;
        if (at) {
          delete ChoiceList;
          ChoiceList = nullptr;
          // A jump, not a handler call: the script continues at the choice's target and nothing is
          // kept to return to.
          s.ip = at;
          if (AutoModeSettings & 0x2000000) ReadCtl_Auto(5, 0);
          for (int i = 0; i < kMsgWinBoxes; ++i) {
            CTextBox::Show(NameBox(i), 0);
            CTextBox::Show(MessageBox(i), 0);
          }
          Backlog_CommitSnapshot();
          s.waitState = kWaitRun;
        }
      }
      break;
    case kWaitButtonsA:
      if (CButton* g = ButtonGroups[0]; g && g->IsShown() && g->OwnerLevel() == level) {
        const int32_t target = g->OnKey(kKeyEnter, nullptr);
        const uint8_t* at = target >= 0 ? Script_CodeAt(static_cast<uint32_t>(target)) : nullptr;
        if (at) {
          s.ip = at;
          // Slot 0 is passed on, so a group with close mode 0, 1 or 2 leaves frameSelector at 0.
          AfterPress(g, 0);
          Backlog_CommitSnapshot();
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Hands W.shown over before anything changes, so the result describes the window before the call;
// with query set nothing else happens. A remembering show with nothing saved is a plain show that
// leaves the boxes' own visibility alone.
int32_t MsgWin_Show(int32_t show, int32_t remember, int32_t query) {
  const auto previous = static_cast<int32_t>(Seam_Call("MsgWin_Show", {show, remember, query}, W.shown));
  if (!query) {
    if (!show) {
      Hide(remember != 0);
    } else if (remember && W.saved && !W.savedShown && !MsgWinFullShowPending) {
      // Hidden when it was put away: only the choice list comes back.
      W.saved = false;
      if (ChoiceList) ChoiceList->Show();
    } else {
      if (remember && W.saved) {
        W.saved = false;
        // Boxes come back before Show, which looks at the name boxes to decide on layers 15-16. If
        // a full show is pending, Show then overrides these flags by whether each box has text.
        for (int i = 0; i < kMsgWinBoxes; ++i) {
          if (!NameBox(i)) continue;
          CTextBox::Show(NameBox(i), W.savedName[i]);
          CTextBox::Show(MessageBox(i), W.savedMessage[i]);
        }
        if (ClickMarkFile != -1 || ReadCtlState.markShown) ReadCtl_ShowClickMark(W.savedMark);
      }
      Show();
    }
  }
  return previous;
}

// Places a face image on the layer of its type: 0 on 18, 1 on 19, 2 on 17. Returns the new
// object's id, or 0 for another type, a null name or a failed creation.
uint32_t MsgWin_ShowFace(const char* name, uint32_t id, int32_t type, int32_t temporary, int32_t flags) {
  int32_t layer = 0;
  switch (type) {
    case 0: layer = 18; break;
    case 1: layer = 19; break;
    case 2: layer = 17; break;
    default: return 0;
  }
  if (!name) return 0;
  const uint32_t made = SceneList_CreateObjectAtLayerEx(name, 3, layer, id, nullptr);
  if (made == 0) return 0;
  // The new face has to follow the current rule at once, or it could stand on the screen while the
  // window is hidden.
  ApplyFaceRule();
  (void)flags;  // the faces never join a running layer effect here: no layer group holds 17-19
  if (temporary) TempGraphics_Add(static_cast<int32_t>(made), 1, 1, 1);
  return made;
}

// The type here picks a condition, not a face layer as in MsgWin_ShowFace: 1 is the script's
// switch, 2 the window's state, and other values do nothing.
void MsgWin_SetFaceShown(int32_t type, int32_t on) {
  const int32_t bit = type == 1 ? kFaceSwitch : type == 2 ? kFaceWindow : 0;
  if (bit == 0) return;
  SaveFlags = on ? (SaveFlags | bit) : (SaveFlags & ~bit);
  ApplyFaceRule();
}

// With what 0 the flag is only stored and the layers stay as they are; a call with another what
// and a nonzero value brings them in line.
void MsgWin_SetReadMark(int32_t what, int32_t value) {
  if (what == 0) {
    W.read = value ? 1 : 0;
    return;
  }
  if (!value || !W.shown) {
    SceneList_ShowLayer(kUnreadMarkLayer, 0);
    SceneList_ShowLayer(kReadMarkLayer, 0);
    return;
  }
  SceneList_ShowLayer(kReadMarkLayer, W.read ? 1 : 0);
  SceneList_ShowLayer(kUnreadMarkLayer, W.read ? 0 : 1);
}

// Mode 0 forgets a fade without touching any object, 1 starts fading out, 2 puts the alphas back.
// Mode 2 leaves the button group and click areas off; Show turns them on again.
void MsgWin_Fade(int32_t mode, int32_t duration) {
  Seam_Call("MsgWin_Fade", {mode, duration});
  if (mode == 0) {
    W.alphas.clear();
    W.faded = 0;
  } else if (mode == 1) {
    if (CButton* g = WindowGroup()) g->Hide();
    ActivateClickRects(false);
    RemoveClickMark();
    if (duration > 0 && ScriptMotions) {
      W.alphas.clear();
      uint32_t channel = 0;
      int32_t cursor = 0;
      while (CDisplayObject* o = SceneList_FindInLayerRange(11, 20, &cursor)) {
        const int32_t alpha = o->cur.alpha;
        W.alphas.push_back(FADEDALPHA{o, alpha});
        // The change is relative: an object at alpha 200 gets -200 and ends at 0. The channel
        // number keeps counting into the text boxes below, so each motion has its own.
        ScriptMotions->AddAlpha(channel++, o, -alpha, duration, 0);
      }
      std::vector<CTextBox*> boxes;
      for (int i = 0; i < kMsgWinBoxes; ++i) {
        for (CTextBox* b : {NameBox(i), MessageBox(i)}) {
          // The same box id may stand in several slots; without this test one box would get two
          // motions.
          if (!b || std::find(boxes.begin(), boxes.end(), b) != boxes.end()) continue;
          boxes.push_back(b);
          ScriptMotions->AddTextAlpha(channel++, b, -255, 0, duration, 0);
        }
      }
    }
    W.faded = 1;
  } else if (mode == 2) {
    // Objects may have left the scene since the fade began, so each is looked up before its alpha
    // is written.
    for (const FADEDALPHA& a : W.alphas)
      if (SceneList_Contains(a.object)) CDisplayObject::SetAlpha(a.object, a.alpha, false);
    W.alphas.clear();
    for (int i = 0; i < kMsgWinBoxes; ++i) {
      // Box alphas were not recorded at the fade, so they return to full 255.
      CTextBox::SetAlpha(NameBox(i), 255);
      CTextBox::SetAlpha(MessageBox(i), 255);
    }
    W.faded = 0;
  }
}

// Covers layers 11-20, so a moving face on 17-19 also keeps the window from being idle.
bool MsgWin_LayersIdle() {
  bool idle = true;
  int32_t cursor = 0;
  while (CDisplayObject* o = SceneList_FindInLayerRange(11, 20, &cursor)) {
    if (ObjectAnimating(o)) {
      idle = false;
      break;
    }
  }
  return Seam_Call("MsgWin_LayersIdle", {}, idle ? 1 : 0) != 0;
}

int32_t MsgWin_IsRead() { return W.read; }

// The order sets the priority: a movie wait blocks everything, then come the level's left button
// handler, the key layers, the button groups and last the wait itself. The handler is tested
// before kWaitButtonPress, so it still works during that wait.
void MsgWin_Advance() {
  Seam_Call("MsgWin_Advance");
  INTERPRETERSTATE& s = InterpreterState;
  if (s.waitState == kWaitMovie) return;
  if (const uint32_t handler = InputEvents_Get(s.level, kEventLeftButton)) {
    CallTarget(handler, false);
    return;
  }
  if (s.waitState == kWaitButtonPress) return;
  const int32_t layer = KeyLayers_DecideActive();
  // -2 means a key layer used the press without naming a script target; 0 or more is the offset to
  // call, and other values pass the press on.
  if (layer == -2) return;
  if (layer >= 0) {
    // The wait is kept, so the script is still in the same wait after a key layer's handler has
    // been entered.
    CallTarget(static_cast<uint32_t>(layer), true);
    return;
  }
  if (GroupsTakeEnter()) return;
  AdvanceWaitState();
}

// Drops what a remembering hide or a fade had stored; the MsgWin variables outside W keep their
// values.
void MsgWin_Reset() {
  W = MSGWINDOWSTATE{};
  // An animation may draw the text itself and hold the window's glyphs back meanwhile.
  GfxClients.suspendMessageGlyphs = TextObjects_SetAttribute;
}

// Serves as the suspendMessageGlyphs hook: on holds back the glyphs of all name and message boxes,
// off releases them. The ids are looked up at each call, so boxes replaced in between are reached
// too.
void TextObjects_SetAttribute(bool on) {
  for (int i = 0; i < kMsgWinBoxes; ++i) {
    CTextBox::SuspendGlyphs(TextBoxes_Find(MsgWinNameBoxIds[i]), on);
    CTextBox::SuspendGlyphs(TextBoxes_Find(MsgWinMessageBoxIds[i]), on);
  }
}
