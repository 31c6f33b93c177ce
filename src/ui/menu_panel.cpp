/*
 * Runs menu panels made of a base image and item images, which may slide in from a screen edge and
 * open further panels as children. Open binds a key layer and hit areas, and these call back into
 * Select and Decide through the operation table. Decide returns an item's value, -2 when the panel
 * handled the input itself, or -1 for nothing. Panels find sub-panels by key in one shared list
 * and are chained by parent_ and child_ while open. MenuPanels_Init hooks stepping and drawing
 * into the frame.
 */
#include "ui/menu_panel.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/hit_area.h"
#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/gfx_clients.h"
#include "graphics/renderer.h"
#include "ui/key_layers.h"

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
// Sub-panels reach at most this deep: a chain of keys that leads back to itself stops here.
constexpr int kMaxDepth = 16;

// Looks asked of an item's animation.
enum : int32_t {
  kUiIdle = 2,
  kUiHover = 3,
  kUiLeave = 4,
  kUiPress = 5,
  kUiCheck = 6,
  kUiHoverOn = 8,
  kUiLeaveOn = 9,
  kUiUncheck = 10,
};

// openEdge is the edge panel that last opened or switched a sub-panel, of which one at a time is
// kept. sliding counts the panels with slide frames left, so every start, end or abort of a slide
// must keep it in step.
struct PANELS {
  std::vector<CMenuPanel*> list;
  CMenuPanel* openEdge = nullptr;
  int32_t sliding = 0;
};
PANELS& P() {
  static PANELS p;
  return p;
}

CMenuPanel* Panel(void* owner) { return static_cast<CMenuPanel*>(owner); }

const HITAREAOWNEROPS kOps = [] {
  HITAREAOWNEROPS o;
  o.hasSelection = [](void* p) { return Panel(p)->HasSelection(); };
  o.select = [](void* p, int32_t item) { Panel(p)->Select(item); };
  o.decide = [](void* p, int32_t item) { return Panel(p)->Decide(item); };
  o.id = [](void* p) { return Panel(p)->Key(); };
  o.index = [](void* p) { return Panel(p)->Hovered(); };
  // FindRoot gives null when a stop-mode panel is on the chain, and then nothing is dismissed.
  o.dismissRoot = [](void* p) {
    if (CMenuPanel* root = Panel(p)->FindRoot()) root->Dismiss();
  };
  o.extend = [](void* p, int32_t on) { Panel(p)->Extend(on); };
  return o;
}();

// An image outside the scene list, hidden; null when it cannot be made.
CDisplayObject* MakeImage(const char* name) {
  if (!name || !*name) return nullptr;
  CDisplayObject* obj = CDisplayObject::Create(name, -1, nullptr, 0, true, nullptr);
  if (obj) CDisplayObject::SetVisibilityBits(obj, false, VIS_SCRIPT);
  return obj;
}

void FreeImage(CDisplayObject*& obj) {
  if (obj) CDisplayObject::Destroy(obj, true);
  obj = nullptr;
}

void ShowImage(CDisplayObject* obj, bool on) {
  if (obj) CDisplayObject::SetVisibilityBits(obj, on, VIS_SCRIPT);
}

void MoveImage(CDisplayObject* obj, int32_t dx, int32_t dy) {
  if (obj) CDisplayObject::MoveBy(obj, static_cast<float>(dx), static_cast<float>(dy), false);
}

CHitArea* NewArea(void* owner, int32_t priority, int32_t kind) {
  CHitArea* a = HitArea_Create(priority, -1);
  if (!a) return nullptr;
  a->SetOwner(kind, owner);
  if (!a->SetDataType(kHitDataRects, nullptr)) return nullptr;  // freed with the owner's areas
  return a;
}

bool ValidItem(int32_t item) { return item >= 0 && item < kMenuItems; }

// a + d held to the int32 range.
int32_t Plus(int32_t a, int32_t d) {
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + d, INT32_MIN, INT32_MAX));
}

}  // namespace

CMenuPanel::CMenuPanel(int32_t key) : key_(key) {}

CMenuPanel::~CMenuPanel() {
  if (open_) Close();
  // Close can return early for a panel without content, so the key layer and the hit areas, which
  // point at this panel, are removed here too.
  KeyLayers_RemoveWidget(this);
  HitArea_RemoveOwner(this, -1);
  // A panel destroyed in mid-slide must leave the count, or it would never return to 0 while other
  // panels run.
  if (slideFrames_ > 0) --P().sliding;
  FreeImage(base_);
  for (MENUITEM& it : items_) FreeImage(it.object);
}

void CMenuPanel::BasePosition(int32_t* x, int32_t* y) const {
  *x = *y = 0;
  if (base_) CDisplayObject::GetPositionInt(base_, x, y);
}

bool CMenuPanel::SetBase(const char* image, int32_t mode, int32_t edge, int32_t openStrip, int32_t closeStrip) {
  // The old base goes first, so a failed load leaves the panel without one. Items already added
  // are not moved; AddItem works from the base position at the time of its call, so the base
  // should be set before the items.
  FreeImage(base_);
  mode_ = mode;
  edge_ = edge;
  openStrip_ = openStrip;
  closeStrip_ = closeStrip;
  exclusive_ = (mode == kMenuModeEdge || mode == 1) ? edge : 0;
  if (!image) return true;
  base_ = MakeImage(image);
  if (!base_) return false;
  if (mode == kMenuModeEdge && EdgeSide() != 0) {
    int32_t w = 0, h = 0;
    CDisplayObject::GetSize(base_, &w, &h);
    int32_t x = 0, y = 0;
    // A hiding panel starts just outside the screen, a full width or height from its shown place,
    // which is the distance Extend slides. A bottom panel 60 high waits at y 720 and is shown at
    // 660.
    const bool hidden = HiddenEdge();
    switch (EdgeSide()) {
      case kMenuEdgeTop: y = hidden ? -h : 0; break;
      case kMenuEdgeBottom: y = hidden ? kScreenHeight : kScreenHeight - h; break;
      case kMenuEdgeLeft: x = hidden ? -w : 0; break;
      case kMenuEdgeRight: x = hidden ? kScreenWidth : kScreenWidth - w; break;
      default: break;
    }
    CDisplayObject::SetPosition(base_, static_cast<float>(x), static_cast<float>(y), false);
  }
  return true;
}

int32_t CMenuPanel::AddItem(int32_t item, const char* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  // -1 takes the first slot without an image; when all are used, item ends at kMenuItems and is
  // rejected below.
  if (item == -1) {
    item = 0;
    while (item < kMenuItems && items_[item].object) ++item;
  }
  if (!ValidItem(item)) return -1;
  CDisplayObject* obj = MakeImage(image);
  if (!obj) return -1;
  MENUITEM& it = items_[item];
  // The old image is freed only once the new one exists, so a failed load leaves the item as it
  // was.
  FreeImage(it.object);
  it.object = obj;
  int32_t bx = 0, by = 0;
  if (base_) {
    BasePosition(&bx, &by);
    MoveImage(obj, bx, by);
  }
  // x and y are relative to the base, but the rectangle is kept in screen coordinates. With the
  // base at y -60, an item at 5 gets top -55, and sliding in by 60 brings it to 5.
  it.rect[0] = Plus(bx, x);
  it.rect[1] = Plus(by, y);
  it.rect[2] = Plus(it.rect[0], width);
  it.rect[3] = Plus(it.rect[1], height);
  hasContent_ = true;
  return item;
}

bool CMenuPanel::SetItemAction(int32_t item, int32_t action, int32_t modeMask, int32_t value1, int32_t value2,
                               int32_t keyCode) {
  if (!ValidItem(item)) return false;
  MENUITEM& it = items_[item];
  // A close action may lack an image: such an item cannot be pointed at but still works through
  // its key code.
  if (!it.object && action != kMenuActionClose) return false;
  it.action = action;
  it.value = value1;
  if (it.object) it.offValue = value2;
  it.modeMask = modeMask;
  it.keyCode = keyCode;
  it.enabled = 1;
  hasContent_ = true;
  return true;
}

int32_t CMenuPanel::OpenHitMode() const {
  // Mode 1 builds only the strip that brings a hidden panel in, 2 the items plus the strip that
  // sends it back, and 0 the items alone.
  return autoHide_ && mode_ == kMenuModeEdge && HiddenEdge() && !extended_ ? 1 : (extended_ ? 2 : 0);
}

void CMenuPanel::Open(int32_t autoHide, CMenuPanel* parent) {
  // Opening an open panel only changes autoHide_; its parent, keys and hit areas stay.
  if (open_) {
    autoHide_ = autoHide;
    return;
  }
  autoHide_ = autoHide;
  if (mode_ != kMenuModeStop) {
    for (const MENUITEM& it : items_) {
      if (it.action != kMenuActionSubPanel || !it.object) continue;
      CMenuPanel* sub = MenuPanels_Find(it.value);
      if (!sub || sub == this) continue;
      int32_t x = 0, y = 0, w = 0, h = 0;
      CDisplayObject::GetPositionInt(it.object, &x, &y);
      CDisplayObject::GetSize(it.object, &w, &h);
      // Pop-ups are placed now, from the items' current positions; when this panel slides later,
      // MoveByOnce takes them along.
      sub->PlaceBeside(x, y, w, h);
    }
  }
  parent_ = parent;
  suspended_ = false;
  open_ = true;
  BindKeys(true);
  if (base_) {
    BuildHitAreas(OpenHitMode());
    ShowImage(base_, true);
  }
}

void CMenuPanel::CloseChild() {
  if (child_) {
    CMenuPanel* child = child_;
    // Clearing child_ first means that the child's Close finds itself already unhooked and leaves
    // this panel's fields alone.
    child_ = nullptr;
    child->Close();
  }
  childItem_ = -1;
}

void CMenuPanel::Close() {
  if (!HasContent()) return;
  CloseChild();
  BindKeys(false);
  HitArea_RemoveOwner(this, -1);
  ShowImage(base_, false);
  for (MENUITEM& it : items_) ShowImage(it.object, false);
  // A panel closed on its own account has to unhook from its opener, which would otherwise treat
  // it as still open.
  if (parent_ && parent_->child_ == this) {
    parent_->child_ = nullptr;
    parent_->childItem_ = -1;
  }
  parent_ = nullptr;
  hovered_ = -1;
  open_ = false;
  if (P().openEdge == this) P().openEdge = nullptr;
}

void CMenuPanel::Dismiss() {
  if (!HasContent()) return;
  CloseChild();
  // An edge panel slides back but stays open, so its strip can bring it in again. A stop-mode
  // panel only loses its child, and the other modes close.
  if (mode_ == kMenuModeEdge) {
    if (hovered_ >= 0) SetItemUi(hovered_, kUiIdle);
    hovered_ = -1;
    Extend(0);
    if (P().openEdge == this) P().openEdge = nullptr;
  } else if (mode_ != kMenuModeStop) {
    Close();
  }
}

// Takes away keys, hit areas and any child but leaves open_ and the images alone, so resuming only
// has to rebuild the input.
void CMenuPanel::Suspend(bool on) {
  if (on) {
    if (!open_ || suspended_) return;
    CloseChild();
    BindKeys(false);
    HitArea_RemoveOwner(this, -1);
    suspended_ = true;
  } else {
    if (!suspended_) return;
    suspended_ = false;
    BindKeys(true);
    if (base_) BuildHitAreas(OpenHitMode());
  }
}

void CMenuPanel::SetItemEnabled(int32_t item, bool on) {
  if (!ValidItem(item)) return;
  // The key layer and the hit areas read enabled only when they are built, so a running panel is
  // suspended and resumed to apply the change. This also closes an open child.
  const bool running = open_ && !suspended_;
  if (running) Suspend(true);
  items_[item].enabled = on ? 1 : 0;
  if (running) Suspend(false);
}

void CMenuPanel::SetAutoHide(int32_t on) {
  if (mode_ != kMenuModeEdge || !HiddenEdge()) return;
  autoHide_ = on;
  if (extended_) Extend(0);
  if (open_ && !suspended_ && base_) BuildHitAreas(on ? 1 : 0);
}

void CMenuPanel::SetItemUi(int32_t item, int32_t state) {
  if (ValidItem(item)) items_[item].uiState = state;
}

// Opens the sub-panel of item as the child: only a sub-panel item, and never a panel already on
// this chain (itself or an opener), which would make the chain endless.
bool CMenuPanel::OpenChild(int32_t item) {
  if (!ValidItem(item) || items_[item].action != kMenuActionSubPanel) return false;
  CMenuPanel* sub = MenuPanels_Find(items_[item].value);
  if (!sub) return false;
  int depth = 0;
  for (const CMenuPanel* p = this; p && depth < kMaxDepth; p = p->parent_, ++depth)
    if (p == sub) return false;
  // The sub-panel may be open under another panel; closing it first clears that opener's child_.
  if (sub->open_) sub->Close();
  sub->Open(autoHide_, this);
  child_ = sub;
  childItem_ = item;
  // The close strip stays disabled while a child is open; the paths that end without a child
  // enable it again.
  HitArea_SetOwnerDisabled(this, kHitOwnerPanelCloseStrip, true);
  return true;
}

void CMenuPanel::Select(int32_t item) {
  // -2 means the first item that has an image, or none if there is none.
  if (item == -2) {
    item = -1;
    for (int32_t i = 0; i < kMenuItems && item < 0; ++i)
      if (items_[i].object) item = i;
  }
  if (item < -1 || item >= kMenuItems) item = -1;
  if (item == hovered_) return;
  if (hovered_ >= 0) SetItemUi(hovered_, items_[hovered_].toggled ? kUiLeaveOn : kUiLeave);
  if (item >= 0) SetItemUi(item, items_[item].toggled ? kUiHoverOn : kUiHover);
  // Moving to another item replaces the open child with that item's own sub-panel, if it has one.
  // Moving to no item leaves the child open.
  if (child_ && item >= 0 && item != childItem_) {
    CloseChild();
    if (!OpenChild(item)) HitArea_SetOwnerDisabled(this, kHitOwnerPanelCloseStrip, false);
  }
  hovered_ = item;
}

// A sliding panel reports no selection, so KeyLayers_DecideActive passes over it until it stands
// still.
bool CMenuPanel::HasSelection() const { return slideFrames_ == 0 && hovered_ >= 0; }

bool CMenuPanel::ChainHasSelection() const {
  int depth = 0;
  for (const CMenuPanel* p = this; p && depth < kMaxDepth; p = p->child_, ++depth)
    if (p->HasSelection()) return true;
  return false;
}

// Follows the openers up to the one without a parent. A stop-mode panel on the way, or a chain of
// kMaxDepth panels without an end, gives null.
CMenuPanel* CMenuPanel::FindRoot() {
  CMenuPanel* p = this;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (p->mode_ == kMenuModeStop) return nullptr;
    if (!p->parent_) return p;
    p = p->parent_;
  }
  return nullptr;
}

int32_t CMenuPanel::ToggleItem(int32_t item) {
  if (!ValidItem(item)) return -1;
  MENUITEM& it = items_[item];
  if (it.toggled) {
    it.toggled = 0;
    it.uiState = kUiUncheck;
    return it.offValue;
  }
  it.toggled = 1;
  it.uiState = kUiCheck;
  return it.value;
}

void CMenuPanel::FinishSlide() {
  while (slideFrames_ > 0) StepSlide();
}

int32_t CMenuPanel::Decide(int32_t item) {
  if (!HasContent()) return -1;
  if (item == -1) {
    // Deciding no item closes a pop-up, while an edge panel slides back. -2 tells the caller that
    // something changed; an edge panel with nothing to take back answers -1.
    if (mode_ == 1 || mode_ == 2) {
      Close();
      return -2;
    }
    if (mode_ == kMenuModeStop) return -1;
    if (mode_ != kMenuModeEdge) return -1;
    if (hovered_ >= 0) SetItemUi(hovered_, kUiIdle);
    hovered_ = -1;
    if (extended_ || child_) {
      Extend(0);
      CloseChild();
      return -2;
    }
    return -1;
  }
  if (item == -2) item = hovered_;
  if (!ValidItem(item)) return -1;
  if (item != hovered_) {
    if (hovered_ >= 0) SetItemUi(hovered_, kUiIdle);
    hovered_ = item;
  }
  // Completes a running slide at once, so the action starts with the images and rectangles in
  // their final places.
  FinishSlide();
  MENUITEM& it = items_[item];
  switch (it.action) {
    case kMenuActionPlain:
      it.uiState = kUiPress;
      return it.value;
    case kMenuActionToggle:
      // With bit 0 of exclusive_ set, switching an item on first switches off another that is on.
      // If item 1 is on and item 3 is decided, item 1 gets the uncheck look, its off value is
      // dropped and item 3's value is returned.
      if (!it.toggled && (exclusive_ & 1)) {
        for (int32_t i = 0; i < kMenuItems; ++i) {
          if (i != item && items_[i].action == kMenuActionToggle && items_[i].toggled) {
            ToggleItem(i);
            break;
          }
        }
      }
      return ToggleItem(item);
    case kMenuActionSubPanel: {
      if (!child_) {
        // Extend closes any child, so it has to come before OpenChild.
        Extend(1);
        if (OpenChild(item)) it.uiState = kUiPress;
      } else if (childItem_ == item) {
        CloseChild();
        HitArea_SetOwnerDisabled(this, kHitOwnerPanelCloseStrip, false);
        it.uiState = kUiHover;
      } else {
        CloseChild();
        if (!OpenChild(item)) HitArea_SetOwnerDisabled(this, kHitOwnerPanelCloseStrip, false);
      }
      if (mode_ == kMenuModeEdge && P().openEdge != this) {
        CMenuPanel* previous = P().openEdge;
        // Set before the previous panel is dismissed: Dismiss clears openEdge only when it still
        // names the panel being dismissed, so this entry survives.
        P().openEdge = this;
        if (previous) previous->Dismiss();
      }
      return -2;
    }
    case kMenuActionClose:
      if (hovered_ >= 0) SetItemUi(hovered_, kUiIdle);
      hovered_ = -1;
      // The panel does not close itself here. For a key, DecideWidget dismisses the root when the
      // value is 0 or more.
      return it.value;
    default:
      return 0;
  }
}

void CMenuPanel::Extend(int32_t on) {
  if (!HasContent()) return;
  CloseChild();
  int32_t w = 0, h = 0;
  CDisplayObject::GetSize(base_, &w, &h);
  if (on) {
    // Only an auto-hiding edge panel that is still out of sight slides in; any other is left where
    // it is.
    if (mode_ != kMenuModeEdge || extended_ || !HiddenEdge() || !autoHide_ || !base_) return;
    switch (EdgeSide()) {
      case kMenuEdgeTop: StartSlide(0, h); break;
      case kMenuEdgeBottom: StartSlide(0, -h); break;
      case kMenuEdgeLeft: StartSlide(w, 0); break;
      case kMenuEdgeRight: StartSlide(-w, 0); break;
      default: return;
    }
    // Set when the slide starts, not when it ends, so that a panel can be taken back in mid-slide.
    extended_ = true;
    return;
  }
  if (!extended_) return;
  // Back at once by what the slide has moved so far.
  if (slideFrames_ > 0) {
    slideFrames_ = 0;
    --P().sliding;
  }
  if (mode_ == kMenuModeEdge) MoveBy(-movedX_, -movedY_);
  movedX_ = movedY_ = 0;
  extended_ = false;
  // With auto-hide on this leaves just the open strip; without it BuildHitAreas turns the mode
  // into 0.
  if (open_ && !suspended_) BuildHitAreas(1);
}

void CMenuPanel::StartSlide(int32_t dx, int32_t dy) {
  // Restarting a running slide must not count the panel twice.
  if (slideFrames_ == 0) ++P().sliding;
  slideFrames_ = kMenuSlideFrames;
  slideDx_ = dx;
  slideDy_ = dy;
  movedX_ = movedY_ = 0;
  // The extra 1 makes up for the rounded-down division. If there were ten frames, a distance of 95
  // would give steps of 10: nine make 90 and the last covers 5.
  slideStep_ = std::abs(dx != 0 ? dx : dy) / kMenuSlideFrames + 1;
}

void CMenuPanel::StepSlide() {
  if (slideFrames_ <= 0) return;
  --slideFrames_;
  if (slideFrames_ > 0) {
    const int32_t sx = slideDx_ > 0 ? slideStep_ : (slideDx_ < 0 ? -slideStep_ : 0);
    const int32_t sy = slideDy_ > 0 ? slideStep_ : (slideDy_ < 0 ? -slideStep_ : 0);
    MoveBy(sx, sy);
    movedX_ += sx;
    movedY_ += sy;
    return;
  }
  // The last step moves by exactly what is left, so the total equals the asked distance whatever
  // the step size; after an overshoot it goes back.
  const int32_t rx = slideDx_ - movedX_, ry = slideDy_ - movedY_;
  MoveBy(rx, ry);
  movedX_ = slideDx_;
  movedY_ = slideDy_;
  --P().sliding;
  // The items' rectangles have moved, so the areas are built anew and the close strip is added.
  if (open_ && !suspended_) BuildHitAreas(2);
}

void CMenuPanel::MoveBy(int32_t dx, int32_t dy) { MoveByOnce(dx, dy, 0); }

void CMenuPanel::MoveByOnce(int32_t dx, int32_t dy, int depth) {
  if (depth >= kMaxDepth) return;
  MoveImage(base_, dx, dy);
  for (MENUITEM& it : items_) {
    if (!it.object) continue;
    MoveImage(it.object, dx, dy);
    it.rect[0] = Plus(it.rect[0], dx);
    it.rect[1] = Plus(it.rect[1], dy);
    it.rect[2] = Plus(it.rect[2], dx);
    it.rect[3] = Plus(it.rect[3], dy);
    if (it.action == kMenuActionSubPanel) {
      CMenuPanel* sub = MenuPanels_Find(it.value);
      // Sub-panels travel with the item that opens them, whether open or not, so a pop-up stays
      // beside its item. The depth limit ends a loop of keys.
      if (sub && sub != this) sub->MoveByOnce(dx, dy, depth + 1);
    }
  }
}

void CMenuPanel::PlaceBeside(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Only pop-up modes are placed this way. For an item at (100, 0) with height 40, a pop-up on the
  // bottom side goes to (100, 40).
  if (mode_ != 1 && mode_ != 2) return;
  int32_t bw = 0, bh = 0;
  CDisplayObject::GetSize(base_, &bw, &bh);
  int32_t tx = x, ty = y;
  switch (EdgeSide()) {
    case kMenuEdgeTop: ty = Plus(y, -bh); break;
    case kMenuEdgeBottom: ty = Plus(y, h); break;
    case kMenuEdgeLeft: tx = Plus(x, -bw); break;
    case kMenuEdgeRight: tx = Plus(x, w); break;
    default: return;
  }
  // To that place, not by that much: a parent opened again finds its pop-up where it was.
  int32_t bx = 0, by = 0;
  BasePosition(&bx, &by);
  MoveBy(Plus(tx, -bx), Plus(ty, -by));
}

void CMenuPanel::BindKeys(bool on) {
  // Removing first keeps the panel at one layer, however often this runs.
  KeyLayers_RemoveWidget(this);
  keysBound_ = false;
  if (!on) return;
  // All panels use priority 0 and a new layer goes before its equals, so a child opened later
  // answers a shared key before its parent.
  CKeyLayer* layer = KeyLayers_Insert(0, -1);
  if (!layer) return;
  HitArea_SetOwnerOps(kHitOwnerMenuPanel, &kOps);
  layer->BindWidget(kHitOwnerMenuPanel, this);
  // A code maps to the item's index, which comes back as the argument of Decide. When two items
  // share a code, the higher index wins.
  for (int32_t i = 0; i < kMenuItems; ++i)
    if (items_[i].enabled && items_[i].keyCode != 0) layer->MapCode(items_[i].keyCode, i);
  keysBound_ = true;
}

void CMenuPanel::BuildHitAreas(int32_t mode) {
  // Building starts from nothing, so a repeated call replaces the areas instead of adding to them.
  HitArea_RemoveOwner(this, -1);
  HitArea_SetOwnerOps(kHitOwnerMenuPanel, &kOps);
  if (!autoHide_) mode = 0;
  // Bit 0 of an item's modeMask stands for auto-hide and bit 1 for no auto-hide; a mask of 3 keeps
  // it live in both.
  const int32_t mask = autoHide_ ? 1 : 2;
  if (mode == 0 || mode == 2) {
    CHitArea* area = NewArea(this, kHitPriorityMenuItems, kHitOwnerMenuPanel);
    for (int32_t i = 0; i < kMenuItems; ++i) {
      MENUITEM& it = items_[i];
      if (!it.object) continue;
      const bool live = it.enabled && (it.modeMask & mask);
      // The item images are shown or hidden here, even when the area could not be made.
      ShowImage(it.object, live);
      if (live && area) area->SetRect(IRECT{it.rect[0], it.rect[1], it.rect[2], it.rect[3]}, i);
    }
  }
  if (mode == 1 || mode == 2) {
    // The strip is the whole screen with one side replaced. For a top panel, an open strip of 10
    // covers y 0 to 10, and a close strip of 80 covers y 80 to 720.
    IRECT r{0, 0, kScreenWidth, kScreenHeight};
    const int32_t v = mode == 1 ? openStrip_ : closeStrip_;
    const bool open = mode == 1;
    switch (EdgeSide()) {
      case kMenuEdgeTop: (open ? r.bottom : r.top) = v; break;
      case kMenuEdgeBottom: (open ? r.top : r.bottom) = v; break;
      case kMenuEdgeLeft: (open ? r.right : r.left) = v; break;
      case kMenuEdgeRight: (open ? r.left : r.right) = v; break;
      default: return;
    }
    CHitArea* strip = NewArea(this, kHitPriorityPanelStrips, open ? kHitOwnerPanelOpenStrip : kHitOwnerPanelCloseStrip);
    if (strip) strip->SetRect(r, 0);
  }
}

void CMenuPanel::Draw() {
  if (!base_) return;
  // The base is drawn first so that the items lie over it.
  D3DRender_DrawObject(base_, true, true);
  for (MENUITEM& it : items_)
    if (it.object) D3DRender_DrawObject(it.object, true, true);
}

void CMenuPanel::ForgetPanel(const CMenuPanel* gone) {
  if (child_ == gone) {
    child_ = nullptr;
    childItem_ = -1;
  }
  if (parent_ == gone) parent_ = nullptr;
}

// ---- the list ----

CMenuPanel* MenuPanels_Create(int32_t key) {
  CMenuPanel* panel = new (std::nothrow) CMenuPanel(key);
  if (!panel) return nullptr;
  P().list.push_back(panel);
  return panel;
}

CMenuPanel* MenuPanels_Find(int32_t key) {
  // Keys are not checked for duplicates on creation; the panel made first is the one found.
  for (CMenuPanel* p : P().list)
    if (p->Key() == key) return p;
  return nullptr;
}

namespace {
void DestroyPanel(CMenuPanel* panel) {
  auto& list = P().list;
  // The panel must be in the list, as erasing the end position is undefined; both callers take it
  // from there.
  list.erase(std::find(list.begin(), list.end(), panel));
  delete panel;
  // The deleted pointer is only compared from here on, never followed. Other panels drop it from
  // their parent and child links.
  for (CMenuPanel* p : list) p->ForgetPanel(panel);
  if (P().openEdge == panel) P().openEdge = nullptr;
}
}  // namespace

void MenuPanels_Destroy(int32_t key) {
  if (CMenuPanel* panel = MenuPanels_Find(key)) DestroyPanel(panel);
}

void MenuPanels_DestroyAll() {
  while (!P().list.empty()) DestroyPanel(P().list.front());
  P().openEdge = nullptr;
  P().sliding = 0;
}

CMenuPanel* MenuPanels_OpenEdge() { return P().openEdge; }
int32_t MenuPanels_SlidingCount() { return P().sliding; }

void MenuPanels_DismissOpen() {
  CMenuPanel* edge = P().openEdge;
  // A highlighted item anywhere on the chain, including a sub-panel, keeps the edge panel out.
  if (edge && !edge->ChainHasSelection()) edge->Dismiss();
}

void MenuPanels_StepSlides() {
  if (P().sliding == 0) return;
  const std::vector<CMenuPanel*> list = P().list;
  for (CMenuPanel* p : list) p->StepSlide();
}

void MenuPanels_DrawAll() {
  for (CMenuPanel* p : P().list) p->Draw();
}

void MenuPanels_Init() {
  // The frame steps the slides and draws the panels last (graphics/gfx_clients.h).
  GfxClients.stepMenuPanels = MenuPanels_StepSlides;
  GfxClients.drawMenuPanels = MenuPanels_DrawAll;
  // This forgets the panels without deleting them; MenuPanels_DestroyAll is the call that frees
  // them.
  P().list.clear();
  P().openEdge = nullptr;
  P().sliding = 0;
}

void MenuPanels_SetAutoHide(int32_t on) {
  // The setting reaches hiding edge panels only, as the method ignores it for others.
  for (CMenuPanel* p : P().list) p->SetAutoHide(on);
}
