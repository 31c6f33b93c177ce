// The scene list: insertion in layer order with ids, deferred deletion, sweep and snapshot,
// lookups, reordering, and the creators that insert what they make.
#include "graphics/gfx_clients.h"
#include "graphics/scene_list.h"

#include <cstring>
#include <vector>

#include "graphics/display_object_internal.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/image_buffer.h"
#include "graphics/overlay_panel.h"

// Holds the scene as a dense array sorted by layer, with nulls after the last used slot. The
// creators build an object, set its layer and pass it to SceneList_Insert, which gives it an id
// and finds its slot. Removal normally takes three steps: a delete marks the current state,
// SceneList_SnapshotAll copies that state into the snapshot, and SceneList_Sweep destroys what the
// snapshot shows as deleted. SceneList_DeleteAll goes another way, through Unlisted, which the
// next snapshot empties. Lookups and reordering work on the same array, so slot indexes hold only
// until the list next changes.
SCENELIST SceneList;
SCENELIST SnapshotSceneList;

namespace {

// The low bits of automatic ids. It wraps to 0 after 0xFFFFF, which is why SceneList_Insert checks
// each candidate with IdInUse.
uint32_t IdCounter = 0;  // 20 bits

// Objects taken out of the list by SceneList_DeleteAll. The snapshot of the frame last shown
// may still hold them, so they live until the next snapshot replaces it.
std::vector<CDisplayObject*> Unlisted;

// The creators ask this before they build anything. TakeSlot and InsertAt do not check for room
// themselves, so their callers must.
bool Full(int32_t limit) { return SceneList.count >= limit; }

// Counts objects marked deleted as well, so an automatic id is not given out again while its last
// holder is still listed.
bool IdInUse(uint32_t id) {
  for (int32_t i = 0; i < SceneList.count; ++i) {
    if (SceneList.slots[i]->id == id) return true;
  }
  return false;
}

// Compares pointers only and never reads the object. The search stops at the first null, so it
// relies on the used slots having no gaps.
int32_t IndexOf(const CDisplayObject* object) {
  for (int32_t i = 0; i < kSceneSlots && SceneList.slots[i]; ++i) {
    if (SceneList.slots[i] == object) return i;
  }
  return -1;
}

// Only closes the gap; destroying the object is up to the caller. With 5 objects and i = 2, slots
// 3 and 4 move to 2 and 3, slot 4 becomes null and the count is 4.
void RemoveAt(int32_t i) {
  for (int32_t k = i + 1; k < SceneList.count; ++k) SceneList.slots[k - 1] = SceneList.slots[k];
  SceneList.slots[--SceneList.count] = nullptr;
}

// Puts object into slot i, moving that slot and the later ones up by one.
void InsertAt(int32_t i, CDisplayObject* object) {
  // Runs from the end down so that each pointer is copied before its slot is overwritten. The
  // count must be below kSceneSlots, or the first write falls outside the array.
  for (int32_t k = SceneList.count; k > i; --k) SceneList.slots[k] = SceneList.slots[k - 1];
  SceneList.slots[i] = object;
  ++SceneList.count;
}

void DestroyUnlisted() {
  // Destroying may add nothing here, but take the list first all the same.
  std::vector<CDisplayObject*> objects;
  objects.swap(Unlisted);
  for (CDisplayObject* o : objects) CDisplayObject::Destroy(o, true);
}

// Marked roots keep their slots, so the layer order is untouched. MarkDeleted refuses protected
// objects, so a match alone does not guarantee a mark.
template <class Match>
void MarkMatching(Match match) {
  for (int32_t i = SceneList.count - 1; i >= 0; --i) {
    CDisplayObject* o = SceneList.slots[i];
    if (match(o)) CDisplayObject::MarkDeleted(o);
  }
}

// The new object takes old's slot; old moves one place later and is deleted.
void TakeSlot(CDisplayObject* old, CDisplayObject* replacement) {
  // old must be listed, since InsertAt does not handle the -1 of a failed search. The layer is not
  // set here: the order holds only if the replacement already has a layer that fits this slot.
  // With old in slot 5, the replacement ends in 5 and old in 6, both with the same id until the
  // sweep.
  const int32_t i = IndexOf(old);
  replacement->id = old->id;
  InsertAt(i, replacement);
  CDisplayObject::MarkDeleted(old);
}

}  // namespace

// ---- Frame passes -----------------------------------------------------------------------------

void SceneList_Sweep() {
  if (!GfxReady) return;
  // The index does not advance after a removal, because the next object has just moved into slot
  // i.
  for (int32_t i = 0; i < SceneList.count;) {
    CDisplayObject* o = SceneList.slots[i];
    // Tests the snapshot, not the current state: an object marked since the last snapshot stays
    // until the next one has copied the mark.
    if (o->snap.stateFlags & DSTATE_DELETED) {
      RemoveAt(i);
      CDisplayObject::Destroy(o, true);
      continue;
    }
    if (o->snap.stateFlags & DSTATE_CHILD_DELETED) CDisplayObject::Destroy(o, false);
    ++i;
  }
}

void SceneList_SnapshotAll() {
  if (!GfxReady) return;
  // Copies pointers, not objects. Both lists share the same objects, and what differs is which of
  // their two states is drawn.
  SnapshotSceneList = SceneList;
  for (int32_t i = 0; i < SceneList.count; ++i) CDisplayObject::SnapshotState(SceneList.slots[i]);
  for (int32_t i = 1; i <= 4; ++i) {
    if (CDisplayObject* o = OverlayPanel_Object(i)) CDisplayObject::SnapshotState(o);
  }
  // Must come after the snapshot list is overwritten, as the old copy could still point at these
  // objects.
  if (!Unlisted.empty()) DestroyUnlisted();
}

void SceneList_ClearForLoad() {
  if (!GfxReady) return;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    // Stays only if it is below layer 40 and not on a saved layer: an object on layer 23 is kept,
    // one on layer 45 goes.
    if (o->layer < 40 && !CDisplayObject::IsSavedLayer(o)) continue;
    // Written straight into the snapshot state so that the sweep below takes the object now
    // instead of a frame later.
    o->snap.stateFlags |= DSTATE_DELETED;
    // A colour filter's render target sits on layer 0, which the test above keeps, so it has to be
    // marked through its wrapper.
    if (o->drawnObject) o->drawnObject->snap.stateFlags |= DSTATE_DELETED;
  }
  SceneList_Sweep();
  // Replaces the snapshot list, which may still point at objects the sweep has just destroyed.
  SceneList_SnapshotAll();
  GfxClients_Run(GfxClients.flushDeletedGlyphs);
  ImageBuffer_FreeAll();
}

void SceneList_DestroyAll() {
  if (!GfxReady) return;
  // Nothing may draw the old snapshot once its objects are gone.
  SnapshotSceneList = SCENELIST{};
  while (SceneList.count > 0) {
    CDisplayObject* o = SceneList.slots[SceneList.count - 1];
    // The slot is emptied and the count lowered before the object is destroyed, so the list never
    // holds a pointer to a destroyed object.
    SceneList.slots[--SceneList.count] = nullptr;
    CDisplayObject::Destroy(o, true);
  }
  DestroyUnlisted();
  SceneList = SCENELIST{};
  SaveBlock_ResetCount();
}

// ---- Insertion --------------------------------------------------------------------------------

uint32_t SceneList_Insert(CDisplayObject* object, uint32_t id) {
  if (!GfxReady || !object) return 0;
  // A full list destroys the object, so a caller that gets 0 here must not touch it again.
  if (SceneList.count >= kSceneSlots) {
    CDisplayObject::Destroy(object, true);
    return 0;
  }
  if (id != 0) {
    object->id = id;
    // The new object is not listed yet, so it cannot match itself. Holders already marked deleted
    // are passed over; they keep the same id until they are swept.
    for (int32_t i = 0; i < SceneList.count; ++i) {
      CDisplayObject* holder = SceneList.slots[i];
      if (holder->id == id && !(holder->cur.stateFlags & DSTATE_DELETED)) SceneList_DeleteObject(holder);
    }
  } else {
    uint32_t candidate;
    do {
      // Bit 31 is set, bits 20 to 30 hold the low 11 bits of the layer and the rest is the
      // counter: layer 5 with counter 3 gives 0x80500003. The layer must therefore be set before
      // the insert.
      candidate = 0x80000000u | ((static_cast<uint32_t>(object->layer) & 0x7FFu) << 20) | IdCounter;
      IdCounter = (IdCounter + 1) & 0xFFFFFu;
    } while (IdInUse(candidate));
    object->id = candidate;
  }
  // Stops at the first higher layer, so the object goes behind its equals: layer 5 put into layers
  // 1, 5, 5, 9 gets slot 3.
  int32_t at = 0;
  while (at < SceneList.count && SceneList.slots[at]->layer <= object->layer) ++at;
  InsertAt(at, object);
  return object->id;
}

CDisplayObject* SceneList_CreateObjectPtr(const char* name, int32_t standCode, uint32_t id,
                                          int32_t layerOffset) {
  if (!GfxReady || Full(kSceneInsertLimit)) return nullptr;
  CDisplayObject* object = CDisplayObject::Create(name, standCode, nullptr, 0, true, nullptr);
  if (!object) return nullptr;
  // The offset is added to the layer the object was created with, and before the insert, which
  // sorts by it.
  object->layer = Dobj_AddWrap(object->layer, layerOffset);
  return SceneList_Insert(object, id) ? object : nullptr;
}

uint32_t SceneList_CreateObject(const char* name, int32_t standCode, uint32_t id, int32_t layerOffset) {
  CDisplayObject* object = SceneList_CreateObjectPtr(name, standCode, id, layerOffset);
  return object ? object->id : 0;
}

uint32_t SceneList_CreateObjectAtLayer(const char* name, int32_t standCode, uint32_t id, int32_t layer) {
  return SceneList_CreateObjectAtLayerEx(name, standCode, layer, id, nullptr);
}

uint32_t SceneList_CreateObjectAtLayerEx(const char* name, int32_t standCode, int32_t layer,
                                         uint32_t id, const SAVEDOBJECT* saved) {
  if (!GfxReady || Full(kSceneInsertLimit)) return 0;
  CDisplayObject* object = CDisplayObject::Create(name, standCode, nullptr, 0, true, saved);
  if (!object) return 0;
  // Replaces whatever layer the creation gave; here the layer is absolute, not an offset.
  object->layer = layer;
  return SceneList_Insert(object, id);
}

uint32_t SceneList_CreateColourObject(uint32_t drawMode, uint32_t argb, int32_t layer, uint32_t id) {
  if (!GfxReady || Full(kSceneInsertLimit)) return 0;
  CDisplayObject* object = CDisplayObject::CreateColour(drawMode, GFX_GAME_WIDTH, GFX_GAME_HEIGHT, argb);
  if (!object) return 0;
  object->layer = layer;
  return SceneList_Insert(object, id);
}

uint32_t SceneList_CreateObjectFromPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                          int32_t layer, uint32_t id) {
  if (!GfxReady || Full(kSceneInsertLimit)) return 0;
  CDisplayObject* object = CDisplayObject::CreateFromPixelsShared(pixels, width, height, layer);
  if (!object) return 0;
  return SceneList_Insert(object, id);
}

uint32_t SceneList_CreateColourFilter(uint32_t drawMode, int32_t layer, uint32_t id) {
  // Two objects are inserted, so the limit is one lower: at 765 objects both fit, at 766 the call
  // is refused. The test precedes the deletion below, so a refusal leaves existing wrappers alone.
  if (!GfxReady || Full(kSceneInsertLimit - 1)) return 0;
  SceneList_DeleteWrappers();
  CDisplayObject* target = CDisplayObject::CreateSpecial(SHAPE_RENDER_TARGET, nullptr);
  if (!target) return 0;
  CDisplayObject* wrapper = CDisplayObject::CreateSpecial(SHAPE_WRAPPER, target);
  if (!wrapper) {
    CDisplayObject::Destroy(target, true);
    return 0;
  }
  target->layer = 0;
  wrapper->layer = layer;
  wrapper->drawMode = drawMode;
  // Only these two modes set a name here; another mode still gets its wrapper, with the name left
  // as created.
  if (drawMode == 0x60508) {
    std::strcpy(wrapper->source.name, "COLORMONO");
  } else if (drawMode == 0x60608) {
    std::strcpy(wrapper->source.name, "COLORSEPIA");
  }
  if (!SceneList_Insert(target, 0)) {  // the insert destroyed the target
    // Unhooks the target that is already gone, so that destroying the wrapper cannot reach it.
    wrapper->drawnObject = nullptr;
    CDisplayObject::Destroy(wrapper, true);
    return 0;
  }
  return SceneList_Insert(wrapper, id);
}

uint32_t SceneList_CaptureScreenObject(uint32_t id, int32_t layerOffset) {
  if (!GfxReady || Full(kSceneInsertLimit)) return 0;
  std::vector<uint32_t> pixels;
  try {
    pixels.assign(static_cast<size_t>(GFX_GAME_WIDTH) * GFX_GAME_HEIGHT, 0u);
  } catch (...) {
    return 0;
  }
  // The game picture is the top-left 1280 x 720 of the back buffer: the layer-range draw
  // that precedes a capture draws unmapped, also in full screen.
  GfxDevice_ReadBackBuffer(pixels.data(), 0, 0, GFX_GAME_WIDTH, GFX_GAME_HEIGHT, GFX_GAME_WIDTH * 4);
  CDisplayObject* object = CDisplayObject::CreateFromPixelsShared(pixels.data(), GFX_GAME_WIDTH, GFX_GAME_HEIGHT,
                                                                  Dobj_AddWrap(1, layerOffset));
  if (!object) return 0;
  const uint32_t result = SceneList_Insert(object, id);
  // Only after a successful insert, since a failed one may have destroyed the object.
  if (result) CDisplayObject::MarkSaveBlocking(object);
  return result;
}

uint32_t SceneList_CloneObject(CDisplayObject* object, uint32_t id, int32_t layerOffset, uint32_t flags) {
  if (!GfxReady || !object || Full(kSceneInsertLimit)) return 0;
  CDisplayObject* copy = CDisplayObject::Clone(object, flags);
  if (!copy) return 0;
  // Relative to the source's layer. The source itself need not be in the list.
  copy->layer = Dobj_AddWrap(object->layer, layerOffset);
  return SceneList_Insert(copy, id);
}

bool SceneList_ReplaceImageById(uint32_t id, const char* name, int32_t standCode) {
  if (!GfxReady || Full(kSceneInsertLimit)) return false;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* old = SceneList.slots[i];
    // Looks at the snapshot mark, so an object deleted since the last snapshot can still be
    // replaced.
    if (old->id != id || (old->snap.stateFlags & DSTATE_DELETED)) continue;
    CDisplayObject* replacement = CDisplayObject::CreateReplacement(name, old, standCode);
    // If no replacement can be built, the search goes on to a later object with the same id.
    if (!replacement) continue;
    TakeSlot(old, replacement);
    return true;
  }
  return false;
}

int32_t SceneList_ConvertObjectById(uint32_t id, int32_t colourType) {
  if (!GfxReady || Full(kSceneInsertLimit)) return 0;
  // Unlike SceneList_ReplaceImageById, this skips objects whose current state is already deleted
  // or new.
  CDisplayObject* old = SceneList_FindById(id);
  if (!old) return 0;
  CDisplayObject* copy = CDisplayObject::CloneWithColourType(old, colourType);
  if (!copy) return 0;
  TakeSlot(old, copy);
  return 1;
}

// ---- Lookups ----------------------------------------------------------------------------------

CDisplayObject* SceneList_FindById(uint32_t id) {
  if (!GfxReady) return nullptr;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    // The absent test matters because a deleted object and its successor can share an id until the
    // sweep.
    if (o->id == id && !Dobj_IsAbsent(o)) return o;
  }
  return nullptr;
}

CDisplayObject* SceneList_GetNth(int32_t n, int32_t layerLimit) {
  if (!GfxReady || n < 0) return nullptr;
  int32_t seen = 0;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    // The list is sorted, so the first layer at the limit ends the search; a negative limit turns
    // this off. For layers 1, 5, 9, all present, n = 2 finds the object on 9 without a limit and
    // nothing with limit 9.
    if (layerLimit >= 0 && o->layer >= layerLimit) break;
    if (Dobj_IsAbsent(o)) continue;
    if (seen++ == n) return o;
  }
  return nullptr;
}

CDisplayObject* SceneList_FindInLayerRange(int32_t a, int32_t b, int32_t* cursor) {
  if (!GfxReady) return nullptr;
  // The cursor is a slot index: a match in slot 4 leaves 5 there, and a failed search leaves it
  // unchanged. Inserting, removing or reordering between calls shifts what it points at.
  const int32_t start = cursor && *cursor > 0 ? *cursor : 0;
  for (int32_t i = start; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    if (o->layer < a || o->layer > b || Dobj_IsAbsent(o)) continue;
    if (cursor) *cursor = i + 1;
    return o;
  }
  return nullptr;
}

CDisplayObject* SceneList_FindByLayer(int32_t layer, int32_t* cursor) {
  return SceneList_FindInLayerRange(layer, layer, cursor);
}

CDisplayObject* SceneList_FindByLayerAndName(int32_t layer, const char* name) {
  if (!GfxReady || !name) return nullptr;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    // The comparison is bounded by the array size. The length test then rejects a name too long
    // for the array, which could otherwise match on its first characters alone.
    if (o->layer == layer && std::strncmp(o->objectName, name, sizeof o->objectName) == 0 &&
        std::strlen(name) < sizeof o->objectName) {
      return o;
    }
  }
  return nullptr;
}

bool SceneList_Contains(const CDisplayObject* object) {
  if (!GfxReady || !object) return false;
  return IndexOf(object) >= 0;
}

void SceneList_ShowLayerRange(int32_t a, int32_t b, int32_t on) {
  if (!GfxReady) return;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    if (o->layer < a || o->layer > b) continue;
    // Changes only the script's bit. The scaled draw also wants VIS_ANIM, so setting this bit
    // alone may not make an object appear.
    if (on) {
      o->cur.visibility |= VIS_SCRIPT;
    } else {
      o->cur.visibility &= ~VIS_SCRIPT;
    }
  }
}

void SceneList_ShowLayer(int32_t layer, int32_t on) {
  SceneList_ShowLayerRange(layer, layer, on);
}

void SceneList_ReplaceOwner(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  for (int32_t i = 0; i < SceneList.count; ++i) {
    // If A is owned by B and B by C, replacing B leaves A owned by C, or by nobody when B has no
    // owner. Children of listed objects are not visited.
    if (SceneList.slots[i]->owner == object) SceneList.slots[i]->owner = object->owner;
  }
}

// ---- Order ------------------------------------------------------------------------------------

int32_t CDisplayObject::SetLayer(CDisplayObject* object, int32_t layer) {
  if (!GfxReady || !object) return 0;
  int32_t i = IndexOf(object);
  // An unlisted object gets the count as its result, and its layer is not changed.
  if (i < 0) return SceneList.count;
  if (object->layer == layer) return i;
  object->layer = layer;
  CDisplayObject** s = SceneList.slots;
  // Moves past equal layers going up but only past higher ones going down, so either way the
  // object ends behind its equals. In layers 1, 3, 5, 5, 8, setting the 3 to 5 moves it from slot
  // 1 to slot 3. An automatic id keeps the bits of the old layer.
  while (i + 1 < SceneList.count && s[i + 1]->layer <= layer) {
    std::swap(s[i], s[i + 1]);
    ++i;
  }
  while (i > 0 && s[i - 1]->layer > layer) {
    std::swap(s[i], s[i - 1]);
    --i;
  }
  return i;
}

int32_t SceneList_MoveInOrder(uint32_t id, int32_t n) {
  if (!GfxReady) return 0;
  int32_t i = 0;
  while (i < SceneList.count && SceneList.slots[i]->id != id) ++i;
  if (i == SceneList.count) return 0;
  CDisplayObject** s = SceneList.slots;
  // Stops at the edge of the layer and drops the remaining steps: in layers 5, 5, 5, 9, moving
  // slot 0 by 5 ends in slot 2. The result is 1 even if nothing moved.
  for (; n < 0 && i > 0 && s[i - 1]->layer == s[i]->layer; ++n, --i) std::swap(s[i], s[i - 1]);
  for (; n > 0 && i + 1 < SceneList.count && s[i + 1]->layer == s[i]->layer; --n, ++i) std::swap(s[i], s[i + 1]);
  return 1;
}

// ---- Deletion ---------------------------------------------------------------------------------

int32_t CDisplayObject::MarkDeleted(CDisplayObject* object) {
  if (!GfxReady || !object || (object->objectFlags & DOBJ_PROTECTED)) return 0;
  // Saving is released at the mark, not when the sweep destroys the object.
  ClearSaveBlocking(object);
  if (CDisplayObject* drawn = object->drawnObject) {
    // Without this the call below would refuse the protected target and it would outlive its
    // wrapper.
    drawn->objectFlags &= ~DOBJ_PROTECTED;
    MarkDeleted(drawn);
  }
  // These objects skip the deferral and are destroyed at once, so the pointer must not be used
  // after this call.
  if (object->objectFlags & DOBJ_CHILD) {
    Destroy(object, true);
    return 1;
  }
  object->cur.stateFlags |= DSTATE_DELETED;
  if (object->parent) MarkRootChanged(object->parent);
  return 1;
}

void CDisplayObject::DeleteChildren(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  if (object->objectFlags & DOBJ_CHILD) {
    // Destroying the first child is expected to shorten the list; the count check ends the loop if
    // it did not.
    while (object->childCount > 0) {
      const uint32_t before = object->childCount;
      Destroy(object->children[0], true);
      if (object->childCount == before) break;
    }
    return;
  }
  for (uint32_t i = 0; i < object->childCount; ++i) object->children[i]->cur.stateFlags |= DSTATE_DELETED;
  MarkRootChanged(object);
}

void SceneList_DeleteObject(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  // The list is searched before the object is read, so a pointer that is not listed is ignored.
  if (IndexOf(object) >= 0) CDisplayObject::MarkDeleted(object);
}

void SceneList_DeleteLayer(int32_t layer) {
  if (!GfxReady) return;
  MarkMatching([layer](const CDisplayObject* o) { return o->layer == layer; });
}

void SceneList_DeleteFromLayer(int32_t layer) {
  if (!GfxReady) return;
  MarkMatching([layer](const CDisplayObject* o) { return o->layer >= layer; });
}

void SceneList_DeleteLayerRange(int32_t a, int32_t b) {
  if (!GfxReady) return;
  // The upper end is excluded, unlike in SceneList_ShowLayerRange: 5 and 8 delete layers 5 to 7
  // but show layers 5 to 8.
  MarkMatching([a, b](const CDisplayObject* o) { return o->layer >= a && o->layer < b; });
}

void SceneList_DeleteWrappers() {
  if (!GfxReady) return;
  for (int32_t i = 0; i < kSceneSlots && SceneList.slots[i]; ++i) {
    // A wrapper is recognised by its drawn object, which MarkDeleted marks along with it.
    if (SceneList.slots[i]->drawnObject) CDisplayObject::MarkDeleted(SceneList.slots[i]);
  }
}

void SceneList_DeleteAll() {
  if (!GfxReady) return;
  try {
    // Reserving first means no push_back below has to allocate, so the loop cannot fail with the
    // list half emptied.
    Unlisted.reserve(Unlisted.size() + static_cast<size_t>(SceneList.count));
  } catch (...) {
    return;  // nothing changed: the objects stay listed rather than be lost
  }
  for (int32_t i = 0; i < SceneList.count; ++i) {
    CDisplayObject* o = SceneList.slots[i];
    // Set directly instead of through MarkDeleted, so protected objects are included.
    o->cur.stateFlags |= DSTATE_DELETED;
    // The count restarts below; a later clear of this object must not lower a new count.
    o->effectMask &= ~EFFECT_SAVE_BLOCKING;
    Unlisted.push_back(o);
    SceneList.slots[i] = nullptr;
  }
  SceneList.count = 0;
  SaveBlock_ResetCount();
}

// ---- Life cycle helpers used by graphics start-up -------------------------------------------

void SceneList_ResetForStartup() {
  // Drops the pointers without destroying anything; SceneList_DestroyAll is the call that frees
  // listed objects.
  SceneList = SCENELIST{};
  SnapshotSceneList = SCENELIST{};
  Unlisted.clear();
  IdCounter = 0;
}
