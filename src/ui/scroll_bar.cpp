/*
 * Runs a slider made of a bar image, a thumb image and optional button items. Setup copies a
 * description and builds the objects, and AddItem adds items after it, since Setup clears earlier
 * ones. The value is kept as an offset from the minimum, between 0 and the range, and the thumb
 * position is derived from it. The hit-area list calls back through a function table for hovering,
 * clicks and drags, while keys and the wheel have their own entry points. Input changes only the
 * value and the thumb; ApplyValue carries the value to the variable, object or volume it controls.
 */
#include "ui/scroll_bar.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/hit_area.h"
#include "core/util.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "platform/window_msg.h"
#include "vm/variables.h"
#include "sound/sound.h"
#include "core/bytes.h"
#include "storage/config.h"

namespace {

constexpr int32_t kBarLayer = 29;
constexpr int32_t kThumbLayer = 31;
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

// Orientations: the direction in which the value grows.
enum : int32_t { kDown = 0, kRight = 1, kUp = 2, kLeft = 3 };

CScrollBar* Bar(void* owner) { return static_cast<CScrollBar*>(owner); }

// Static storage keeps the table's address valid for the whole run, as EnsureHitArea passes it on.
// The void pointer in each call is the bar given to SetOwner.
const HITAREAOWNEROPS kOps = [] {
  HITAREAOWNEROPS o;
  o.hasSelection = [](void* b) { return Bar(b)->HasSelection(); };
  o.select = [](void* b, int32_t item) { Bar(b)->Select(item); };
  o.decide = [](void* b, int32_t item) { return Bar(b)->Decide(item); };
  o.id = [](void* b) { return Bar(b)->Id(); };
  o.index = [](void* b) { return Bar(b)->Hovered(); };
  o.beginDrag = [](void* b, int32_t x, int32_t y) { Bar(b)->BeginDrag(x, y); };
  o.endDrag = [](void* b) { Bar(b)->EndDrag(); };
  o.drag = [](void* b, int32_t x, int32_t y) { return Bar(b)->Drag(x, y); };
  o.jumpTo = [](void* b, int32_t x, int32_t y) { return Bar(b)->JumpTo(x, y); };
  return o;
}();

// A new object from an image name at a layer (hidden), or null.
CDisplayObject* MakeObject(const char* name, int32_t layer) {
  const uint32_t id = SceneList_CreateObjectAtLayerEx(name, -1, layer, 0, nullptr);
  CDisplayObject* obj = id ? SceneList_FindById(id) : nullptr;
  // Only the script's visibility bit is cleared, the same one ShowObject sets, so Show and Hide
  // can undo it.
  if (obj) CDisplayObject::SetVisibilityBits(obj, false, VIS_SCRIPT);
  return obj;
}

void ShowObject(CDisplayObject* obj, bool on) {
  if (obj) CDisplayObject::SetVisibilityBits(obj, on, VIS_SCRIPT);
}

void Place(CDisplayObject* obj, int32_t x, int32_t y) {
  if (obj) CDisplayObject::SetPosition(obj, static_cast<float>(x), static_cast<float>(y), false);
}

// Sums are formed in 64 bits and pinned here: 2000000000 + 2000000000 gives 2147483647 instead of
// wrapping to a negative coordinate.
int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The hit values are left, top, right and bottom offsets from the object's position: position 100,
// 50 with offsets 0, 0, 20, 300 gives 100, 50, 120, 350.
void Rect(int32_t out[4], int32_t x, int32_t y, const int32_t hit[4]) {
  out[0] = Held(static_cast<int64_t>(x) + hit[0]);
  out[1] = Held(static_cast<int64_t>(y) + hit[1]);
  out[2] = Held(static_cast<int64_t>(x) + hit[2]);
  out[3] = Held(static_cast<int64_t>(y) + hit[3]);
}

// a += d, held to the int32 range (the script may move a bar as far as it likes).
void Add(int32_t& a, int32_t d) { a = Held(static_cast<int64_t>(a) + d); }

void Shift(int32_t r[4], int32_t dx, int32_t dy) {
  Add(r[0], dx);
  Add(r[1], dy);
  Add(r[2], dx);
  Add(r[3], dy);
}

}  // namespace

CScrollBar::CScrollBar(int32_t id, int32_t depth) : id_(id), level_(depth) {}

CScrollBar::~CScrollBar() {
  // Must come before the hit area is removed, since ClearParts still clears the items of hit_.
  RemoveAll();
  HitArea_RemoveOwner(this, -1);
  hit_ = nullptr;
}

bool CScrollBar::Vertical() const { return desc_ && (desc_->orientation == kDown || desc_->orientation == kUp); }
bool CScrollBar::Reversed() const { return desc_ && (desc_->orientation == kUp || desc_->orientation == kLeft); }

// A maximum below the minimum gives a negative range. It is treated as 0, because std::clamp needs
// an upper bound that is not below the lower one.
int32_t CScrollBar::Clamp(int64_t v) const { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(range_, 0))); }

// The area is created at first need and kept across later setups. When it cannot be made, the bar
// is still drawn but has no hit items, and the next call tries again.
void CScrollBar::EnsureHitArea() {
  if (hit_) return;
  // The hit-area list reaches every bar through this table.
  HitArea_SetOwnerOps(kHitOwnerScrollBar, &kOps);
  hit_ = HitArea_Create(kHitPriorityScrollBar, level_);
  if (!hit_) return;
  hit_->SetOwner(kHitOwnerScrollBar, this);
  if (!hit_->SetDataType(kHitDataRects, nullptr)) {
    HitArea_RemoveOwner(this, -1);
    hit_ = nullptr;
    return;
  }
  // An area made while the bar is hidden must not answer the mouse until Show enables it.
  hit_->disabled = shown_ ? 0 : 1;
}

void CScrollBar::SetHitItem(const int32_t rect[4], int32_t item) {
  if (!hit_) return;
  const IRECT r{rect[0], rect[1], rect[2], rect[3]};
  const IRECT clip{clip_[0], clip_[1], clip_[2], clip_[3]};
  IRECT cut;
  // Only the part inside the clip rectangle reacts. With a clip of 0, 0, 1280, 720 a rectangle
  // 1200, 700, 1300, 800 becomes 1200, 700, 1280, 720. When nothing is left, or the area refuses
  // it, the item is cleared so that no old rectangle stays active.
  if (Util_IntersectRects(r, clip, &cut) && hit_->SetRect(cut, item)) return;
  hit_->ClearItem(item);
}

int32_t CScrollBar::Setup(const SCROLLBARDESC& desc) {
  if (!valid_) return 0;
  // This frees the previous description, so desc must not refer to the bar's own copy.
  ClearParts();
  desc_ = new (std::nothrow) SCROLLBARDESC(desc);
  if (!desc_) return 0;
  SCROLLBARDESC& d = *desc_;
  d.barObjectSlot = d.thumbObjectSlot = 0;
  // The names are used as C strings below, so a full buffer is cut to end in a zero.
  d.barImage[kScrollNameBytes - 1] = d.thumbImage[kScrollNameBytes - 1] = '\0';
  value_ = min_ = range_ = 0;
  // Without both image names the setup still succeeds, but the bar has no objects, no hit
  // rectangles and a range of 0.
  if (d.barImage[0] == '\0' || d.thumbImage[0] == '\0') return 1;

  // Each level takes a block of 40 layers: at level 1 the bar is created in layer 69 and the thumb
  // in 71.
  bar_ = MakeObject(d.barImage, level_ * 40 + kBarLayer);
  if (!bar_) {
    ClearParts();
    return 0;
  }
  if (d.flags & kScrollBarPlaced) {
    Place(bar_, d.barX, d.barY);
  } else {
    // Without a given place the image's own position is used and the whole image becomes the hit
    // rectangle.
    CDisplayObject::GetPositionInt(bar_, &d.barX, &d.barY);
    d.barHit[0] = d.barHit[1] = 0;
    CDisplayObject::GetSize(bar_, &d.barHit[2], &d.barHit[3]);
  }
  Rect(d.barRect, d.barX, d.barY, d.barHit);

  thumb_ = MakeObject(d.thumbImage, level_ * 40 + kThumbLayer);
  if (!thumb_) {
    ClearParts();
    return 0;
  }
  if (d.flags & kScrollThumbPlaced) {
    Place(thumb_, d.thumbX, d.thumbY);
  } else {
    int32_t tw = 0, th = 0;
    CDisplayObject::GetSize(thumb_, &tw, &th);
    const int64_t barW = d.barHit[2], barH = d.barHit[3], left = d.barHit[0], top = d.barHit[1];
    // The thumb is centred across the bar: a bar 40 wide at x 100 with a thumb 20 wide puts it at
    // 110.
    const int32_t centreX = Held((barW - left - tw) / 2 + d.barX);
    const int32_t centreY = Held((barH - top - th) / 2 + d.barY);
    // The thumb rests where the value is 0, which is the far edge for the reversed orientations: a
    // bar ending at y 350 with a thumb 20 high starts at 330.
    switch (d.orientation) {
      case kDown: d.thumbX = centreX; d.thumbY = d.barY; break;
      case kRight: d.thumbX = d.barX; d.thumbY = centreY; break;
      case kUp: d.thumbX = centreX; d.thumbY = Held(static_cast<int64_t>(d.barRect[3]) - th); break;
      default: d.thumbX = Held(static_cast<int64_t>(d.barRect[2]) - tw); d.thumbY = centreY; break;
    }
    Place(thumb_, d.thumbX, d.thumbY);
    d.thumbHit[0] = d.thumbHit[1] = 0;
    d.thumbHit[2] = tw;
    d.thumbHit[3] = th;
    // The distance the thumb can go, in pixels: a bar 300 high with a thumb 20 high leaves 280.
    // With a placed thumb the description supplies it.
    d.travel = Held(Vertical() ? barH - th - top : barW - tw - left);
  }
  Rect(d.thumbRect, d.thumbX, d.thumbY, d.thumbHit);
  // The description keeps the rest position for value 0, while these two follow the current one.
  thumbX_ = d.thumbX;
  thumbY_ = d.thumbY;

  // The range and the steps: given, or by the target kind.
  const bool steps = (d.flags & kScrollStepsGiven) != 0;
  // The range is written back to the description too, so Serialize stores what is in force. Steps
  // given by the caller are kept.
  auto defaults = [&](int32_t range, int32_t page, int32_t line) {
    min_ = 0;
    range_ = range;
    d.rangeLow = 0;
    d.rangeHigh = range;
    if (!steps) {
      d.pageStep = page;
      d.lineStep = line;
    }
  };
  if (d.flags & kScrollRangeGiven) {
    min_ = d.rangeLow;
    // Limits of 10 and 60 give a minimum of 10 and a range of 50.
    range_ = Held(static_cast<int64_t>(d.rangeHigh) - d.rangeLow);
  } else {
    switch (d.targetKind) {
      case kScrollTargetNone: defaults(255, 5, 1); break;
      case kScrollTargetScroll: {
        // A vertical scroll measures the height beyond the screen, the others the width; a
        // target smaller than the screen has nothing to scroll.
        CDisplayObject* target = SceneList_FindById(static_cast<uint32_t>(d.target));
        int32_t w = 0, h = 0;
        CDisplayObject::GetSize(target, &w, &h);
        // A target 2720 high on a downward bar has 2000 beyond the screen, which gives a page step
        // of 200 and a line step of 20. The steps are at least 1, so a small target does not end
        // up with steps of 0.
        const int32_t beyond = std::max(0, d.orientation == kDown ? h - kScreenHeight : w - kScreenWidth);
        defaults(beyond, std::max(beyond / 10, 1), std::max(beyond / 100, 1));
        // The target goes to 0 on the scrolled axis to agree with the starting value of 0; its
        // other coordinate is kept.
        if (target) {
          float x = 0, y = 0;
          CDisplayObject::GetPosition(target, &x, &y);
          if (d.orientation == kDown)
            y = 0;
          else
            x = 0;
          CDisplayObject::SetPosition(target, x, y, false);
        }
        break;
      }
      case kScrollTargetAlpha: defaults(255, 32, 1); break;
      case kScrollTargetBgm:
      case kScrollTargetVoice:
      case kScrollTargetSe:
      case kScrollTargetVoice2:
      case kScrollTargetSe2: defaults(10000, 2000, 100); break;
      default: break;  // a variable takes no default: its range must be given
    }
  }
  // Reached with zero steps when a given range skipped the defaults, or for a variable. Without
  // this, keys and wheel would leave the value where it is.
  if (!steps && d.lineStep == 0 && d.pageStep == 0) {
    d.lineStep = 1;
    d.pageStep = 5;
  }

  // A bar set up again while shown stays shown.
  ShowObject(bar_, shown_ != 0);
  ShowObject(thumb_, shown_ != 0);
  // Has to precede the two calls below, as SetHitItem does nothing without an area.
  EnsureHitArea();
  SetHitItem(d.barRect, kScrollTrackItem);
  SetHitItem(d.thumbRect, kScrollThumbItem);
  value_ = 0;
  return 1;
}

bool CScrollBar::SetRange(int32_t minimum, int32_t maximum) {
  if (!desc_) return false;
  min_ = minimum;
  // A maximum of 0 selects one unit per pixel: a travel of 280 gives a range of 280, whatever the
  // minimum.
  range_ = maximum == 0 ? desc_->travel : Held(static_cast<int64_t>(maximum) - minimum);
  desc_->rangeLow = minimum;
  desc_->rangeHigh = maximum;
  desc_->flags |= kScrollRangeGiven;
  // The offset is kept, not the absolute value, and cut to the new range: offset 80 becomes 50
  // when the range shrinks to 50.
  value_ = Clamp(value_);
  PlaceThumb();
  return true;
}

bool CScrollBar::SetSteps(int32_t line, int32_t page) {
  if (!desc_) return false;
  desc_->lineStep = line;
  desc_->pageStep = page;
  desc_->flags |= kScrollStepsGiven;
  return true;
}

bool CScrollBar::GetSteps(int32_t* line, int32_t* page) {
  // Default steps are not reported, and the outputs are then left unwritten.
  if (!desc_ || !(desc_->flags & kScrollStepsGiven)) return false;
  *line = desc_->lineStep;
  *page = desc_->pageStep;
  return true;
}

int32_t CScrollBar::AddItem(const SCROLLITEMDESC& desc) {
  if (!valid_) return 0;
  int32_t slot = 0;
  while (slot < kScrollItems && items_[slot]) ++slot;
  // The slot found is also the item's hit number, so a full table means no further item can be
  // told apart.
  if (slot == kScrollItems) return 0;
  ITEM* item = new (std::nothrow) ITEM{desc, nullptr};
  if (!item) return 0;
  SCROLLITEMDESC& d = item->desc;
  d.image[kScrollNameBytes - 1] = '\0';
  d.objectSlot = 0;
  if (d.flags & kScrollItemOwnLayer)
    item->object = SceneList_CreateObjectPtr(d.image, -1, 0, level_ * 40);
  else
    item->object = MakeObject(d.image, level_ * 40 + kBarLayer);
  if (!item->object) {
    delete item;
    return 0;
  }
  ShowObject(item->object, shown_ != 0);
  // A set flag of either sort makes the description supply the position and hit offsets, so an
  // item on its own layer has to bring them as well.
  if (d.flags != 0) {
    Place(item->object, d.x, d.y);
  } else {
    CDisplayObject::GetPositionInt(item->object, &d.x, &d.y);
    d.hit[0] = d.hit[1] = 0;
    CDisplayObject::GetSize(item->object, &d.hit[2], &d.hit[3]);
  }
  Rect(d.rect, d.x, d.y, d.hit);
  d.state = kScrollItemDisabled;
  // Stored only once its object exists, so a failed call leaves the slot free.
  items_[slot] = item;
  EnsureHitArea();
  SetHitItem(d.rect, slot);
  return 1;
}

// Takes effect for rectangles registered afterwards; those already in the hit area keep their old
// cut until they are set again.
void CScrollBar::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  clip_[0] = left;
  clip_[1] = top;
  clip_[2] = right;
  clip_[3] = bottom;
}

void CScrollBar::PlaceThumb() {
  if (!desc_) return;
  SCROLLBARDESC& d = *desc_;
  // A travel of 280 at value 50 of 100 gives 140: a downward thumb resting at 50 goes to 190, an
  // upward one resting at 330 also to 190. An empty range keeps the thumb at rest instead of
  // dividing by zero.
  const int64_t t = range_ >= 1 ? static_cast<int64_t>(d.travel) * value_ / range_ : 0;
  const int32_t along = Held((Vertical() ? d.thumbY : d.thumbX) + (Reversed() ? -t : t));
  MoveThumbTo(along);
}

// The thumb to a coordinate along the bar's axis; its hit rectangle follows.
void CScrollBar::MoveThumbTo(int32_t along) {
  SCROLLBARDESC& d = *desc_;
  if (Vertical()) {
    thumbX_ = d.thumbX;
    thumbY_ = along;
  } else {
    thumbX_ = along;
    thumbY_ = d.thumbY;
  }
  Place(thumb_, thumbX_, thumbY_);
  Rect(d.thumbRect, thumbX_, thumbY_, d.thumbHit);
  SetHitItem(d.thumbRect, kScrollThumbItem);
}

void CScrollBar::SetValue(int32_t value) {
  // The argument is absolute: with a minimum of 10, the value 35 is kept as offset 25. The target
  // is not written here.
  value_ = Clamp(static_cast<int64_t>(value) - min_);
  PlaceThumb();
}

int32_t CScrollBar::ApplyValue() {
  if (!desc_) return 1;
  const int32_t v = Result();
  const int32_t target = desc_->target;
  switch (desc_->targetKind) {
    case kScrollTargetVariable: {
      // The whole value, negatives included, into the variable the target word names.
      const uint32_t operand = static_cast<uint32_t>(target);
      const uint32_t source = Operand_Source(operand);
      // An operand from another source, such as a constant, is not written.
      if (source >= 1 && source <= 3)
        VarBanks_Set(static_cast<int32_t>(source), Operand_Value(operand), v);
      else if (source == kOperandResult)
        ResultRegister = v;
      break;
    }
    case kScrollTargetScroll: {
      // The target is looked up by id at each call, so one that has since gone is simply skipped.
      CDisplayObject* obj = SceneList_FindById(static_cast<uint32_t>(target));
      if (!obj) break;
      float x = 0, y = 0;
      CDisplayObject::GetPosition(obj, &x, &y);
      // The content moves against the value: 200 puts a vertical target at y -200. The other
      // coordinate is kept.
      if (desc_->orientation == kDown)
        y = -static_cast<float>(v);
      else
        x = -static_cast<float>(v);
      CDisplayObject::SetPosition(obj, x, y, false);
      break;
    }
    case kScrollTargetAlpha:
      if (CDisplayObject* obj = SceneList_FindById(static_cast<uint32_t>(target))) CDisplayObject::SetAlpha(obj, v, false);
      break;
    case kScrollTargetBgm:
      SysSettings.bgmVolume = v;
      Sound_SetBgmVolume(v);
      break;
    case kScrollTargetVoice:
      // The live voices take the setting when they next start.
      SysSettings.voiceVolume = v;
      break;
    case kScrollTargetSe:
      SysSettings.seVolume = v;
      Sound_SetGroupVolume(v, 0);
      break;
    case kScrollTargetVoice2:
      SysSettings.voiceVolume2 = v;
      break;
    case kScrollTargetSe2:
      SysSettings.seVolume2 = v;
      Sound_SetGroupVolume(v, 1);
      break;
    default:
      break;
  }
  return 1;
}

void CScrollBar::BeginDrag(int32_t x, int32_t y) {
  // A repeated start is ignored, so the pointer and thumb positions of the first press remain the
  // reference.
  if (dragging_) return;
  dragging_ = 1;
  dragStartX_ = x;
  dragStartY_ = y;
  dragThumbX_ = thumbX_;
  dragThumbY_ = thumbY_;
}

// The value and the thumb from a wanted thumb coordinate along the axis, pinned to the track.
void CScrollBar::SetFromAxis(int32_t along) {
  // The reverse of PlaceThumb, but the thumb stays at the pixel asked for. With a travel of 280
  // and a range of 10, 100 pixels give value 3 while the thumb remains at 100, where PlaceThumb
  // would put it at 84. Needs a description.
  SCROLLBARDESC& d = *desc_;
  const int32_t start = Vertical() ? d.thumbY : d.thumbX;
  int64_t moved = static_cast<int64_t>(along) - start;
  if (Reversed()) moved = -moved;
  if (d.travel < 1 || range_ < 1 || moved <= 0) {
    value_ = 0;
    moved = 0;
  } else if (moved >= d.travel) {
    value_ = range_;
    moved = d.travel;
  } else {
    value_ = Clamp(moved * range_ / d.travel);
  }
  MoveThumbTo(Held(start + (Reversed() ? -moved : moved)));
}

bool CScrollBar::Drag(int32_t x, int32_t y) {
  if (!dragging_ || !desc_) return false;
  // Measured from the start of the drag, not from the last move, so a pointer that overshoots the
  // end and comes back meets the thumb at the same point.
  const int64_t along = Vertical() ? static_cast<int64_t>(dragThumbY_) + y - dragStartY_
                                   : static_cast<int64_t>(dragThumbX_) + x - dragStartX_;
  SetFromAxis(Held(along));
  return true;
}

bool CScrollBar::EndDrag() {
  if (!dragging_) return false;
  dragging_ = 0;
  // The thumb snaps from the pointer's pixel to the place that belongs to the rounded value.
  SetValue(Result());
  return true;
}

bool CScrollBar::JumpTo(int32_t x, int32_t y) {
  if (!desc_) return false;
  const SCROLLBARDESC& d = *desc_;
  // The thumb's middle goes under the pointer: a click at y 200 with a hit height of 20 asks for
  // 190.
  const int64_t along = Vertical() ? static_cast<int64_t>(y) - (d.thumbHit[3] - d.thumbHit[1]) / 2
                                   : static_cast<int64_t>(x) - (d.thumbHit[2] - d.thumbHit[0]) / 2;
  SetFromAxis(Held(along));
  SetValue(Result());
  const IRECT r{d.thumbRect[0], d.thumbRect[1], d.thumbRect[2], d.thumbRect[3]};
  // Tells whether the thumb, after the jump, can still be reached inside the clip rectangle.
  return Util_IntersectRects(r, IRECT{clip_[0], clip_[1], clip_[2], clip_[3]}, nullptr);
}

int32_t CScrollBar::OnKey(int32_t key) {
  if (!desc_) return -1;
  const int32_t line = desc_->lineStep, page = desc_->pageStep;
  // Keys follow the screen, not the value: on an upward bar Page Up raises the value, because the
  // thumb then moves up. An arrow across the bar's axis changes nothing but still counts as
  // handled.
  const bool forward = !Reversed();  // orientations 0 and 1
  int64_t v = value_;
  switch (key) {
    case PLAT_VK_PRIOR: v += forward ? -page : page; break;
    case PLAT_VK_NEXT: v += forward ? page : -page; break;
    case PLAT_VK_END: v = forward ? range_ : 0; break;
    case PLAT_VK_HOME: v = forward ? 0 : range_; break;
    case PLAT_VK_LEFT:
      if (desc_->orientation == kRight) v -= line;
      if (desc_->orientation == kLeft) v += line;
      break;
    case PLAT_VK_UP:
      if (desc_->orientation == kDown) v -= line;
      if (desc_->orientation == kUp) v += line;
      break;
    case PLAT_VK_RIGHT:
      if (desc_->orientation == kRight) v += line;
      if (desc_->orientation == kLeft) v -= line;
      break;
    case PLAT_VK_DOWN:
      if (desc_->orientation == kDown) v += line;
      if (desc_->orientation == kUp) v -= line;
      break;
    default:
      return -1;
  }
  value_ = Clamp(v);
  PlaceThumb();
  return Result();
}

int32_t CScrollBar::OnWheel(uintptr_t wParam) {
  // The high word is the signed wheel distance, 120 to a notch: -120, toward the user, gives 1 and
  // 240 gives -2. Less than a full notch gives 0 and is dropped.
  const int32_t notches = static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16)) / -120;
  if (notches == 0 || !desc_) return 0;
  // One line per message, whatever the notches: toward the user moves forward.
  const bool forward = (notches > 0) != Reversed();
  // The step is widened before it is negated, so even INT32_MIN does not overflow.
  value_ = Clamp(static_cast<int64_t>(value_) + (forward ? desc_->lineStep : -static_cast<int64_t>(desc_->lineStep)));
  PlaceThumb();
  return Result();
}

void CScrollBar::OnAnmEventReached(uint32_t kind, int32_t item) {
  MarkAnimationStarted();
  SetItemState(item, kind == 2 ? 1 : 2, 0);
}

void CScrollBar::SetItemState(int32_t item, int32_t state, int32_t apply) {
  (void)apply;  // the look each state asks for comes with animations
  // Indexes outside the item table and empty slots are ignored, so Select can pass what it has
  // without testing.
  if (item >= 0 && item < kScrollItems && items_[item]) items_[item]->desc.state = state;
}

int32_t CScrollBar::ItemState(int32_t item) const {
  return item >= 0 && item < kScrollItems && items_[item] ? items_[item]->desc.state : -1;
}

void CScrollBar::Select(int32_t item) {
  if (!desc_) return;
  // -2 asks for a selection of some kind: the current one stays, and item 0 is taken when there is
  // none.
  if (item == -2) {
    if (hovered_ >= 0) return;
    item = 0;
  }
  if (item < -1 || item > kScrollTrackItem) item = -1;
  // Returning here also keeps a pressed item in its pressed state while the pointer rests on it.
  if (item == hovered_) return;
  if (hovered_ >= 0) SetItemState(hovered_, kScrollItemLeaving, 1);
  hovered_ = item;
  if (hovered_ >= 0) SetItemState(hovered_, kScrollItemHovered, 1);
}

int32_t CScrollBar::Decide(int32_t item) {
  if (!desc_) return -1;
  if (item != -2 && item != hovered_) Select(item);
  // The release that ends a drag is not also a click on an item.
  if (dragging_) {
    EndDrag();
    return -1;
  }
  if (hovered_ < 0 || hovered_ >= kScrollItems || !items_[hovered_]) return -1;
  ITEM& it = *items_[hovered_];
  it.desc.state = kScrollItemPressed;
  const int32_t line = desc_->lineStep, page = desc_->pageStep;
  int64_t v = value_;
  switch (it.desc.action) {
    // Leaves before the value is changed; closing is left to the caller, which gets the action
    // back. Other actions return 0, and -1 means no item was decided.
    case kScrollCloseAction: return kScrollCloseAction;
    case 1: v += line; break;
    case 2: v -= line; break;
    case 3: v += page; break;
    case 4: v -= page; break;
    // Action 5 goes to the top or left end and action 6 to the opposite one, whichever way the
    // value grows.
    case 5: v = Reversed() ? range_ : 0; break;
    case 6: v = Reversed() ? 0 : range_; break;
    default: break;
  }
  value_ = Clamp(v);
  PlaceThumb();
  return 0;
}

void CScrollBar::Show() {
  // A second call must not put the items back into their appearing state.
  if (shown_) return;
  ShowObject(bar_, true);
  ShowObject(thumb_, true);
  for (ITEM* it : items_) {
    if (!it) continue;
    ShowObject(it->object, true);
    it->desc.state = kScrollItemAppearing;
  }
  if (hit_) hit_->disabled = 0;
  shown_ = 1;
}

void CScrollBar::Hide() {
  ShowObject(bar_, false);
  ShowObject(thumb_, false);
  for (ITEM* it : items_)
    if (it) ShowObject(it->object, false);
  if (hit_) hit_->disabled = 1;
  // Dropped so that the next Select after showing again is seen as a change.
  hovered_ = -1;
  shown_ = 0;
}

bool CScrollBar::MoveBy(int32_t dx, int32_t dy) {
  if (!desc_) return false;
  SCROLLBARDESC& d = *desc_;
  Add(d.barX, dx);
  Add(d.barY, dy);
  // Rest, current and drag-start positions move together. If only the current one moved, the next
  // PlaceThumb or Drag would throw the thumb back to its old place.
  Add(d.thumbX, dx);
  Add(d.thumbY, dy);
  Add(thumbX_, dx);
  Add(thumbY_, dy);
  Add(dragThumbX_, dx);
  Add(dragThumbY_, dy);
  Shift(d.barRect, dx, dy);
  Shift(d.thumbRect, dx, dy);
  Place(bar_, d.barX, d.barY);
  Place(thumb_, thumbX_, thumbY_);
  // Registered again because the move can bring a rectangle into the clip rectangle or out of it.
  SetHitItem(d.barRect, kScrollTrackItem);
  SetHitItem(d.thumbRect, kScrollThumbItem);
  for (int32_t i = 0; i < kScrollItems; ++i) {
    ITEM* it = items_[i];
    if (!it) continue;
    Add(it->desc.x, dx);
    Add(it->desc.y, dy);
    Shift(it->desc.rect, dx, dy);
    Place(it->object, it->desc.x, it->desc.y);
    SetHitItem(it->desc.rect, i);
  }
  return true;
}

void CScrollBar::SetDepth(int32_t level) {
  level_ = std::max(level, 0);
  const int32_t layer = level_ * 40 + kBarLayer;
  if (bar_) CDisplayObject::SetLayer(bar_, layer);
  if (thumb_) CDisplayObject::SetLayer(thumb_, layer);
  for (ITEM* it : items_)
    if (it && it->object) CDisplayObject::SetLayer(it->object, layer);
  // The hit area has to follow the level, or it would go on filtering by the old one.
  if (hit_) hit_->levelFilter = level_;
}

bool CScrollBar::TakesKeys() { return desc_ && (desc_->flags & kScrollTakesKeys) != 0; }

uint32_t CScrollBar::Serialize(uint8_t* buffer) const {
  if (!desc_) return 0;
  uint32_t n = 0;
  for (const ITEM* it : items_) n += it ? 1 : 0;
  const uint32_t size = kScrollBlockBytes + kScrollItemBlockBytes * n;
  // A null buffer only asks for the size, so a caller can measure first and then pass a buffer of
  // that many bytes.
  if (!buffer) return size;
  uint8_t* p = buffer;
  Storage_PutLe32(p, n);
  p += 4;
  ScrollBarDesc_ToBytes(*desc_, p);
  p += kScrollBarDescBytes;
  for (int32_t i = 0; i < kScrollItems; ++i) {
    if (!items_[i]) continue;
    // The slot number goes with each item, so gaps in the table survive and hit numbers stay the
    // same.
    Storage_PutLeI32(p, i);
    ScrollItemDesc_ToBytes(items_[i]->desc, p + 4);
    p += kScrollItemBlockBytes;
  }
  Storage_PutLeI32(p, shown_);
  return size;
}

void CScrollBar::RemoveAll() {
  ClearParts();
  // Setup and AddItem refuse from here on; ClearParts alone leaves the bar ready for another
  // setup.
  valid_ = 0;
}

// The shown state, level, clip rectangle and hit area itself are kept, which lets Setup rebuild a
// visible bar in place.
void CScrollBar::ClearParts() {
  for (ITEM*& it : items_) {
    if (!it) continue;
    // The scene object goes first, as the item holds the pointer to it.
    if (it->object) SceneList_DeleteObject(it->object);
    delete it;
    it = nullptr;
  }
  if (thumb_) SceneList_DeleteObject(thumb_);
  if (bar_) SceneList_DeleteObject(bar_);
  thumb_ = bar_ = nullptr;
  delete desc_;
  desc_ = nullptr;
  if (hit_) {
    // Clears every hit number, the track and thumb included, so that no rectangle answers for a
    // part that is gone.
    for (int32_t i = 0; i < kHitItems; ++i) hit_->ClearItem(i);
  }
  hovered_ = -1;
  dragging_ = 0;
  value_ = min_ = range_ = 0;
}

CScrollBar* ScrollBars[kScrollBarSlots] = {};
