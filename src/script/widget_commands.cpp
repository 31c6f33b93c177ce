// Category 0x01, groups 0x01, 0x02, 0x04, 0x05, 0x06 and 0x07: the script's hands on the choice
// list, the button groups, the scroll bars, the mouse cursor, the menu panels and the click
// rectangles. Nothing here draws: the widgets show from the next frame, and the waits set here
// (11 for the choice list, 15 for button group 0) are serviced by the frame dispatcher.
//
// Every operand these commands evaluate is strict: one that names no valid source ends the
// script. An id or entry index outside its table selects nothing unless the row takes an
// out-of-range id as "all"; a command whose widget does not exist does nothing and leaves the
// result register alone.
#include "script/widget_commands.h"

#include <cstring>
#include <iterator>
#include <new>

#include "core/click_rect.h"
#include "graphics/display_object.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/mouse_cursor.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "storage/config.h"
#include "core/sys_settings.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/menu_panel.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"

// Holds file numbers and colours, not names. The style commands write only here, so a change
// reaches the screen with the next NewChoiceList, not in a list that already exists.
CHOICESTYLESETTINGS ChoiceStyleSettings = {};

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

// Group ids from 64 on and scroll-bar ids from 32 on mean "all" (or "the first free") where a
// row says so.
constexpr int32_t kAllGroups = kButtonGroupSlots;
constexpr int32_t kAllBars = kScrollBarSlots;
constexpr int32_t kSkipStopRead = 7;  // ReadCtl_Skip: stop skipping unless it is persistent
constexpr int32_t kSkipStopAll = 8;   // and stop every kind of skipping
constexpr int32_t kSystemFlagStopAllSkips = 0x200;

// Returns the operand word as stored, with no evaluation that could fail. The handlers use it for
// literal file numbers, text references, code values and variable targets.
uint32_t Raw(In in, uint32_t i) { return Script_OperandWord(in, i); }

// Evaluates operands first .. first + n - 1 in order; false when one names no valid source.
bool Eval(In in, uint32_t first, uint32_t n, int32_t* out) {
  // After a failure the later outputs are unset, so callers must return null at once. Handlers
  // evaluate before they change a widget, so a failing command leaves nothing half done.
  for (uint32_t i = 0; i < n; ++i)
    if (!Script_EvalOperand(Script_OperandWord(in, first + i), &out[i])) return false;
  return true;
}

// Groups, scroll bars and click rectangles are created with this value.
int32_t Level() { return InterpreterState.level; }

// a + b held to the int32 range (rectangles given as position and size).
int32_t Sum(int32_t a, int32_t b) {
  // Added in 64 bits so that an oversized width cannot wrap: 10 + INT32_MAX stays at INT32_MAX
  // instead of turning into a negative right edge.
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

void StopSkipping() { ReadCtl_Skip((SystemFlags & kSystemFlagStopAllSkips) ? kSkipStopAll : kSkipStopRead, 0); }

// Copies a file name into a fixed name field (cut to 31 bytes, zero-filled).
void CopyName(char (&field)[kScrollNameBytes], int32_t fileNumber) {
  // Clearing first guarantees the terminator, which strncpy leaves out when the name fills all the
  // bytes it may write. It also leaves an empty name when the file number has none.
  std::memset(field, 0, sizeof field);
  if (const char* name = Script_GetFileName(fileNumber)) std::strncpy(field, name, sizeof field - 1);
}

// ---- group 0x01: the choice list ----

// Frame image and colours at operand 0 (.. with hover image at 1) (.. with sounds).
const uint8_t* SetStyle(In in, int32_t* set, bool hover, bool sounds) {
  int32_t colours[3] = {}, snd[3] = {};
  // The colours follow the one or two images. In the fullest row they are operands 2-4 and the
  // sounds 5-7.
  const uint32_t colourAt = hover ? 2 : 1;
  if (!Eval(in, colourAt, 3, colours)) return nullptr;
  if (sounds && !Eval(in, colourAt + 3, 3, snd)) return nullptr;
  // Stored only after every evaluation has passed. Rows without a hover image or sounds write 0 in
  // those places, which clears what an earlier, fuller row had set.
  set[kChoiceStyleFrameImage] = static_cast<int32_t>(Raw(in, 0));
  set[kChoiceStyleHoverImage] = hover ? static_cast<int32_t>(Raw(in, 1)) : 0;
  set[kChoiceStyleNormalColour] = colours[0];
  set[kChoiceStyleHoverColour] = colours[1];
  set[kChoiceStyleDecideColour] = colours[2];
  set[kChoiceStyleShowSound] = snd[0];
  set[kChoiceStyleHoverSound] = snd[1];
  set[kChoiceStyleDecideSound] = snd[2];
  return in.next;
}

const uint8_t* StyleFrame(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.normal, false, false); }
const uint8_t* StyleHover(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.normal, true, false); }
const uint8_t* StyleFull(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.normal, true, true); }
const uint8_t* ChosenFrame(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.chosen, false, false); }
const uint8_t* ChosenHover(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.chosen, true, false); }
const uint8_t* ChosenFull(In in, Ctx) { return SetStyle(in, ChoiceStyleSettings.chosen, true, true); }

// Resolves the stored file numbers to names at the moment a list is made.
CHOICESTYLEDESC StyleDesc(const int32_t* set) {
  CHOICESTYLEDESC d{};
  d.hoverImage = Script_GetFileName(set[kChoiceStyleHoverImage]);
  d.frameImage = Script_GetFileName(set[kChoiceStyleFrameImage]);
  d.normalColour = set[kChoiceStyleNormalColour];
  d.hoverColour = set[kChoiceStyleHoverColour];
  d.decideColour = set[kChoiceStyleDecideColour];
  d.extra = 0;
  d.showSound = Script_GetFileName(set[kChoiceStyleShowSound]);
  d.hoverSound = Script_GetFileName(set[kChoiceStyleHoverSound]);
  d.decideSound = Script_GetFileName(set[kChoiceStyleDecideSound]);
  return d;
}

const uint8_t* NewChoiceList(In in, Ctx) {
  delete ChoiceList;
  ChoiceList = new (std::nothrow) CTextBrunch();
  // If the allocation failed, ChoiceList is null, and the other choice commands treat that as no
  // list.
  if (ChoiceList) ChoiceList->SetStyles(StyleDesc(ChoiceStyleSettings.normal), StyleDesc(ChoiceStyleSettings.chosen));
  return in.next;
}

const uint8_t* AddChoice(In in, Ctx) {
  const char* text = Script_GetText(Raw(in, 0));
  if (ChoiceList && text) TextBrunch_AddChoice(text, static_cast<int32_t>(Raw(in, 1)));
  return in.next;
}

const uint8_t* AddChoiceWithId(In in, Ctx) {
  int32_t id;
  // The id is the third operand but is evaluated first, so a bad one ends the script before a
  // choice is added.
  if (!Eval(in, 2, 1, &id)) return nullptr;
  const char* text = Script_GetText(Raw(in, 0));
  if (ChoiceList && text) ChoiceList->AddChoice(text, static_cast<int32_t>(Raw(in, 1)), id);
  return in.next;
}

const uint8_t* ShowChoices(In in, Ctx c) {
  if (!ChoiceList) return in.next;
  // An empty list is not shown and sets no wait, as there would be nothing to pick. The backlog
  // snapshot is pushed in both cases.
  if (ChoiceList->ChoiceCount() > 0) {
    StopSkipping();
    ChoiceList->Show();
    *c.waitState = kWaitChoice;
  }
  Backlog_PushSnapshot();
  return in.next;
}

const uint8_t* DeleteChoices(In in, Ctx c) {
  delete ChoiceList;
  ChoiceList = nullptr;
  // Runs even when there was no list to delete.
  Backlog_CommitSnapshot();
  // Only the choice list's own wait is lifted; a wait set for another reason stays.
  if (*c.waitState == kWaitChoice) *c.waitState = kWaitRun;
  return in.next;
}

// ---- group 0x02: button groups ----

CButton* Group(int32_t id) { return id >= 0 && id < kButtonGroupSlots ? ButtonGroups[id] : nullptr; }

// Deletes the group of the slot, if any, and makes a new empty one at the current level.
void RenewGroup(int32_t id, const char* name) {
  // The id must already be inside the table, as it is not checked here. If the allocation fails,
  // the slot is left null rather than pointing at the deleted group.
  delete ButtonGroups[id];
  ButtonGroups[id] = new (std::nothrow) CButton(id, Level(), name ? name : "");
}

const uint8_t* ClearGroup(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (id >= kAllGroups) {
    // "All" renews only the slots in use, while a single id below makes a group even where there
    // was none.
    for (int32_t i = 0; i < kButtonGroupSlots; ++i)
      if (ButtonGroups[i]) RenewGroup(i, nullptr);
  } else if (id >= 0) {
    RenewGroup(id, nullptr);
  }
  return in.next;
}

const uint8_t* NamedGroup(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (id >= kAllGroups) {
    // Here "all" deletes the groups and leaves the slots empty, unlike ClearGroup, and the name
    // operand is not read.
    for (CButton*& g : ButtonGroups) {
      delete g;
      g = nullptr;
    }
  } else if (id >= 0) {
    RenewGroup(id, Script_GetFileName(static_cast<int32_t>(Raw(in, 1))));
  }
  return in.next;
}

// The group an add with a hit rectangle goes to: 64 and up the first free of 1-63; a missing
// group is made. Null when there is none.
CButton* GroupForAdd(int32_t id) {
  if (id >= kAllGroups) {
    // -1 means nothing found yet and also ends the search: with groups 1 and 2 taken, id becomes
    // 3. If all of 1-63 are taken it stays -1 and the button is dropped. Slot 0 is left out
    // because it is the modal group.
    id = -1;
    for (int32_t i = 1; i < kButtonGroupSlots && id < 0; ++i)
      if (!ButtonGroups[i]) id = i;
  }
  if (id < 0) return nullptr;
  if (!ButtonGroups[id]) ButtonGroups[id] = new (std::nothrow) CButton(id, Level(), "");
  return ButtonGroups[id];
}

// Adds the entry; at level 0 its object joins a running sway.
void AddEntry(Ctx c, CButton* group, int32_t entry, const BUTTONDESC& desc) {
  const int32_t index = group->AddButton(entry, desc);
  // A sway that is already running does not know the new object, so it has to be added by hand.
  // The index AddButton returned is used, not the requested entry, and a negative one means there
  // is no object.
  if (index < 0 || Level() != 0 || !(*c.contextFlags & kContextLayerEffect) || !LayerEffectMotions) return;
  if (CDisplayObject* obj = group->GetObject(index)) LayerEffect_ApplyToNewObject(obj);
}

// Rows with a hit rectangle: group, entry, left, top, right, bottom [, extra], image, code
// [, mode target].
const uint8_t* AddRectButton(In in, Ctx c, bool extra, bool modeTarget) {
  // The first n operands are evaluated and the raw ones follow. For AddButtonExtra n is 7, so the
  // image is operand 7 and the code operand 8.
  const uint32_t n = extra ? 7 : 6;
  int32_t v[7] = {};
  if (!Eval(in, 0, n, v)) return nullptr;
  BUTTONDESC d{};
  d.left = v[2];
  d.top = v[3];
  d.right = v[4];
  d.bottom = v[5];
  d.enabled = extra ? v[6] : 0;
  d.image = Script_GetFileName(static_cast<int32_t>(Raw(in, n)));
  d.code = static_cast<int32_t>(Raw(in, n + 1));
  d.modeTarget = modeTarget ? static_cast<int32_t>(Raw(in, n + 2)) : 0;
  // Tested before GroupForAdd, so that a negative entry does not create a group as a side effect.
  if (v[1] < 0) return in.next;
  if (CButton* g = GroupForAdd(v[0])) AddEntry(c, g, v[1], d);
  return in.next;
}

const uint8_t* AddButton(In in, Ctx c) { return AddRectButton(in, c, false, false); }
const uint8_t* AddButtonExtra(In in, Ctx c) { return AddRectButton(in, c, true, false); }
const uint8_t* AddModeButton(In in, Ctx c) { return AddRectButton(in, c, false, true); }

// Rows without a hit rectangle: group, entry [, extra], image, code. The group must exist.
const uint8_t* AddImageEntry(In in, Ctx c, bool extra) {
  const uint32_t n = extra ? 3 : 2;
  int32_t v[3] = {};
  if (!Eval(in, 0, n, v)) return nullptr;
  BUTTONDESC d{};
  d.noHit = 1;
  d.enabled = extra ? v[2] : 0;
  d.image = Script_GetFileName(static_cast<int32_t>(Raw(in, n)));
  d.code = static_cast<int32_t>(Raw(in, n + 1));
  // Plain lookup, not GroupForAdd: an id of 64 or more does not pick a free group here, and the
  // entry is ignored.
  CButton* g = Group(v[0]);
  if (g && v[1] >= 0) AddEntry(c, g, v[1], d);
  return in.next;
}

const uint8_t* AddImage(In in, Ctx c) { return AddImageEntry(in, c, false); }
const uint8_t* AddImageExtra(In in, Ctx c) { return AddImageEntry(in, c, true); }

// Shows group 0 as the modal group: a jump-back snapshot and the button wait.
void ShowModal(Ctx c, int32_t closeMode, bool stopSkip) {
  CButton* g = ButtonGroups[0];
  // Without group 0 no wait is set, so the script runs on.
  if (!g) return;
  if (stopSkip) StopSkipping();
  g->Show(closeMode);
  Backlog_PushSnapshot();
  *c.waitState = kWaitButtonsA;
}

const uint8_t* ShowGroup(In in, Ctx c) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  const int32_t id = v[0], closeMode = v[1];
  if (id == 0) {
    ShowModal(c, closeMode, true);
  } else if (id >= kAllGroups) {
    // Shows group 0 with its wait but leaves skipping alone, unlike the call for id 0. The other
    // groups are then shown even if group 0 does not exist.
    ShowModal(c, closeMode, false);
    for (int32_t i = 1; i < kButtonGroupSlots; ++i)
      if (ButtonGroups[i]) ButtonGroups[i]->Show(closeMode);
  } else if (CButton* g = Group(id)) {
    g->Show(closeMode);
  }
  return in.next;
}

const uint8_t* HideGroup(In in, Ctx c) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (id >= kAllGroups) {
    for (CButton* g : ButtonGroups)
      if (g) g->Hide();
  } else if (CButton* g = Group(id)) {
    g->Hide();
    if (id == 0) *c.waitState = kWaitRun;
  }
  return in.next;
}

// Stricter than the entry test in MoveEntryBy, where ids past the table have a meaning.
bool ValidEntry(int32_t entry) { return entry >= 0 && entry < kButtonEntries; }

const uint8_t* EnableEntry(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  CButton* g = Group(v[0]);
  if (!g || !ValidEntry(v[1])) return in.next;
  switch (v[2]) {
    case 0:
      g->Disable(v[1]);
      break;
    case 1:
      g->Enable(v[1]);
      break;
    case 2:
      // Mode 2 enables the entry before selecting it; values other than 0-2 change nothing.
      g->Enable(v[1]);
      g->Select(v[1]);
      break;
    default:
      break;
  }
  return in.next;
}

const uint8_t* IsGroupShown(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  CButton* g = Group(id);
  ResultRegister = g ? (g->IsShown() ? 1 : 0) : 0;
  return in.next;
}

const uint8_t* GroupExists(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  ResultRegister = Group(id) ? 1 : 0;
  return in.next;
}

const uint8_t* RemoveEntry(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  CButton* g = Group(v[0]);
  if (g && ValidEntry(v[1])) g->Remove(v[1]);
  return in.next;
}

const uint8_t* MoveEntryTo(In in, Ctx) {
  int32_t v[4];
  if (!Eval(in, 0, 4, v)) return nullptr;
  CButton* g = Group(v[0]);
  if (g && ValidEntry(v[1])) g->MoveTo(v[1], v[2], v[3]);
  return in.next;
}

const uint8_t* MoveEntryBy(In in, Ctx) {
  int32_t v[4];
  if (!Eval(in, 0, 4, v)) return nullptr;
  CButton* g = Group(v[0]);
  // Entries past the table are all folded to kButtonEntries, one past the last real entry, before
  // they reach MoveBy.
  if (g && v[1] >= 0) g->MoveBy(v[1] >= kButtonEntries ? kButtonEntries : v[1], v[2], v[3]);
  return in.next;
}

const uint8_t* EntryAlpha(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  CButton* g = Group(v[0]);
  if (!g || !ValidEntry(v[1])) return in.next;
  // The entry number may be in range and still have no object, hence the null test.
  if (CDisplayObject* obj = g->GetObject(v[1])) CDisplayObject::SetAlpha(obj, v[2], true);
  return in.next;
}

const uint8_t* CursorToEntry(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  CButton* g = Group(v[0]);
  int32_t x = 0, y = 0;
  // GetCentre fills x and y, so it has to come last in the condition; if any test fails, the
  // cursor stays where it is.
  if (MouseCursor && g && ValidEntry(v[1]) && g->GetCentre(v[1], &x, &y)) MouseCursor->MoveTo(x, y);
  return in.next;
}

const uint8_t* EntryChild(In in, Ctx) {
  int32_t v[4];
  if (!Eval(in, 0, 4, v)) return nullptr;
  CButton* g = Group(v[0]);
  if (!g || !ValidEntry(v[1])) return in.next;
  CDisplayObject* parent = g->GetObject(v[1]);
  const char* name = Script_GetFileName(v[2]);
  // The new object is created as a child of the entry's object. The pointer it returns is not kept
  // here.
  if (parent && name) CDisplayObject::Create(name, -1, parent, static_cast<uint32_t>(v[3]), true, nullptr);
  return in.next;
}

const uint8_t* GroupClip(In in, Ctx) {
  int32_t v[5];
  if (!Eval(in, 0, 5, v)) return nullptr;
  if (CButton* g = Group(v[0])) g->SetClipRect(v[1], v[2], v[3], v[4]);
  return in.next;
}

// ---- group 0x04: scroll bars ----

CScrollBar* Bar(int32_t id) { return id >= 0 && id < kScrollBarSlots ? ScrollBars[id] : nullptr; }

// The target operand: the operand word itself for a variable target, else its value.
bool Target(In in, uint32_t i, int32_t kind, int32_t* out) {
  // For a variable target the bar needs to know which variable it is tied to. Evaluating the word
  // would hand over the variable's present contents instead.
  if (kind == kScrollTargetVariable) {
    *out = static_cast<int32_t>(Raw(in, i));
    return true;
  }
  return Eval(in, i, 1, out);
}

void SetupBar(int32_t id, const SCROLLBARDESC& d) {
  if (id < 0 || id >= kScrollBarSlots) return;
  // An existing bar is kept and set up again, so it keeps the level it was created with. Ids
  // outside the table are ignored, with no "first free" as for buttons.
  if (!ScrollBars[id]) ScrollBars[id] = new (std::nothrow) CScrollBar(id, Level());
  if (ScrollBars[id]) ScrollBars[id]->Setup(d);
}

const uint8_t* CreateBar(In in, Ctx) {
  int32_t v[5];
  if (!Eval(in, 0, 5, v)) return nullptr;
  SCROLLBARDESC d{};
  // Depends on v[4], so it can only run after the first five operands have been evaluated.
  if (!Target(in, 5, v[4], &d.target)) return nullptr;
  CopyName(d.barImage, v[1]);
  CopyName(d.thumbImage, v[2]);
  d.orientation = v[3];
  d.targetKind = v[4];
  SetupBar(v[0], d);
  return in.next;
}

const uint8_t* CreateBarFull(In in, Ctx) {
  int32_t v[22];
  if (!Eval(in, 0, 22, v)) return nullptr;
  // The word packs a kind and options: the low byte is the target kind, and bits 0x100 and 0x200
  // add flags. 0x301 is kind 1 with both options.
  const int32_t kindWord = v[21];
  const int32_t kind = kindWord & 0xFF;
  SCROLLBARDESC d{};
  if (!Target(in, 22, kind, &d.target)) return nullptr;
  // Marks the optional parts of the description as given. CreateBar leaves these flags at 0, since
  // its row carries none of those values.
  d.flags = kScrollBarPlaced | kScrollThumbPlaced | kScrollRangeGiven | kScrollStepsGiven;
  if (kindWord & 0x100) d.flags |= kScrollTakesKeys;
  if (kindWord & 0x200) d.flags |= kScrollExtraOption;
  CopyName(d.barImage, v[1]);
  CopyName(d.thumbImage, v[2]);
  d.barX = v[3];
  d.barY = v[4];
  // Operands 5-8 are the bar's hit rectangle and 11-14 the thumb's, each following its own
  // position pair.
  for (int i = 0; i < 4; ++i) d.barHit[i] = v[5 + i];
  d.thumbX = v[9];
  d.thumbY = v[10];
  for (int i = 0; i < 4; ++i) d.thumbHit[i] = v[11 + i];
  d.travel = v[15];
  d.rangeLow = v[16];
  d.rangeHigh = v[17];
  d.lineStep = v[18];
  d.pageStep = v[19];
  d.orientation = v[20];
  d.targetKind = kind;
  SetupBar(v[0], d);
  return in.next;
}

// Items: id, image [, x, y, hit rectangle], action.
const uint8_t* AddBarItem(In in, bool placed) {
  const uint32_t n = placed ? 9 : 3;
  int32_t v[9] = {};
  if (!Eval(in, 0, n, v)) return nullptr;
  SCROLLITEMDESC d{};
  CopyName(d.image, v[1]);
  // The action is the last operand in both forms: index 2 in the short row, 8 in the placed one.
  d.action = v[n - 1];
  if (placed) {
    d.flags = kScrollItemPlaced;
    d.x = v[2];
    d.y = v[3];
    for (int i = 0; i < 4; ++i) d.hit[i] = v[4 + i];
    // The bit is moved out of the action into the flags: 0x1000005 becomes action 5 on its own
    // layer. The short form passes the action on untouched.
    if (d.action & 0x1000000) {
      d.action &= ~0x1000000;
      d.flags |= kScrollItemOwnLayer;
    }
  }
  if (CScrollBar* bar = Bar(v[0])) bar->AddItem(d);
  return in.next;
}

const uint8_t* AddItem(In in, Ctx) { return AddBarItem(in, false); }
const uint8_t* AddPlacedItem(In in, Ctx) { return AddBarItem(in, true); }

const uint8_t* DeleteBar(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (id >= kAllBars) {
    // Iterates by reference so that each slot is nulled; with copies the table would keep pointers
    // to deleted bars.
    for (CScrollBar*& bar : ScrollBars) {
      delete bar;
      bar = nullptr;
    }
  } else if (id >= 0) {
    delete ScrollBars[id];
    ScrollBars[id] = nullptr;
  }
  return in.next;
}

const uint8_t* ShowBar(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (CScrollBar* bar = Bar(id)) bar->Show();
  return in.next;
}

const uint8_t* HideBar(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  if (CScrollBar* bar = Bar(id)) bar->Hide();
  return in.next;
}

const uint8_t* SetBarValue(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  if (CScrollBar* bar = Bar(v[0])) bar->SetValue(v[1]);
  return in.next;
}

const uint8_t* IsBarShown(In in, Ctx) {
  int32_t id;
  if (!Eval(in, 0, 1, &id)) return nullptr;
  // With no such bar the register keeps its old value, so a script cannot take it as an answer
  // unless it knows the bar exists.
  if (CScrollBar* bar = Bar(id)) ResultRegister = bar->IsShown() ? 1 : 0;
  return in.next;
}

const uint8_t* MoveBar(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  // The register receives MoveBy's own success value.
  if (CScrollBar* bar = Bar(v[0])) ResultRegister = bar->MoveBy(v[1], v[2]) ? 1 : 0;
  return in.next;
}

const uint8_t* BarClip(In in, Ctx) {
  int32_t v[5];
  if (!Eval(in, 0, 5, v)) return nullptr;
  if (CScrollBar* bar = Bar(v[0])) bar->SetClipRect(v[1], v[2], v[3], v[4]);
  return in.next;
}

// ---- group 0x05: the mouse cursor ----

const uint8_t* NewCursor(In in, Ctx) {
  MouseCursor_Create();
  return in.next;
}

// Steps over the command without evaluating its operand, so even an invalid source there does not
// end the script.
const uint8_t* Nothing(In in, Ctx) { return in.next; }

const uint8_t* CursorHideFrames(In in, Ctx) {
  int32_t frames;
  if (!Eval(in, 0, 1, &frames)) return nullptr;
  // The setting is stored even without a cursor. GetCursorHideFrames reads it back from there, not
  // from the cursor.
  SysSettings.cursorHideFrames = frames;
  if (MouseCursor) MouseCursor->SetAutoHideFrames(frames);
  return in.next;
}

const uint8_t* GetCursorHideFrames(In in, Ctx) {
  ResultRegister = SysSettings.cursorHideFrames;
  return in.next;
}

const uint8_t* CursorSpeed(In in, Ctx) {
  int32_t speed;
  if (!Eval(in, 0, 1, &speed)) return nullptr;
  if (MouseCursor) MouseCursor->SetMoveSpeed(speed);
  return in.next;
}

const uint8_t* CursorIdleImage(In in, Ctx) {
  int32_t v[2];
  // Evaluation starts at operand 1, as operand 0 is the raw file number; v[0] is therefore operand
  // 1.
  if (!Eval(in, 1, 2, v)) return nullptr;
  if (MouseCursor) MouseCursor->SetIdleImage(Script_GetFileName(static_cast<int32_t>(Raw(in, 0))), v[0], v[1]);
  return in.next;
}

const uint8_t* CursorShape(In in, Ctx) {
  const int32_t shape = static_cast<int32_t>(Raw(in, 0));
  // Without a cursor the shape is not stored in the settings either, unlike the hide frames above.
  if (!MouseCursor) return in.next;
  SysSettings.cursorShape = shape;
  MouseCursor->SetShape(shape);
  return in.next;
}

// ---- group 0x06: menu panels ----

const uint8_t* NewPanel(In in, Ctx) {
  int32_t key;
  if (!Eval(in, 0, 1, &key)) return nullptr;
  // -1 only clears. Any other key first destroys the panel that holds it, so that the new one
  // starts empty.
  if (key == -1) {
    MenuPanels_DestroyAll();
  } else {
    MenuPanels_Destroy(key);
    MenuPanels_Create(key);
  }
  return in.next;
}

const uint8_t* PanelBase(In in, Ctx) {
  int32_t key, v[4];
  // Operand 1 is skipped here because it is the image number, read raw below.
  if (!Eval(in, 0, 1, &key) || !Eval(in, 2, 4, v)) return nullptr;
  CMenuPanel* panel = MenuPanels_Find(key);
  // A missing panel is made on the spot. The item commands below do not do this, so the panel has
  // to exist before they run.
  if (!panel) panel = MenuPanels_Create(key);
  if (panel) panel->SetBase(Script_GetFileName(static_cast<int32_t>(Raw(in, 1))), v[0], v[1], v[2], v[3]);
  return in.next;
}

// -1 is let through to AddItem; from there on the callers work with the index it returns, not with
// the operand.
bool ValidItemSlot(int32_t item) { return item >= -1 && item < kMenuItems; }

const uint8_t* PanelPlainItem(In in, Ctx) {
  int32_t v[7], keyCode;
  // Operands 7 and 9 are raw words, the image and the action's value, so the evaluation goes
  // around them.
  if (!Eval(in, 0, 7, v) || !Eval(in, 8, 1, &keyCode)) return nullptr;
  const int32_t item = v[1], mask = v[6];
  const int32_t file = static_cast<int32_t>(Raw(in, 7));
  const int32_t value = static_cast<int32_t>(Raw(in, 9));
  CMenuPanel* panel = MenuPanels_Find(v[0]);
  if (!panel || !ValidItemSlot(item)) return in.next;
  if (file == 0) {
    // No image: the slot becomes a close action.
    if (item >= 0 && panel->SetItemAction(item, kMenuActionClose, mask, value, 0, keyCode)) ResultRegister = item;
    return in.next;
  }
  const int32_t index = panel->AddItem(item, Script_GetFileName(file), v[2], v[3], v[4], v[5]);
  // A failed add leaves the result register as it was, whereas PanelToggleItem and PanelSubItem
  // store the negative index.
  if (index < 0) return in.next;
  panel->SetItemAction(index, kMenuActionPlain, mask, value, 0, keyCode);
  ResultRegister = index;
  return in.next;
}

const uint8_t* PanelToggleItem(In in, Ctx) {
  int32_t v[7], keyCode;
  if (!Eval(in, 0, 7, v) || !Eval(in, 8, 1, &keyCode)) return nullptr;
  const int32_t on = static_cast<int32_t>(Raw(in, 9)), off = static_cast<int32_t>(Raw(in, 10));
  CMenuPanel* panel = MenuPanels_Find(v[0]);
  if (!panel) {
    // A missing panel is reported as -1, but an item slot out of range returns below with the
    // register untouched.
    ResultRegister = -1;
    return in.next;
  }
  if (!ValidItemSlot(v[1])) return in.next;
  const int32_t index =
      panel->AddItem(v[1], Script_GetFileName(static_cast<int32_t>(Raw(in, 7))), v[2], v[3], v[4], v[5]);
  if (index >= 0) panel->SetItemAction(index, kMenuActionToggle, v[6], on, off, keyCode);
  ResultRegister = index;
  return in.next;
}

const uint8_t* PanelSubItem(In in, Ctx) {
  int32_t v[6], tail[2];
  if (!Eval(in, 0, 6, v) || !Eval(in, 7, 2, tail)) return nullptr;
  const int32_t keyCode = tail[0], subKey = tail[1];
  CMenuPanel* panel = MenuPanels_Find(v[0]);
  if (!panel || !ValidItemSlot(v[1])) return in.next;
  const int32_t index =
      panel->AddItem(v[1], Script_GetFileName(static_cast<int32_t>(Raw(in, 6))), v[2], v[3], v[4], v[5]);
  // This row has no mask operand, so 3 is fixed here. The sub-panel's key takes the place of the
  // action's first value.
  if (index >= 0) panel->SetItemAction(index, kMenuActionSubPanel, 3, subKey, 0, keyCode);
  ResultRegister = index;
  return in.next;
}

const uint8_t* OpenPanel(In in, Ctx) {
  int32_t key;
  if (!Eval(in, 0, 1, &key)) return nullptr;
  // Auto-hide follows the full-screen setting. It is passed on through MenuPanels_SetAutoHide even
  // when the key finds no panel.
  const int32_t autoHide = (ConfigFlags & kConfigFullScreen) ? 1 : 0;
  if (CMenuPanel* panel = MenuPanels_Find(key)) panel->Open(autoHide, nullptr);
  MenuPanels_SetAutoHide(autoHide);
  return in.next;
}

const uint8_t* ClosePanel(In in, Ctx) {
  int32_t key;
  if (!Eval(in, 0, 1, &key)) return nullptr;
  if (CMenuPanel* panel = MenuPanels_Find(key)) panel->Close();
  return in.next;
}

const uint8_t* SuspendPanel(In in, Ctx) {
  int32_t v[2];
  if (!Eval(in, 0, 2, v)) return nullptr;
  if (CMenuPanel* panel = MenuPanels_Find(v[0])) panel->Suspend(v[1] != 0);
  return in.next;
}

const uint8_t* EnablePanelItem(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  CMenuPanel* panel = MenuPanels_Find(v[0]);
  // ValidItemSlot is not used because it accepts -1, and here an existing item must be named.
  if (panel && v[1] >= 0 && v[1] < kMenuItems) panel->SetItemEnabled(v[1], v[2] != 0);
  return in.next;
}

// ---- group 0x07: click rectangles ----

const uint8_t* SetClickRect(In in, Ctx) {
  int32_t v[5];
  if (!Eval(in, 0, 5, v)) return nullptr;
  const int32_t enter = static_cast<int32_t>(Raw(in, 5)), leave = static_cast<int32_t>(Raw(in, 6));
  // The script gives position and size, the rectangle wants edges: 100, 50, 200, 30 becomes left
  // 100, top 50, right 300, bottom 80.
  CClickRect* r = ClickRects_Add(v[0], v[1], v[2], Sum(v[1], v[3]), Sum(v[2], v[4]), enter, leave, Level());
  // On success the script gets its own key back, otherwise -1.
  ResultRegister = r ? v[0] : -1;
  return in.next;
}

const uint8_t* RemoveClickRect(In in, Ctx) {
  int32_t key;
  if (!Eval(in, 0, 1, &key)) return nullptr;
  ClickRects_Remove(key);
  return in.next;
}

const uint8_t* MoveClickRect(In in, Ctx) {
  int32_t v[3];
  if (!Eval(in, 0, 3, v)) return nullptr;
  ClickRects_Offset(v[0], v[1], v[2]);
  return in.next;
}

const uint8_t* ClipClickRect(In in, Ctx) {
  int32_t v[5];
  if (!Eval(in, 0, 5, v)) return nullptr;
  // Takes position and size like SetClickRect and converts them to edges in the same way.
  ClickRects_SetClip(v[0], v[1], v[2], Sum(v[1], v[3]), Sum(v[2], v[4]));
  return in.next;
}

// The low byte of a code is the instruction's length in words, the code word included: 0x01020109
// has eight operands. A handler must not read past them, so changing its operands means changing
// the code as well. Rows are grouped by widget, not sorted by code.
constexpr SCRIPTCOMMAND kCommands[] = {
    // the choice list
    {0x01010005, StyleFrame},
    {0x01010006, StyleHover},
    {0x01010009, StyleFull},
    {0x01010505, ChosenFrame},
    {0x01010606, ChosenHover},
    {0x01010709, ChosenFull},
    {0x01010101, NewChoiceList},
    {0x01010203, AddChoice},
    {0x01010804, AddChoiceWithId},
    {0x01010301, ShowChoices},
    {0x01010401, DeleteChoices},
    // button groups
    {0x01020002, ClearGroup},
    {0x01020603, NamedGroup},
    {0x01020109, AddButton},
    {0x0102010A, AddButtonExtra},
    {0x01020D0B, AddModeButton},
    {0x01020705, AddImage},
    {0x01020706, AddImageExtra},
    {0x01020203, ShowGroup},
    {0x01020402, HideGroup},
    {0x01020304, EnableEntry},
    {0x01020502, IsGroupShown},
    {0x01020802, GroupExists},
    {0x01020903, RemoveEntry},
    {0x01020A05, MoveEntryTo},
    {0x01020E05, MoveEntryBy},
    {0x01020B04, EntryAlpha},
    {0x01020C03, CursorToEntry},
    {0x01020F05, EntryChild},
    {0x01021006, GroupClip},
    // scroll bars
    {0x01040107, CreateBar},
    {0x01040118, CreateBarFull},
    {0x01040204, AddItem},
    {0x0104020A, AddPlacedItem},
    {0x01040002, DeleteBar},
    {0x01040302, ShowBar},
    {0x01040402, HideBar},
    {0x01040503, SetBarValue},
    {0x01040602, IsBarShown},
    {0x01040704, MoveBar},
    {0x01040806, BarClip},
    // the mouse cursor
    {0x01050001, NewCursor},
    {0x01050102, Nothing},
    {0x01050202, CursorHideFrames},
    {0x01050301, GetCursorHideFrames},
    {0x01050402, CursorSpeed},
    {0x01050504, CursorIdleImage},
    {0x01051102, CursorShape},
    // menu panels
    {0x01060002, NewPanel},
    {0x01060107, PanelBase},
    {0x0106020B, PanelPlainItem},
    {0x0106030C, PanelToggleItem},
    {0x0106040A, PanelSubItem},
    {0x01060502, OpenPanel},
    {0x01060602, ClosePanel},
    {0x01060703, SuspendPanel},
    {0x01060804, EnablePanelItem},
    // click rectangles
    {0x01070008, SetClickRect},
    {0x01070102, RemoveClickRect},
    {0x01070204, MoveClickRect},
    {0x01070306, ClipClickRect},
};
// Catches a row lost or added by accident; adjust the number together with the table.
static_assert(std::size(kCommands) == 61);

}  // namespace

// The table is a namespace-scope constant, so the returned span stays valid for the whole run.
std::span<const SCRIPTCOMMAND> ScriptCommands_Widgets() { return kCommands; }
