// The ten animation slots of a display object: loading, starting, stopping and driving the
// players of an object and of its children.
#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"

namespace {

// Loads, starts, stops and queries the animation players held in the slots of a display object.
// Each public call first checks that graphics are ready and the object is not null. ForSlots then
// visits the occupied slots of one object, and ForTree those of its whole subtree, parent before
// children. LoadAnm puts players into slots, while the other calls only drive or read what is
// already there.
bool Ready(const CDisplayObject* object) { return GfxReady && object; }

template <typename Fn>
void ForSlots(CDisplayObject* object, Fn fn) {
  for (CAnmPlayer* player : object->anim) {
    if (player) fn(player);
  }
}

// Every slot of the object and of its descendants.
template <typename Fn>
void ForTree(CDisplayObject* object, Fn fn) {
  ForSlots(object, fn);
  for (uint32_t i = 0; i < object->childCount; ++i) ForTree(object->children[i], fn);
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kAnmSlots; }

}  // namespace

void CDisplayObject::LoadAnm(CDisplayObject* object, int32_t slot, const char* name) {
  if (!Ready(object) || !ValidSlot(slot)) return;
  if (CAnmPlayer* old = object->anim[slot]) {
    old->Release();
    delete old;
    // Cleared before the allocation, so that a failed one leaves an empty slot and not a pointer
    // to the deleted player.
    object->anim[slot] = nullptr;
  }
  auto* player = new (std::nothrow) CAnmPlayer();
  if (!player) return;
  object->anim[slot] = player;
  player->Load(object, name, object->source.colourType, nullptr);
  GRAPHICDEFPART& part = object->source.anime[slot];
  // The record is wiped first, so a null or empty name leaves the slot marked unused. A name too
  // long for the field is cut to fit.
  part = GRAPHICDEFPART{};
  if (name && name[0]) {
    part.used = 1;
    std::snprintf(part.name, sizeof part.name, "%s", name);
  }
}

void CDisplayObject::StartAnmSlot(CDisplayObject* object, int32_t slot, bool children, int32_t mode) {
  if (!Ready(object)) return;
  // Everything stops before the one slot starts; an invalid or empty slot therefore just stops the
  // players.
  if (children) ForTree(object, [](CAnmPlayer* p) { p->StopAll(); });
  else ForSlots(object, [](CAnmPlayer* p) { p->StopAll(); });
  if (ValidSlot(slot) && object->anim[slot]) object->anim[slot]->Start(mode);
}

void CDisplayObject::RestartAnm(CDisplayObject* object, int32_t mode) {
  if (!Ready(object)) return;
  // Children restart before the object's own players and get mode 2 at every depth, whatever mode
  // the caller passed.
  for (uint32_t i = 0; i < object->childCount; ++i) RestartAnm(object->children[i], 2);
  ForSlots(object, [mode](CAnmPlayer* p) {
    p->StopAll();
    p->Start(mode);
  });
}

void CDisplayObject::StopAnm(CDisplayObject* object) {
  if (!Ready(object)) return;
  ForTree(object, [](CAnmPlayer* p) { p->StopAll(); });
}

void CDisplayObject::StopAnmSlot(CDisplayObject* object, int32_t slot) {
  if (!Ready(object)) return;
  if (!ValidSlot(slot)) {
    // An out-of-range slot stops the whole subtree, while a valid one touches this object alone.
    StopAnm(object);
    return;
  }
  if (object->anim[slot]) object->anim[slot]->StopAll();
}

void CDisplayObject::SetAnmUiState(CDisplayObject* object, int32_t state) {
  if (!Ready(object)) return;
  ForTree(object, [state](CAnmPlayer* p) { p->SelectUiState(state); });
}

void CDisplayObject::SendAnmEvent(CDisplayObject* object, int32_t type, CAnmEventListener* widget, int32_t index) {
  if (!Ready(object)) return;
  ForSlots(object, [&](CAnmPlayer* p) { p->PlayEvent(type, widget, index); });
  // Descendants play the event without a listener and with index 0.
  for (uint32_t i = 0; i < object->childCount; ++i) SendAnmEvent(object->children[i], type, nullptr, 0);
}

void CDisplayObject::SetAnmTrackFlag(CDisplayObject* object, uint8_t value, bool children) {
  if (!Ready(object)) return;
  if (children) ForTree(object, [value](CAnmPlayer* p) { p->SetTrackFlag(value); });
  else ForSlots(object, [value](CAnmPlayer* p) { p->SetTrackFlag(value); });
}

bool CDisplayObject::HasAnm(const CDisplayObject* object) {
  if (!Ready(object)) return false;
  for (const CAnmPlayer* p : object->anim) {
    // A loaded slot whose player reports version 0 does not count.
    if (p && p->Version() != 0) return true;
  }
  return false;
}

bool CDisplayObject::IsAnmIdle(const CDisplayObject* object) {
  if (!Ready(object)) return true;
  for (const CAnmPlayer* p : object->anim) {
    if (p && p->Tracks()) return false;
  }
  return true;
}
