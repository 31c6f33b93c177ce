/*
 * Keeps the screen areas that react to the pointer in one list sorted by ascending priority and
 * turns mouse events into decisions. A move gives hover to the first widget area hit, then runs
 * the edge areas; a click or drag start asks the owner of a hovered area. Owners are reached
 * through a table of functions per kind, whose entries may be null. Since those functions may add
 * or free areas in the middle of a loop, Walk restarts after a removal, and callers copy what they
 * need from an area before calling out. Decisions made by moves wait in a queue for
 * HitArea_PopDecision.
 */
#include "core/hit_area.h"

#include <cstring>
#include <new>

#include "core/click_rect.h"

namespace {

HITAREAMASKS Masks;

// One entry of the first-in, first-out queue. The owner is only compared, never followed: it lets
// DropDecisionsOf find the entries of an owner whose areas are being removed.
struct DECISION {
  int32_t code;
  int32_t value;
  void* owner;
  DECISION* next;
};

struct HITLIST {
  CHitArea* head = nullptr;
  uint64_t removals = 0;  // areas unlinked so far: tells a walk that its next area may be gone
  bool dragging = false;
  DECISION* queueHead = nullptr;
  DECISION* queueTail = nullptr;
  const HITAREAOWNEROPS* ops[kHitOwnerKinds] = {};
};

HITLIST List;

const HITAREAOWNEROPS kNoOps = {};

// The table answering for an owner kind; panel strips belong to their panel.
const HITAREAOWNEROPS& Ops(int32_t kind) {
  if (kind == kHitOwnerPanelOpenStrip || kind == kHitOwnerPanelCloseStrip) kind = kHitOwnerMenuPanel;
  if (kind < 0 || kind >= kHitOwnerKinds || !List.ops[kind]) return kNoOps;
  return *List.ops[kind];
}

// Kinds whose widget is told about hover through Select.
bool SelectsHover(int32_t kind) {
  return (kind >= kHitOwnerChoiceList && kind <= kHitOwnerMenuPanel) || kind == kHitOwnerTouch ||
         kind == kHitOwnerMiniGame;
}

void OwnerSelect(const CHitArea* a, int32_t item) {
  const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
  if (ops.select) ops.select(a->owner, item);
}

int32_t OwnerDecide(const CHitArea* a, int32_t item) {
  const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
  return ops.decide ? ops.decide(a->owner, item) : -1;
}

int32_t OwnerIndex(const CHitArea* a) {
  const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
  return ops.index ? ops.index(a->owner) : -1;
}

// Ready for hover, decisions and drags: not disabled, not part of a drag.
bool Live(const CHitArea* a) { return !a->disabled && a->dragState == 0; }

// A rectangle wholly off the screen comes out inverted, not clamped to an edge: left -50 and right
// -10 become 0 and -10, which IsEmpty reports.
IRECT ClipToScreen(const IRECT& r) {
  IRECT c = r;
  if (c.left < 0) c.left = 0;
  if (c.top < 0) c.top = 0;
  if (c.right > kHitScreenWidth) c.right = kHitScreenWidth;
  if (c.bottom > kHitScreenHeight) c.bottom = kHitScreenHeight;
  return c;
}

bool IsEmpty(const IRECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Left and top are inside, right and bottom are not: a span of 10 to 20 holds 10 but not 20, and
// an all-zero entry holds no point.
bool Contains(const int32_t* r, int32_t x, int32_t y) { return r[0] <= x && x < r[2] && r[1] <= y && y < r[3]; }

void PutRect(int32_t* r, const IRECT& v) {
  r[0] = v.left;
  r[1] = v.top;
  r[2] = v.right;
  r[3] = v.bottom;
}

// Does not free the area. The count is what lets Walk notice that the pointer it would follow may
// be gone.
void Unlink(CHitArea* a) {
  ++List.removals;
  if (a->prev)
    a->prev->next = a->next;
  else
    List.head = a->next;
  if (a->next) a->next->prev = a->prev;
  a->prev = a->next = nullptr;
}

void FreeArea(CHitArea* a) {
  a->FreeData();
  delete a;
}

// Walks the links themselves, so removing the first entry needs no special case, and rebuilds the
// tail as the last entry kept, or null when none is left.
void DropDecisionsOf(void* owner) {
  DECISION** link = &List.queueHead;
  List.queueTail = nullptr;
  while (*link) {
    DECISION* d = *link;
    if (d->owner == owner) {
      *link = d->next;
      delete d;
    } else {
      List.queueTail = d;
      link = &d->next;
    }
  }
}

void MarkAll() {
  for (CHitArea* a = List.head; a; a = a->next) a->visitMark = 1;
}

// Visits every area present when the walk began, once each, in list order, until fn answers
// true. The owners' functions called on the way may add and remove areas (a panel closing its
// sub-panel, a click rectangle swapping its areas): after a removal the walk resumes from the
// head, skipping the areas already visited; areas added meanwhile are not visited.
template <typename Fn>
void Walk(Fn fn) {
  // The marks are shared by all walks, so fn must not start another: one that runs to its end
  // clears every mark, and the outer walk would visit nothing more.
  MarkAll();
  CHitArea* a = List.head;
  while (a) {
    if (!a->visitMark) {
      a = a->next;
      continue;
    }
    // Cleared before the call, because fn may free the area. With A, B and C in the list, a B that
    // removes itself sends the walk back to A, which is skipped as visited, and on to C.
    a->visitMark = 0;
    const uint64_t removals = List.removals;
    if (fn(a)) return;
    a = List.removals == removals ? a->next : List.head;
  }
}

}  // namespace

void HitArea_SetOwnerOps(int32_t kind, const HITAREAOWNEROPS* ops) {
  if (kind >= 0 && kind < kHitOwnerKinds) List.ops[kind] = ops;
}

void HitArea_SetMaskSource(const HITAREAMASKS& masks) { Masks = masks; }

const HITAREAOWNEROPS& HitArea_GetOwnerOps(int32_t kind) { return Ops(kind); }

// ---- nodes -----------------------------------------------------------------------------

void CHitArea::SetOwner(int32_t kind, void* newOwner) {
  ownerKind = kind;
  owner = newOwner;
}

// Relies on dataType still naming the kind of data held: masks go back to their source, tables
// were made as int32_t arrays. Calling it twice does nothing more.
void CHitArea::FreeData() {
  if (data) {
    if (dataType == kHitDataMask) {
      if (Masks.release) Masks.release(data);
    } else {
      delete[] static_cast<int32_t*>(data);
    }
  }
  data = nullptr;
  maskWidth = maskHeight = 0;
}

bool CHitArea::SetDataType(int32_t type, const char* imageName) {
  // Must come before the type changes, or the old data would be released the wrong way.
  FreeData();
  dataType = type;
  switch (type) {
    case kHitDataRects:
      data = new (std::nothrow) int32_t[4 * kHitItems]();
      break;
    case kHitDataMask: {
      const bool named = imageName && *imageName;
      // Without a name the source gets a size instead, width in the upper 16 bits and height in
      // the lower: 2 by 3 would be 2 * 65536 + 3 = 131075.
      const uint32_t emptySize = static_cast<uint32_t>(kHitScreenWidth) << 16 | kHitScreenHeight;
      int32_t w = 0, h = 0;
      uint8_t* mask = Masks.load ? Masks.load(named ? 0 : emptySize, named ? imageName : nullptr, &w, &h) : nullptr;
      if (mask && (w <= 0 || h <= 0)) {
        if (Masks.release) Masks.release(mask);
        mask = nullptr;
      }
      data = mask;
      if (mask) {
        maskWidth = w;
        maskHeight = h;
      }
      break;
    }
    case kHitDataOutside:
      data = new (std::nothrow) int32_t[4]();
      break;
    default:
      return false;
  }
  return data != nullptr;
}

bool CHitArea::SetRect(const IRECT& rect, int32_t item) {
  // Items are bytes of the mask and indices of the table: anything outside 0-255 is refused.
  if (item < 0 || item >= kHitItems || !data) return false;
  const IRECT c = ClipToScreen(rect);
  switch (dataType) {
    case kHitDataRects:
      // A refused rectangle leaves the item's earlier entry in place; ClearItem is what empties
      // it.
      if (IsEmpty(c)) return false;
      PutRect(static_cast<int32_t*>(data) + 4 * item, c);
      break;
    case kHitDataMask: {
      // The mask can be smaller than the screen, so the fill is cut to it: 80 to 150 on a mask 100
      // wide fills 20 columns from 80. Nothing left to fill still returns true.
      IRECT m = c;
      if (m.right > maskWidth) m.right = maskWidth;
      if (m.bottom > maskHeight) m.bottom = maskHeight;
      if (!IsEmpty(m) && Masks.fillRect)
        Masks.fillRect(static_cast<uint8_t*>(data), m.left, m.top, m.right - m.left, m.bottom - m.top,
                                  static_cast<uint8_t>(item));
      break;
    }
    case kHitDataOutside:
      if (IsEmpty(c)) return false;
      PutRect(static_cast<int32_t*>(data), c);
      break;
    default:
      return false;
  }
  changed = 1;
  return true;
}

void CHitArea::ClearItem(int32_t item) {
  if (!data) return;
  switch (dataType) {
    case kHitDataRects:
      if (item >= 0 && item < kHitItems) std::memset(static_cast<int32_t*>(data) + 4 * item, 0, 16);
      break;
    case kHitDataMask: {
      if (item < 0 || item >= kHitItems) return;
      uint8_t* p = static_cast<uint8_t*>(data);
      const size_t n = static_cast<size_t>(maskWidth) * static_cast<size_t>(maskHeight);
      for (size_t i = 0; i < n; ++i)
        if (p[i] == item) p[i] = kHitMaskNoItem;
      break;
    }
    case kHitDataOutside:
      // With an empty rectangle every point is outside, so the area hits everywhere after this.
      std::memset(data, 0, 16);
      break;
    default:
      break;
  }
}

// Gives the item at the point or -1. A negative level filter accepts every level; where table
// rectangles overlap, the lowest item wins.
int32_t CHitArea::HitTest(int32_t x, int32_t y, int32_t level) const {
  if (disabled) return -1;
  if (levelFilter >= 0 && levelFilter != level) return -1;
  if (!data) return -1;
  switch (dataType) {
    case kHitDataRects: {
      const int32_t* r = static_cast<const int32_t*>(data);
      for (int32_t i = 0; i < kHitItems; ++i)
        if (Contains(r + 4 * i, x, y)) return i;
      return -1;
    }
    case kHitDataMask: {
      if (x < 0 || y < 0 || x >= kHitScreenWidth || y >= kHitScreenHeight || x >= maskWidth || y >= maskHeight)
        return -1;
      const uint8_t b = static_cast<const uint8_t*>(data)[static_cast<size_t>(y) * maskWidth + x];
      return b < kHitMaskNoItem ? b : -1;
    }
    case kHitDataOutside:
      return Contains(static_cast<const int32_t*>(data), x, y) ? -1 : 0;
    default:
      return -1;
  }
}

// An area without an owner keeps its own flag; for kinds that select, the owner is asked each
// time, so areas sharing an owner and such a kind share the answer.
bool CHitArea::HasHover() const {
  if (!owner) return plainHover != 0;
  if (!SelectsHover(ownerKind)) return false;
  const HITAREAOWNEROPS& ops = Ops(ownerKind);
  return ops.hasSelection && ops.hasSelection(owner);
}

// Item numbers start at 0, so select can tell these two apart: -2 is hover without a particular
// item, -1 takes it away.
void CHitArea::SetHover(bool on) {
  if (ownerKind == kHitOwnerPlain)
    plainHover = on ? 1 : 0;
  else if (SelectsHover(ownerKind))
    OwnerSelect(this, on ? -2 : -1);
}

void CHitArea::ClearHover() {
  if (ownerKind == kHitOwnerButtonGroup) {
    const HITAREAOWNEROPS& ops = Ops(ownerKind);
    if (ops.dropPressEffect) ops.dropPressEffect(owner);
  }
  SetHover(false);
}

bool CHitArea::IsDraggable() const {
  if (ownerKind == kHitOwnerTouch) return true;
  return ownerKind == kHitOwnerScrollBar && OwnerIndex(this) == kScrollThumbItem;
}

// ---- the list --------------------------------------------------------------------------

CHitArea* HitArea_Create(int32_t priority, int32_t levelFilter) {
  CHitArea* a = new (std::nothrow) CHitArea{};
  if (!a) return nullptr;
  a->priority = priority;
  a->levelFilter = levelFilter;
  a->dataType = -1;
  CHitArea* before = nullptr;  // the last area of lower priority
  // Stopping at the first equal priority puts a new area ahead of its equals: 17 added to 5, 17,
  // 17 goes right after the 5 and is tested before the older ones.
  for (CHitArea* p = List.head; p && p->priority < priority; p = p->next) before = p;
  a->prev = before;
  a->next = before ? before->next : List.head;
  if (a->next) a->next->prev = a;
  if (before)
    before->next = a;
  else
    List.head = a;
  return a;
}

CHitArea* HitArea_First() { return List.head; }

void HitArea_SetOwnerDisabled(void* owner, int32_t kind, bool disabled) {
  for (CHitArea* a = List.head; a; a = a->next)
    if (a->owner == owner && (kind == -1 || a->ownerKind == kind)) a->disabled = disabled ? 1 : 0;
}

// A negative priority removes the areas of every priority. The queued decisions go in either case,
// even if just one priority was asked for.
void HitArea_RemoveOwner(void* owner, int32_t priority) {
  CHitArea* a = List.head;
  while (a) {
    CHitArea* next = a->next;
    if (a->owner == owner && (priority < 0 || a->priority == priority)) {
      Unlink(a);
      FreeArea(a);
    }
    a = next;
  }
  DropDecisionsOf(owner);
}

void HitArea_ClearAllHover() {
  Walk([](CHitArea* a) {
    if (a->HasHover()) a->SetHover(false);
    return false;
  });
}

// Narrower than HitArea_ClearAllHover: it passes over disabled areas, areas in a drag and edge
// kinds, but also drops a button group's press effect.
void HitArea_ClearWidgetHover() {
  Walk([](CHitArea* a) {
    if (Live(a) && a->ownerKind < kHitFirstEdgeKind && a->HasHover()) a->ClearHover();
    return false;
  });
}

CHitArea* HitArea_FindAt(int32_t x, int32_t y, int32_t level) {
  for (CHitArea* a = List.head; a; a = a->next)
    if (Live(a) && a->ownerKind < kHitFirstEdgeKind && a->HitTest(x, y, level) >= 0) return a;
  return nullptr;
}

// Marks one area as dragged (1) and the others as held off (2), so Live fails for them until
// HitArea_EndDrag. The argument is only compared with the list's entries: one that is not among
// them leaves every area held off.
void HitArea_BeginDrag(CHitArea* area, int32_t x, int32_t y) {
  Walk([&](CHitArea* a) {
    // The state is set first: a removal during the owner's call must not leave it unset.
    if (a == area) {
      a->dragState = 1;
      if (a->ownerKind == kHitOwnerScrollBar) {
        const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
        if (ops.beginDrag) ops.beginDrag(a->owner, x, y);
      }
      a->SetHover(true);
    } else {
      a->dragState = 2;
      a->SetHover(false);
    }
    return false;
  });
  List.dragging = true;
}

void HitArea_EndDrag() {
  Walk([](CHitArea* a) {
    const bool dragged = a->dragState == 1;
    a->dragState = 0;
    if (dragged && a->ownerKind == kHitOwnerScrollBar) {
      const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
      if (ops.endDrag) ops.endDrag(a->owner);
    }
    return false;
  });
  List.dragging = false;
}

bool HitArea_IsDragging() { return List.dragging; }

bool HitArea_QueueDecision(void* owner, int32_t code, int32_t value) {
  DECISION* d = new (std::nothrow) DECISION{code, value, owner, nullptr};
  if (!d) return false;
  if (List.queueTail)
    List.queueTail->next = d;
  else
    List.queueHead = d;
  List.queueTail = d;
  return true;
}

int32_t HitArea_PopDecision(int32_t* value) {
  DECISION* d = List.queueHead;
  if (!d) return kHitDecideNone;
  List.queueHead = d->next;
  // A tail left behind would make the next entry link itself to freed memory.
  if (!List.queueHead) List.queueTail = nullptr;
  const int32_t code = d->code;
  if (value) *value = d->value;
  delete d;
  return code;
}

// ---- decisions -------------------------------------------------------------------------

int32_t HitArea_DecideClick(int32_t values[4]) {
  // The slots hold the owner's id, its index, the answer of decide and the mode target, in that
  // order; those a kind does not fill stay 0.
  values[0] = values[1] = values[2] = values[3] = 0;
  CHitArea* hovered = nullptr;
  for (CHitArea* a = List.head; a && !hovered; a = a->next)
    if (Live(a) && a->HasHover()) hovered = a;
  if (hovered) {
    // The widget's answers may change the list: nothing of the area is read after them.
    const int32_t kind = hovered->ownerKind;
    void* owner = hovered->owner;
    const HITAREAOWNEROPS& ops = Ops(kind);
    switch (kind) {
      case kHitOwnerChoiceList:
      case kHitOwnerTextList:
        // The index is read first, since decide may change the widget.
        values[1] = ops.index ? ops.index(owner) : -1;
        values[2] = ops.decide ? ops.decide(owner, -2) : -1;
        return kind == kHitOwnerChoiceList ? kHitDecideChoice : kHitDecideTextList;
      case kHitOwnerButtonGroup:
      case kHitOwnerScrollBar:
      case kHitOwnerMenuPanel:
        values[0] = ops.id ? ops.id(owner) : 0;
        values[1] = ops.index ? ops.index(owner) : -1;
        values[2] = ops.decide ? ops.decide(owner, -2) : -1;
        if (kind == kHitOwnerButtonGroup) {
          values[3] = ops.modeTarget ? ops.modeTarget(owner, values[1]) : 0;
          return kHitDecideButton;
        }
        if (kind == kHitOwnerScrollBar) return kHitDecideScrollBar;
        // A negative answer means the panel used the click itself; only an answer of 0 or more
        // reaches dismissRoot and is reported as an item.
        if (values[2] < 0) return kHitDecidePanelTook;
        if (ops.dismissRoot) ops.dismissRoot(owner);
        return kHitDecidePanelItem;
      case kHitOwnerPlain: return kHitDecidePlain;
      case kHitOwnerTouch: return kHitDecideTouch;
      case kHitOwnerMiniGame: return kHitDecideMiniGame;
      default: break;  // a hovered area of another kind decides nothing
    }
    return kHitDecideNone;
  }
  // A click beside every panel: each panel may close or retract, changing the list.
  int32_t result = kHitDecideNone;
  Walk([&](CHitArea* a) {
    // Here -1 tells the panel that the click was beside it, and -2 is its answer for having used
    // it. The walk goes on, so the other panels are asked too.
    if (a->ownerKind == kHitOwnerMenuPanel && OwnerDecide(a, -1) == -2) result = kHitDecidePanelTook;
    return false;
  });
  return result;
}

int32_t HitArea_DecideDragStart(int32_t x, int32_t y, int32_t level, int32_t values[4]) {
  values[0] = values[1] = values[2] = values[3] = 0;
  int32_t code = kHitDecideNone;
  Walk([&](CHitArea* a) {
    if (!Live(a) || !a->HasHover()) return false;
    switch (a->ownerKind) {
      case kHitOwnerScrollBar: {
        if (a->HitTest(x, y, level) != kScrollTrackItem) return false;
        void* owner = a->owner;
        const HITAREAOWNEROPS& ops = Ops(kHitOwnerScrollBar);
        if (!ops.jumpTo || !ops.jumpTo(owner, x, y)) return false;
        values[0] = ops.id ? ops.id(owner) : 0;
        values[1] = ops.index ? ops.index(owner) : -1;
        code = kHitDecideScrollDrag;
        return true;
      }
      case kHitOwnerTouch: code = kHitDecideTouchDrag; return true;
      case kHitOwnerMiniGame: code = kHitDecideMiniGameDrag; return true;
      default: return false;
    }
  });
  return code;
}

bool HitArea_OnMouseMove(int32_t x, int32_t y, int32_t level) {
  bool queued = false;
  if (List.dragging) {
    Walk([&](CHitArea* a) {
      if (a->dragState != 1) return false;
      // Copied because the owner's functions may free the area.
      void* owner = a->owner;
      switch (a->ownerKind) {
        case kHitOwnerScrollBar: {
          const HITAREAOWNEROPS& ops = Ops(kHitOwnerScrollBar);
          if (ops.drag && ops.drag(owner, x, y))
            queued |= HitArea_QueueDecision(owner, kHitDecideScrollDrag, ops.id ? ops.id(owner) : 0);
          break;
        }
        case kHitOwnerTouch:
          queued |= HitArea_QueueDecision(owner, kHitDecideTouchDrag, a->HitTest(x, y, 0));
          break;
        case kHitOwnerMiniGame:
          queued |= HitArea_QueueDecision(owner, kHitDecideMiniGameDrag, a->HitTest(x, y, 0));
          break;
        default:
          break;
      }
      return false;
    });
    return queued;
  }

  // Hover: the first widget area under the pointer takes it; the ones before it lose theirs.
  Walk([&](CHitArea* a) {
    if (!Live(a) || a->ownerKind >= kHitFirstEdgeKind) return false;
    const int32_t item = a->HitTest(x, y, level);
    if (item < 0) {
      if (a->HasHover()) a->SetHover(false);
      return false;
    }
    // Copied because taking hover from other widgets may free this area.
    const int32_t kind = a->ownerKind;
    void* owner = a->owner;
    // Areas after this one are not walked, so their hover is taken here. While the area already
    // has hover this is skipped, but select below still runs, so a move within a widget can change
    // its item.
    if (!a->HasHover()) {
      const uint64_t removals = List.removals;
      for (CHitArea* o = List.head; o; o = o->next) {
        if (o != a && o->HasHover()) o->SetHover(false);
        if (List.removals != removals) break;  // the list changed under the loop
      }
    }
    // The board only learns that it has the focus, not where.
    if (SelectsHover(kind)) {
      const HITAREAOWNEROPS& ops = Ops(kind);
      if (ops.select) ops.select(owner, kind == kHitOwnerMiniGame ? 0 : item);
    }
    return true;
  });

  // Edges the pointer reached. An action replaces areas (a click rectangle swaps its enter
  // area for its leave area); areas made meanwhile are not visited, so one move changes each
  // area at most once.
  Walk([&](CHitArea* a) {
    if (!Live(a) || a->ownerKind < kHitFirstEdgeKind || a->HitTest(x, y, level) < 0) return false;
    switch (a->ownerKind) {
      case kHitOwnerPanelOpenStrip:
      case kHitOwnerPanelCloseStrip: {
        const HITAREAOWNEROPS& ops = Ops(a->ownerKind);
        if (ops.extend) ops.extend(a->owner, a->ownerKind == kHitOwnerPanelOpenStrip ? 1 : 0);
        break;
      }
      case kHitOwnerClickRectEnter: {
        CClickRect* r = static_cast<CClickRect*>(a->owner);
        const int32_t offset = r->ActivateOutside();  // frees a
        // Queued after the swap, because ActivateOutside drops the decisions queued for its owner.
        // Entering a span of 100 to 200 at x 150 queues the enter offset; the new leave area is
        // not tested until the next move, where x 250 queues the leave offset.
        queued |= HitArea_QueueDecision(r, kHitDecideClickRect, offset);
        break;
      }
      case kHitOwnerClickRectLeave: {
        CClickRect* r = static_cast<CClickRect*>(a->owner);
        const int32_t offset = r->Activate();  // frees a
        queued |= HitArea_QueueDecision(r, kHitDecideClickRect, offset);
        break;
      }
      default:
        break;
    }
    return false;
  });
  return queued;
}

// Forgets areas and decisions without freeing them; the owner tables, the mask source and the
// removal count stay.
void HitArea_ResetList() {
  List.head = nullptr;
  List.dragging = false;
  List.queueHead = List.queueTail = nullptr;
}

void HitArea_FreeAll() {
  while (List.queueHead) {
    DECISION* d = List.queueHead;
    List.queueHead = d->next;
    delete d;
  }
  List.queueTail = nullptr;
  while (List.head) {
    CHitArea* a = List.head;
    Unlink(a);
    FreeArea(a);
  }
  List.dragging = false;
}
