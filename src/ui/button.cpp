/*
 * Runs a group of on-screen buttons: the script fills slots with display objects, and mouse or key
 * input moves one hover and presses the hovered entry. Mouse input arrives through the callback
 * table given to the hit-area list, key input through OnKey, and both end in Select and Decide,
 * which change an entry's look through SetState. Animations report back through OnAnmEventReached,
 * which makes an entry selectable again. Input is refused unless the group is shown and not
 * closing, so Show has to come first. Serialize and Restore carry the entries through a fixed-size
 * little-endian block.
 */
#include "ui/button.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/hit_area.h"
#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/motion_links.h"
#include "graphics/scene_list.h"
#include "core/bytes.h"
#include "text/text_box.h"
#include "text/text_label.h"
#include "ui/read_control.h"

CButton* ButtonGroups[kButtonGroupSlots] = {};

namespace {

constexpr int32_t kLayerBand = 40;

struct STATELOOK {
  int32_t uiState;
  int32_t event;  // 0 none
};
// Indexed by entry state, so the rows must stay in the order of the state enum. The first number
// goes to SetAnmUiState, the second to SendAnmEvent: kButtonLeaving is 3, which picks {4, 1}, so
// the object gets UI state 4 and is sent event 1.
constexpr STATELOOK kLooks[11] = {{11, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {1, 1},
                                  {6, 6},  {7, 0}, {8, 0}, {9, 6}, {10, 1}};

// The owner pointer passes through void*, so it must go in as a CButton* and come back as one. The
// base-class pointer from LinkUser may be a different address and must not be used here.
CButton* Group(void* owner) { return static_cast<CButton*>(owner); }

const HITAREAOWNEROPS kOps = [] {
  HITAREAOWNEROPS o;
  o.hasSelection = [](void* g) { return Group(g)->HasSelection(); };
  o.select = [](void* g, int32_t item) { Group(g)->Select(item); };
  o.decide = [](void* g, int32_t item) { return Group(g)->Decide(item); };
  o.id = [](void* g) { return Group(g)->Slot(); };
  o.index = [](void* g) { return Group(g)->Hovered(); };
  o.modeTarget = [](void* g, int32_t entry) { return Group(g)->GetModeTarget(entry); };
  o.dropPressEffect = [](void* g) { Group(g)->DropPressEffect(); };
  return o;
}();

bool IsModeCode(int32_t code) {
  const uint32_t c = static_cast<uint32_t>(code);
  return (c >= kReadModeSkipFirst && c <= kReadModeSkipLast) || c == kReadModeAuto;
}
bool IsSkipCode(int32_t code) {
  const uint32_t c = static_cast<uint32_t>(code);
  return c >= kReadModeSkipFirst && c <= kReadModeSkipLast;
}
// The resting states, 1, 2, 7 and 8. Disabled entries and those in a transition such as leaving,
// pressed or appearing are passed over by the keys.
bool Selectable(int32_t state) {
  return state == kButtonIdle || state == kButtonHovered || state == kButtonCheckedIdle ||
         state == kButtonCheckedHovered;
}
bool ValidIndex(int32_t i) { return i >= 0 && i < kButtonEntries; }
// Saturates a 64-bit result to the int32_t range, so coordinate sums stop at the limit instead of
// overflowing: INT32_MAX - 5 moved by 10 stays at INT32_MAX.
int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

CButton::CButton(int32_t id, int32_t ownerLevel, const char* name) : id_(id), ownerLevel_(ownerLevel) {
  HitArea_SetOwnerOps(kHitOwnerButtonGroup, &kOps);
  // Copies at most 31 bytes; the zero-filled array supplies the terminator, so a longer name is
  // cut.
  if (name && *name) std::strncpy(name_, name, sizeof name_ - 1);
  hit_ = HitArea_Create(kHitPriorityButtonGroup, ownerLevel);
  // Without a hit area the group still exists and works with the keys, which is why the other
  // methods test hit_ before using it.
  if (!hit_) return;
  hit_->SetOwner(kHitOwnerButtonGroup, this);
  // A named group hits through the mask painted in the image of that name.
  const bool ok = name_[0] ? hit_->SetDataType(kHitDataMask, name_) : hit_->SetDataType(kHitDataRects, nullptr);
  if (!ok) {
    HitArea_RemoveOwner(this, -1);
    hit_ = nullptr;
    return;
  }
  // Stays off until Show, so hidden buttons do not react to the mouse.
  hit_->disabled = 1;
}

CButton::~CButton() {
  // The hit area goes first so that it cannot call back into a group being torn down. With hit_
  // null, RemoveAll then skips clearing the single items.
  HitArea_RemoveOwner(this, -1);
  hit_ = nullptr;
  RemoveAll();
}

const BUTTONENTRY* CButton::Entry(int32_t index) const { return ValidIndex(index) ? entries_[index] : nullptr; }

void CButton::SetHitItem(int32_t index) {
  const BUTTONENTRY* e = entries_[index];
  if (!hit_ || !e || e->noHit) return;
  const IRECT r{e->rect[0], e->rect[1], e->rect[2], e->rect[3]};
  const IRECT clip{clip_[0], clip_[1], clip_[2], clip_[3]};
  IRECT cut;
  // Only the part inside the clip rectangle reacts to the mouse. An entry with left 1200 and right
  // 1400 under the default clip keeps 1200 to 1280; one wholly outside falls through and has its
  // item cleared.
  if (Util_IntersectRects(r, clip, &cut) && hit_->SetRect(cut, index)) return;
  hit_->ClearItem(index);
}

int32_t CButton::AddButton(int32_t entry, const BUTTONDESC& desc) {
  int32_t index = entry;
  if (index < 0) return -1;
  if (index >= kButtonEntries) {
    index = -1;
    for (int32_t i = 0; i < kButtonEntries && index < 0; ++i)
      if (!entries_[i]) index = i;
    if (index < 0) return -1;
  } else if (entries_[index]) {
    // The old entry goes before the new one is built, so a failure further down leaves the slot
    // empty.
    Remove(index);
  }
  BUTTONENTRY* e = new (std::nothrow) BUTTONENTRY;
  if (!e) return -1;
  CDisplayObject* obj = nullptr;
  // An object id takes precedence over an image name. Either way the group takes charge of the
  // object, and RemoveEntry later deletes it from the scene list.
  if (desc.objectId != 0) {
    obj = SceneList_FindById(static_cast<uint32_t>(desc.objectId));
    if (obj) std::memcpy(e->objectName, obj->objectName, std::min(sizeof e->objectName - 1, std::strlen(obj->objectName)));
  } else if (desc.image && *desc.image) {
    std::strncpy(e->objectName, desc.image, sizeof e->objectName - 1);
    const uint32_t id = SceneList_CreateObject(desc.image, -1, 0, ownerLevel_ * kLayerBand);
    obj = id ? SceneList_FindById(id) : nullptr;
  }
  if (!obj) {
    delete e;
    return -1;
  }
  e->object = obj;
  // The reference is registered under the LinkUser pointer, and RemoveEntry must release it with
  // that same pointer. The link is how the group learns that the object is being destroyed
  // elsewhere.
  if (obj->motionLinks) obj->motionLinks->AddRef(kMotionLinkButtonGroup, LinkUser());
  // Entries start hidden and in state kButtonDisabled; Show makes them visible and gives them
  // their first look.
  CDisplayObject::SetVisibilityBits(obj, false, VIS_SCRIPT);
  e->noHit = desc.noHit;
  if (!desc.noHit) {
    e->rect[0] = desc.left;
    e->rect[1] = desc.top;
    e->rect[2] = desc.right;
    e->rect[3] = desc.bottom;
  }
  e->code = desc.code;
  // The code alone decides whether an entry is a mode button that toggles instead of being
  // pressed. The mode target is kept only for those; for other codes it stays 0.
  if (IsModeCode(desc.code)) {
    e->flags = kButtonModeFlag;
    e->modeTarget = desc.modeTarget;
  }
  entries_[index] = e;
  if (!desc.noHit && hit_) hit_->SetRect(IRECT{e->rect[0], e->rect[1], e->rect[2], e->rect[3]}, index);
  return index;
}

void CButton::RemoveEntry(int32_t index, bool release) {
  BUTTONENTRY* e = entries_[index];
  if (!e) return;
  // The slot is emptied before the object is deleted, so a destruction notice arriving meanwhile
  // finds no entry in RemoveByObject and cannot free it twice.
  entries_[index] = nullptr;
  if (CDisplayObject* obj = e->object) {
    CDisplayObject::StopAnm(obj);
    if (release && obj->motionLinks) obj->motionLinks->Release(kMotionLinkButtonGroup, LinkUser());
    // With release false the object is already being destroyed, so neither its link nor the object
    // itself is touched again.
    if (release) SceneList_DeleteObject(obj);
  }
  // Show passes the entry's code to the read control through this same call 3; passing 0 replaces
  // it once the button is gone.
  if (IsSkipCode(e->code)) ReadCtl_Skip(3, 0);
  else if (static_cast<uint32_t>(e->code) == kReadModeAuto) ReadCtl_Auto(3, 0);
  // Mask areas keep their pixels: a mask is painted once from its image.
  if (hit_ && !name_[0]) hit_->ClearItem(index);
  delete e;
  // Both indexes are dropped so that they cannot refer to an empty slot or to a different button
  // added there later.
  if (hovered_ == index) hovered_ = -1;
  if (pressed_ == index) pressed_ = -1;
}

void CButton::Remove(int32_t entry) {
  if (ValidIndex(entry)) RemoveEntry(entry, true);
}

void CButton::RemoveByObject(CDisplayObject* obj) {
  if (!obj) return;
  for (int32_t i = 0; i < kButtonEntries; ++i)
    if (entries_[i] && entries_[i]->object == obj) {
      // The object is on its way out: its links go with it.
      RemoveEntry(i, false);
      return;
    }
}

void CButton::RemoveAll() {
  for (int32_t i = 0; i < kButtonEntries; ++i) RemoveEntry(i, true);
  hovered_ = -1;
}

// Moves the image and the hit rectangle by the same amount, then registers the clipped result
// again. Entries without a hit rectangle stay where they are and report false.
bool CButton::MoveOne(int32_t index, int32_t dx, int32_t dy) {
  BUTTONENTRY* e = entries_[index];
  if (!e || e->noHit) return false;
  if (e->object) CDisplayObject::MoveBy(e->object, static_cast<float>(dx), static_cast<float>(dy), false);
  e->rect[0] = Held(static_cast<int64_t>(e->rect[0]) + dx);
  e->rect[1] = Held(static_cast<int64_t>(e->rect[1]) + dy);
  e->rect[2] = Held(static_cast<int64_t>(e->rect[2]) + dx);
  e->rect[3] = Held(static_cast<int64_t>(e->rect[3]) + dy);
  SetHitItem(index);
  return true;
}

bool CButton::MoveBy(int32_t entry, int32_t dx, int32_t dy) {
  if (entry < 0) return false;
  if (entry >= kButtonEntries) {
    bool any = false;
    // MoveOne stands left of the || so that it runs for every entry; the other way round, the loop
    // would stop moving buttons after the first success.
    for (int32_t i = 0; i < kButtonEntries; ++i) any = MoveOne(i, dx, dy) || any;
    return any;
  }
  return MoveOne(entry, dx, dy);
}

bool CButton::MoveTo(int32_t entry, int32_t x, int32_t y) {
  if (entry < 0) return false;
  if (entry >= kButtonEntries) {
    bool any = false;
    // Each entry is placed at the same point, so the buttons end up with their top left corners on
    // top of each other.
    for (int32_t i = 0; i < kButtonEntries; ++i) any = MoveTo(i, x, y) || any;
    return any;
  }
  const BUTTONENTRY* e = entries_[entry];
  if (!e || e->noHit) return false;
  // The target becomes a distance from the current top left corner, which keeps the size: with
  // left at 100, x = 150 moves both left and right by 50.
  return MoveOne(entry, Held(static_cast<int64_t>(x) - e->rect[0]), Held(static_cast<int64_t>(y) - e->rect[1]));
}

CDisplayObject* CButton::GetObject(int32_t entry) {
  return ValidIndex(entry) && entries_[entry] ? entries_[entry]->object : nullptr;
}

bool CButton::GetCentre(int32_t entry, int32_t* x, int32_t* y) {
  if (!ValidIndex(entry) || !entries_[entry]) return false;
  // The edges are added in 64 bits to avoid overflow, and the half is cut toward zero: 10 and 15
  // give 12. An entry without a hit rectangle has all zeros here and yields 0, 0 with a true
  // result.
  const int32_t* r = entries_[entry]->rect;
  *x = static_cast<int32_t>((static_cast<int64_t>(r[0]) + r[2]) / 2);
  *y = static_cast<int32_t>((static_cast<int64_t>(r[1]) + r[3]) / 2);
  return true;
}

int32_t CButton::GetModeTarget(int32_t entry) const {
  return ValidIndex(entry) && entries_[entry] ? entries_[entry]->modeTarget : 0;
}

int32_t CButton::FindModeTarget(int32_t code) const {
  // Searches in index order, so of several entries with the same code the lowest index wins.
  for (const BUTTONENTRY* e : entries_)
    if (e && e->code == code) return e->modeTarget;
  return 0;
}

void CButton::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Only stores the bounds; SetHitItem reads them when an entry is next moved.
  clip_[0] = left;
  clip_[1] = top;
  clip_[2] = right;
  clip_[3] = bottom;
}

void CButton::SetCaption(int32_t entry, int32_t mode, intptr_t caption, uint32_t normal, uint32_t hover,
                         uint32_t labelNormal, uint32_t labelHover) {
  if (!ValidIndex(entry) || !entries_[entry]) return;
  BUTTONENTRY* e = entries_[entry];
  e->captionMode = mode;
  // The label is borrowed: removing the entry does not delete it. The colours stored here are
  // applied when the hover next enters or leaves the entry.
  e->caption = caption;
  e->normalColour = normal;
  e->hoverColour = hover;
  e->labelNormalColour = labelNormal;
  e->labelHoverColour = labelHover;
}

void CButton::SetCaptionColours(const BUTTONENTRY* e, bool hover) {
  if (!e) return;
  if (e->captionMode == kCaptionTextBox) {
    const uint32_t c = hover ? e->hoverColour : e->normalColour;
    const uint32_t colours[4] = {c, c, c, c};
    // A text box is looked up by id on each change, so a box that is no longer found is skipped.
    if (CTextBox* box = TextBoxes_Find(static_cast<int32_t>(e->caption))) CTextBox::SetColors(box, colours);
  } else if (e->captionMode == kCaptionLabel && e->caption) {
    CTextLabel::SetColors(reinterpret_cast<CTextLabel*>(e->caption), hover ? e->hoverColour : e->normalColour,
                          hover ? e->labelHoverColour : e->labelNormalColour);
  }
}

int32_t CButton::SetState(int32_t index, int32_t state, int32_t apply) {
  if (!ValidIndex(index) || !entries_[index] || state < 0 || state > 10) return -1;
  BUTTONENTRY* e = entries_[index];
  // Records the state without touching the object, so no new look or event starts.
  if (!apply) {
    e->state = state;
    return index;
  }
  // Setting the current state again is refused with -1, which keeps a running animation from
  // starting over.
  if (e->state == state) return -1;
  // Stored before the event is sent, so a report that came back during SendAnmEvent would not be
  // overwritten.
  e->state = state;
  if (e->object) {
    CDisplayObject::SetAnmUiState(e->object, kLooks[state].uiState);
    if (kLooks[state].event) CDisplayObject::SendAnmEvent(e->object, kLooks[state].event, this, index);
  }
  // An image without animations never reports the end of event 1: it is over at once, or the
  // entry would stay out of reach of the keys.
  if (kLooks[state].event == 1 && !(e->object && CDisplayObject::HasAnm(e->object))) e->state = kButtonIdle;
  return index;
}

// Kind 1 leads to kButtonIdle, any other kind to kButtonHovered. An entry in kButtonLeaving was
// sent event 1, so its report makes it idle and selectable again.
void CButton::OnAnmEventReached(uint32_t kind, int32_t index) { SetState(index, kind == 1 ? 1 : 2, 0); }

void CButton::Check(int32_t entry) {
  if (!ValidIndex(entry) || !entries_[entry]) return;
  BUTTONENTRY* e = entries_[entry];
  // Only mode buttons can be checked, and a second call changes nothing. The flag holds the
  // lasting fact while the state holds the current look, so later hover changes can pick the
  // checked variants.
  if (!(e->flags & kButtonModeFlag) || (e->flags & kButtonChecked)) return;
  e->flags |= kButtonChecked;
  SetState(entry, kButtonChecking, 1);
}

void CButton::Uncheck(int32_t entry) {
  if (!ValidIndex(entry) || !entries_[entry]) return;
  BUTTONENTRY* e = entries_[entry];
  if (!(e->flags & kButtonModeFlag) || !(e->flags & kButtonChecked)) return;
  e->flags &= ~kButtonChecked;
  SetState(entry, kButtonUnchecking, 1);
}

void CButton::Toggle(int32_t entry) {
  if (!ValidIndex(entry) || !entries_[entry]) return;
  if (entries_[entry]->flags & kButtonChecked) Uncheck(entry);
  else Check(entry);
}

void CButton::Enable(int32_t entry) {
  // Entries in any other state are left alone, so enabling cannot interrupt a hover or a press.
  if (!ValidIndex(entry) || !entries_[entry] || entries_[entry]->state != kButtonDisabled) return;
  SetState(entry, (entries_[entry]->flags & kButtonChecked) ? kButtonCheckedIdle : kButtonIdle, 1);
}

void CButton::Disable(int32_t entry) {
  if (!ValidIndex(entry) || !entries_[entry] || entries_[entry]->state == kButtonDisabled) return;
  SetState(entry, (entries_[entry]->flags & kButtonChecked) ? kButtonCheckedIdle : kButtonDisabled, 1);
}

// Leaves the old entry before entering the new one; -1 on either side means none. Going from
// unchecked entry 3 to checked entry 7 puts 3 in kButtonLeaving and 7 in kButtonCheckedHovered,
// and captions are recoloured along with them.
void CButton::ChangeHover(int32_t from, int32_t to) {
  if (ValidIndex(from) && entries_[from]) {
    const BUTTONENTRY* e = entries_[from];
    SetState(from, (e->flags & kButtonChecked) ? kButtonCheckedLeaving : kButtonLeaving, 1);
    SetCaptionColours(e, false);
  }
  hovered_ = ValidIndex(to) && entries_[to] ? to : -1;
  if (hovered_ >= 0) {
    const BUTTONENTRY* e = entries_[hovered_];
    SetState(hovered_, (e->flags & kButtonChecked) ? kButtonCheckedHovered : kButtonHovered, 1);
    SetCaptionColours(e, true);
  }
}

void CButton::Select(int32_t entry) {
  if (!IsShown()) return;
  if (entry == -2) {
    if (hovered_ != -1) return;
    for (int32_t i = 0; i < kButtonEntries; ++i)
      if (entries_[i] && Selectable(entries_[i]->state)) {
        ChangeHover(-1, i);
        return;
      }
    return;
  }
  if (entry == hovered_) return;
  // -1 passes and clears the hover; an index without an entry is ignored and the hover stays.
  if (entry != -1 && (!ValidIndex(entry) || !entries_[entry])) return;
  ChangeHover(hovered_, entry);
}

int32_t CButton::Decide(int32_t entry) {
  if (!IsShown()) return -1;
  // The target is hovered first, since everything below works on hovered_.
  if (entry != -2 && entry != hovered_) Select(entry);
  if (!ValidIndex(hovered_) || !entries_[hovered_]) return -1;
  BUTTONENTRY* e = entries_[hovered_];
  // A mode button flips its checked flag and never becomes pressed_, so IsPressDone does not wait
  // for it.
  if (e->flags & kButtonModeFlag) {
    if (e->flags & kButtonChecked) {
      e->flags &= ~kButtonChecked;
      SetState(hovered_, kButtonUnchecking, 1);
    } else {
      e->flags |= kButtonChecked;
      SetState(hovered_, kButtonChecking, 1);
    }
  } else {
    if (e->state != kButtonPressed) SetState(hovered_, kButtonPressed, 1);
    // Remembered apart from the hover, so IsPressDone can still follow the press animation after
    // the hover has moved on.
    pressed_ = hovered_;
  }
  return e->code;
}

int32_t CButton::OnKey(int32_t key, int32_t* pressed) {
  if (!IsShown()) return -1;
  if (hovered_ == -1) {
    // With nothing hovered there is nothing to press, so keys 13 and 32 are ignored while any
    // other key just hovers the first selectable entry.
    if (key == 13 || key == 32) return -1;
    Select(-2);
    return -1;
  }
  if (key == 13 || key == 32) {
    const BUTTONENTRY* e = entries_[hovered_];
    // A press is refused during a transition, so holding the key down cannot press an entry again
    // while it is still in kButtonPressed.
    if (!e || !Selectable(e->state)) return -1;
    const bool normal = !(e->flags & kButtonModeFlag);
    const int32_t code = Decide(-2);
    if (normal && pressed) *pressed = 1;
    return code;
  }
  int32_t step;
  if (key == 37 || key == 38) step = -1;
  else if (key == 39 || key == 40) step = 1;
  else return -1;
  // Adding kButtonEntries keeps the left side of % from going negative: from 0 a step of -1 gives
  // 254. The walk wraps round once, skips empty and unselectable slots, and ends at the hovered
  // entry with nothing changed if no other qualifies.
  for (int32_t i = (hovered_ + step + kButtonEntries) % kButtonEntries; i != hovered_;
       i = (i + step + kButtonEntries) % kButtonEntries) {
    if (entries_[i] && Selectable(entries_[i]->state)) {
      ChangeHover(hovered_, i);
      return -1;
    }
  }
  return -1;
}

void CButton::DropPressEffect() {
  if (ValidIndex(hovered_) && entries_[hovered_] && entries_[hovered_]->object)
    CDisplayObject::DeleteChildren(entries_[hovered_]->object);
}

void CButton::Show(int32_t closeMode) {
  // Bit 1 of shown_ means shown and bit 2 closing. A hidden group gets the full start; a closing
  // one, such as 3, only loses bit 2 and takes input again; one already at 1 just takes the new
  // close mode.
  if (shown_ == 0) {
    for (int32_t i = 0; i < kButtonEntries; ++i) {
      BUTTONENTRY* e = entries_[i];
      if (!e) continue;
      if (e->object) CDisplayObject::SetVisibilityBits(e->object, true, VIS_SCRIPT);
      const bool mode = (e->flags & kButtonModeFlag) != 0;
      // Mode buttons with animations are left out, because the read control sets their look. An
      // entry without animations goes straight from appearing to idle inside SetState.
      if (!mode || !e->object || !CDisplayObject::HasAnm(e->object)) SetState(i, kButtonAppearing, 1);
      if (!mode) continue;
      if (e->object) CDisplayObject::SetAnmTrackFlag(e->object, 0, true);
      // The read control keeps the mode buttons' checked look in step with its mode.
      if (IsSkipCode(e->code)) {
        // Group slot, entry index and code are handed over before the last call, so the read
        // control already knows which button is meant.
        ReadCtl_Skip(1, id_);
        ReadCtl_Skip(2, i);
        ReadCtl_Skip(3, e->code);
        ReadCtl_Skip(15, 0);
      } else {
        ReadCtl_Auto(1, id_);
        ReadCtl_Auto(2, i);
        ReadCtl_Auto(3, e->code);
        ReadCtl_Auto(7, 0);
      }
    }
    if (hit_) hit_->disabled = 0;
    shown_ = 1;
    if (hovered_ != -1) ChangeHover(hovered_, -1);
  } else if (shown_ & 2) {
    shown_ &= ~2;
    if (hit_) hit_->disabled = 0;
    if (hovered_ != -1) ChangeHover(hovered_, -1);
  }
  closeMode_ = closeMode;
}

void CButton::Hide() {
  // Tests the bit rather than IsShown, so a closing group can be hidden too.
  if (!(shown_ & 1)) return;
  if (hit_) hit_->disabled = 1;
  for (BUTTONENTRY* e : entries_) {
    if (!e || !e->object) continue;
    CDisplayObject::SetVisibilityBits(e->object, false, VIS_SCRIPT);
    if (e->flags & kButtonModeFlag) CDisplayObject::SetAnmTrackFlag(e->object, 1, true);
    else CDisplayObject::StopAnm(e->object);
  }
  shown_ = 0;
  // Cleared directly instead of through ChangeHover, so no leaving animation starts on a hidden
  // image.
  hovered_ = -1;
}

void CButton::BeginClose() {
  // A shown group goes from 1 to 3. IsShown wants exactly 1, so Select, Decide and OnKey refuse
  // input from here on while the images stay visible and a press animation can finish.
  shown_ |= 2;
  if (hit_) hit_->disabled = 1;
}

bool CButton::IsPressDone() {
  // No pressed entry, or one removed meanwhile, counts as done, so a caller waiting for the press
  // is not held up.
  if (!ValidIndex(pressed_) || !entries_[pressed_] || !entries_[pressed_]->object) return true;
  return CDisplayObject::IsAnmIdle(entries_[pressed_]->object);
}

// ---- the saved block ----

size_t CButton::Serialize(uint8_t* out) const {
  if (!out) return kButtonBlockBytes;
  // Zeroing first marks the empty slots, since a record whose first field is 0 counts as absent in
  // Restore.
  std::memset(out, 0, kButtonBlockBytes);
  Storage_PutLe32(out, static_cast<uint32_t>(kButtonBlockBytes));
  Storage_PutLe32(out + 4, kButtonEntries);
  std::memcpy(out + 8, name_, sizeof name_);
  out[8 + 31] = 0;
  for (int32_t i = 0; i < kButtonEntries; ++i) {
    const BUTTONENTRY* e = entries_[i];
    if (!e) continue;
    // Eight bytes of header and 32 of name put the first record at 40, so entry 2 starts at 120.
    // The 255 records end at 10240, where the shown state and the close mode follow.
    uint8_t* r = out + 40 + static_cast<size_t>(i) * kButtonRecordBytes;
    Storage_PutLe32(r, 1);
    Storage_PutLe32(r + 4, static_cast<uint32_t>(e->noHit));
    // The object is saved by id, so it must be back in the scene list under that id before Restore
    // runs; otherwise AddButton fails and the entry is left out.
    Storage_PutLe32(r + 8, e->object ? e->object->id : 0);
    for (int k = 0; k < 4; ++k) Storage_PutLe32(r + 12 + 4 * k, static_cast<uint32_t>(e->rect[k]));
    // Only disabled or not is kept of the state. Hover, the checked flag and captions are not
    // written; AddButton derives the mode flag again from the code.
    Storage_PutLe32(r + 28, e->state != kButtonDisabled ? 1 : 0);
    Storage_PutLe32(r + 32, static_cast<uint32_t>(e->code));
    Storage_PutLe32(r + 36, static_cast<uint32_t>(e->modeTarget));
  }
  Storage_PutLe32(out + 10240, static_cast<uint32_t>(shown_));
  Storage_PutLe32(out + 10244, static_cast<uint32_t>(closeMode_));
  return kButtonBlockBytes;
}

int32_t CButton::Restore(CButton* group, const uint8_t* block, size_t size) {
  if (!group || !block || size < kButtonBlockBytes) return 0;
  const uint32_t declared = Storage_GetLe32(block);
  // Size and entry count are checked before the group is touched, so a rejected block leaves it
  // unchanged.
  if (declared != kButtonBlockBytes || Storage_GetLe32(block + 4) != static_cast<uint32_t>(kButtonEntries)) return 0;
  // Held back until after Show, because Show moves ordinary entries to kButtonAppearing and would
  // undo an earlier Disable.
  bool disabled[kButtonEntries] = {};
  for (int32_t i = 0; i < kButtonEntries; ++i) {
    const uint8_t* r = block + 40 + static_cast<size_t>(i) * kButtonRecordBytes;
    if (Storage_GetLe32(r) == 0) continue;
    BUTTONDESC d{};
    d.noHit = static_cast<int32_t>(Storage_GetLe32(r + 4));
    d.objectId = static_cast<int32_t>(Storage_GetLe32(r + 8));
    d.left = static_cast<int32_t>(Storage_GetLe32(r + 12));
    d.top = static_cast<int32_t>(Storage_GetLe32(r + 16));
    d.right = static_cast<int32_t>(Storage_GetLe32(r + 20));
    d.bottom = static_cast<int32_t>(Storage_GetLe32(r + 24));
    d.enabled = static_cast<int32_t>(Storage_GetLe32(r + 28));
    d.code = static_cast<int32_t>(Storage_GetLe32(r + 32));
    d.modeTarget = static_cast<int32_t>(Storage_GetLe32(r + 36));
    if (d.objectId == 0) continue;  // nothing to show it with
    if (group->AddButton(i, d) == i) disabled[i] = d.enabled == 0;
  }
  const uint32_t shown = Storage_GetLe32(block + 10240);
  const int32_t closeMode = static_cast<int32_t>(Storage_GetLe32(block + 10244));
  if (shown & 1) {
    group->Show(closeMode);
    // A button saved disabled stays disabled.
    for (int32_t i = 0; i < kButtonEntries; ++i)
      if (disabled[i]) group->Disable(i);
  }
  // Comes after Show: a saved 3 becomes 1 there and 3 again here. In the reverse order Show would
  // take the group for a closing one and skip making its entries visible.
  if (shown & 2) group->BeginClose();
  return static_cast<int32_t>(declared);
}

void CButton::SavedName(const uint8_t* block, size_t size, char out[32]) {
  std::memset(out, 0, 32);
  if (!block || size < 40) return;
  // Leaves the 32nd byte at zero, so the name is terminated whatever the block holds. The
  // constructor is where a group takes its name, so a caller can read it here before creating the
  // group to restore.
  std::memcpy(out, block + 8, 31);
}
