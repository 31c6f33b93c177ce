/*
 * Keeps a doubly linked list of rectangles in which each one is a two-state switch: Activate arms
 * the area that waits for the pointer to come in, ActivateOutside the one that waits for it to go
 * out, and both first remove whatever was armed. HitArea_OnMouseMove calls them when the armed
 * area is hit and queues the offset they return. Adding, changing or moving a rectangle arms it
 * for entering again. The hit areas hold a bare pointer to their rectangle, so Deactivate must
 * come before delete.
 */
#include "core/click_rect.h"

#include <new>

#include "core/hit_area.h"
#include "core/bytes.h"

namespace {
CClickRect* Head = nullptr;
CClickRect* Tail = nullptr;

// Where a rectangle with nothing visible waits: no pointer reaches it.
constexpr IRECT kNowhere{-10000, -10000, -9999, -9999};

void Unlink(CClickRect* r) {
  if (r->prev)
    r->prev->next = r->next;
  else
    Head = r->next;
  if (r->next)
    r->next->prev = r->prev;
  else
    Tail = r->prev;
  r->prev = r->next = nullptr;
}
}  // namespace

IRECT CClickRect::Visible() const {
  IRECT v;
  return Util_IntersectRects(rect, clip, &v) ? v : kNowhere;
}

int32_t CClickRect::Activate() {
  const IRECT v = Visible();
  // Removing the owner's areas also drops its queued decisions, so a caller that wants the
  // returned offset queued has to queue it afterwards.
  HitArea_RemoveOwner(this, -1);
  if (CHitArea* a = HitArea_Create(kHitPriorityClickRectEnter, level)) {
    a->SetOwner(kHitOwnerClickRectEnter, this);
    if (a->SetDataType(kHitDataRects, nullptr)) a->SetRect(v, 0);
  }
  return leaveOffset;
}

int32_t CClickRect::ActivateOutside() {
  const IRECT v = Visible();
  HitArea_RemoveOwner(this, -1);
  if (CHitArea* a = HitArea_Create(kHitPriorityClickRectLeave, level)) {
    a->SetOwner(kHitOwnerClickRectLeave, this);
    // A rectangle with nothing visible is refused by SetRect, which leaves the fresh table at
    // zeros: an enter area then never hits, while this one counts every point as outside.
    if (a->SetDataType(kHitDataOutside, nullptr)) a->SetRect(v, 0);
  }
  return enterOffset;
}

void CClickRect::Deactivate() { HitArea_RemoveOwner(this, -1); }

void CClickRect::Set(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t enter, int32_t leave) {
  rect = IRECT{left, top, right, bottom};
  enterOffset = enter;
  leaveOffset = leave;
  Activate();
}

void CClickRect::MoveBy(int32_t dx, int32_t dy) {
  rect.left += dx;
  rect.top += dy;
  rect.right += dx;
  rect.bottom += dy;
  Activate();
}

CClickRect* ClickRects_Add(int32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t enterOffset, int32_t leaveOffset, int32_t level) {
  CClickRect* r = ClickRects_Find(key);
  if (!r) {
    r = new (std::nothrow) CClickRect();
    if (!r) return nullptr;
    r->key = key;
    r->level = level;
    r->prev = Tail;
    if (Tail)
      Tail->next = r;
    else
      Head = r;
    Tail = r;
  }
  // Runs for a known key too, which loses its queued decisions but keeps its place in the list and
  // its clip.
  r->Set(left, top, right, bottom, enterOffset, leaveOffset);
  return r;
}

CClickRect* ClickRects_Find(int32_t key) {
  for (CClickRect* r = Head; r; r = r->next)
    if (r->key == key) return r;
  return nullptr;
}

CClickRect* ClickRects_First() { return Head; }

void ClickRects_Remove(int32_t key) {
  CClickRect* r = ClickRects_Find(key);
  if (!r) return;
  r->Deactivate();
  Unlink(r);
  delete r;
}

void ClickRects_Offset(int32_t key, int32_t dx, int32_t dy) {
  if (CClickRect* r = ClickRects_Find(key)) r->MoveBy(dx, dy);
}

void ClickRects_SetClip(int32_t key, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (CClickRect* r = ClickRects_Find(key)) r->clip = IRECT{left, top, right, bottom};
}

void ClickRects_FreeAll() {
  while (Head) {
    CClickRect* r = Head;
    r->Deactivate();
    Unlink(r);
    delete r;
  }
}

void ClickRects_ResetList() { Head = Tail = nullptr; }

uint32_t ClickRects_Serialize(uint8_t* buffer) {
  uint32_t n = 0;
  for (CClickRect* r = Head; r; r = r->next) {
    if (buffer) {
      uint8_t* p = buffer + 4 + kClickRectRecordBytes * n;
      const int32_t fields[8] = {r->rect.left,  r->rect.top,      r->rect.right, r->rect.bottom,
                                 r->enterOffset, r->leaveOffset, r->key,        r->level};
      for (int i = 0; i < 8; ++i) Storage_PutLeI32(p + 4 * i, fields[i]);
    }
    ++n;
  }
  if (buffer) Storage_PutLe32(buffer, n);
  return 4 + kClickRectRecordBytes * n;
}

uint32_t ClickRects_Restore(const uint8_t* buffer, uint32_t size) {
  if (!buffer || size < 4) return 0;
  const int32_t n = Storage_GetLeI32(buffer);
  // Dividing keeps a large count from overflowing a product: 99 bytes hold (99 - 4) / 32 = 2
  // records, so a count of 3 is refused before the present rectangles are freed.
  if (n < 0 || static_cast<uint32_t>(n) > (size - 4) / kClickRectRecordBytes) return 0;
  ClickRects_FreeAll();
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* p = buffer + 4 + kClickRectRecordBytes * static_cast<uint32_t>(i);
    int32_t f[8];
    for (int k = 0; k < 8; ++k) f[k] = Storage_GetLeI32(p + 4 * k);
    ClickRects_Add(f[6], f[0], f[1], f[2], f[3], f[4], f[5], f[7]);
  }
  return 4 + kClickRectRecordBytes * static_cast<uint32_t>(n);
}
