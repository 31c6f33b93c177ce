// Display objects: creation of the lightweight kinds, copies, the child tree, the follow
// chain, destruction, save blocking and the perspective depth.
#include "graphics/display_object.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/seam_trace.h"
#include "core/util.h"
#include "graphics/anm.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "graphics/motion_links.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "graphics/movie_player.h"
#include "storage/file_write.h"

namespace {

// Creates, copies, links and destroys display objects, and keeps the global save-block state and
// perspective depth. An object can belong to two independent structures: the child tree, through
// parent and children, and a follower chain, through leader and nextFollower. Creators allocate a
// record, fill its current state with Dobj_InitState and mark the snapshot as new; SnapshotState
// later copies current state into the snapshot. Copies start from CopyRecord, which drops whatever
// the original alone owns. Destroy undoes all of this in order, children first. The save-block
// count follows the objects that carry the save-blocking mark.
int32_t SaveBlockCount = 0;
bool SaveBlockFlag = false;

constexpr float kDefaultDepth = 10000.0f;
float PerspectiveDepth = kDefaultDepth;

// Makes room for one more child while keeping an empty slot after the last one.
bool ReserveChild(CDisplayObject* parent) {
  // Two spare slots are needed, one for the new child and one that stays null after it. A capacity
  // of 10 thus holds nine children, and adding the tenth grows the array to 20.
  if (parent->childCapacity >= parent->childCount + 2) return true;
  const uint32_t capacity = parent->childCapacity + 10;
  CDisplayObject** children = new (std::nothrow) CDisplayObject*[capacity]();
  if (!children) return false;
  // An object without children may have a null array, which must not be handed to memcpy. The old
  // array is deleted only after the new one exists, so a failed allocation leaves the parent
  // unchanged.
  if (parent->childCount > 0) {
    std::memcpy(children, parent->children, parent->childCount * sizeof *children);
  }
  delete[] parent->children;
  parent->children = children;
  parent->childCapacity = capacity;
  return true;
}

// Takes the object out of its parent's child array (later entries move down).
void RemoveFromParent(CDisplayObject* object) {
  CDisplayObject* parent = object->parent;
  if (!parent) return;
  for (uint32_t i = 0; i < parent->childCount; ++i) {
    if (parent->children[i] != object) continue;
    // Moving the later entries down keeps their order, which is the drawing order. The freed last
    // slot is set to null to keep the empty slot after the children.
    for (uint32_t k = i + 1; k < parent->childCount; ++k) parent->children[k - 1] = parent->children[k];
    parent->children[--parent->childCount] = nullptr;
    break;
  }
  object->parent = nullptr;
}

// Joins the two neighbours: taking B out of A, B, C leaves A, C. On an object in no chain both
// links are null and nothing changes, so callers need not check first.
void UnlinkFromChain(CDisplayObject* object) {
  CDisplayObject* leader = object->leader;
  CDisplayObject* next = object->nextFollower;
  if (leader) leader->nextFollower = next;
  if (next) next->leader = leader;
  object->leader = nullptr;
  object->nextFollower = nullptr;
}

void UnlinkTree(CDisplayObject* object) {
  UnlinkFromChain(object);
  for (uint32_t i = 0; i < object->childCount; ++i) UnlinkTree(object->children[i]);
}

// A copy never takes what only one object may own or point to: its tree and chain links,
// the movie player (destroyed with its object) and the object a wrapper draws (deleted with
// its wrapper).
CDisplayObject* CopyRecord(const CDisplayObject* object) {
  // The whole record is assigned first and the exclusive fields are then reset, so a new owning
  // pointer in CDisplayObject needs its own reset here; otherwise two objects would free it. The
  // parent pointer does come along, and callers must clear or replace it.
  CDisplayObject* copy = Dobj_Alloc();
  if (!copy) return nullptr;
  *copy = *object;
  copy->objectFlags |= DOBJ_COPY;
  copy->owner = nullptr;
  copy->nextFollower = nullptr;
  copy->leader = nullptr;
  copy->children = nullptr;
  copy->childCapacity = 0;
  copy->childCount = 0;
  copy->motionLinks = nullptr;
  copy->movie = nullptr;
  copy->drawnObject = nullptr;
  copy->geometry = nullptr;
  for (CAnmPlayer*& player : copy->anim) player = nullptr;
  // The pointer is taken back only once the cache has counted another reference, because Destroy
  // releases one reference per object. If the cache refuses, the copy is freed without a claim on
  // the entry.
  copy->graphic = nullptr;
  if (object->graphic) {
    if (!GraphicCache_AddRef(object->graphic)) {
      Dobj_FreeRecord(copy);
      return nullptr;
    }
    copy->graphic = object->graphic;
  }
  return copy;
}

}  // namespace

// ---- Shared helpers ---------------------------------------------------------------------------

CDisplayObject* Dobj_Alloc() { return new (std::nothrow) CDisplayObject(); }

// Frees the record without the unlinking and releasing that Destroy does. It suits an object that
// is not linked anywhere yet, and whoever calls it must first give back a cache entry the object
// holds.
void Dobj_FreeRecord(CDisplayObject* object) { delete object; }

// Sets the size, the dirty bits and the current state, but not the snapshot, layer or shape kind.
// The origin becomes the centre, 320, 240 for a 640 x 480 object, and the clip covers the full
// size. Creators must call it once the size is known and before adding quads, since Dobj_AddQuad
// reads the alpha and clip set here.
void Dobj_InitState(CDisplayObject* object, int32_t width, int32_t height) {
  object->width = width;
  object->height = height;
  object->dirtyBits = DIRTY_ALL;
  DRAWSTATE& st = object->cur;
  st.visibleArea = 1;
  st.visibility = VIS_ALL;
  st.originX = static_cast<float>(width) * 0.5f;
  st.originY = static_cast<float>(height) * 0.5f;
  st.scaleX = st.scaleY = 100.0f;
  st.alpha = 255;
  st.red = st.green = st.blue = 255;
  st.modulate = 0xFFFFFFFFu;
  st.clipLeft = 0;
  st.clipTop = 0;
  st.clipRight = width;
  st.clipBottom = height;
}

bool Dobj_AttachMotionLinks(CDisplayObject* object) {
  CMotionLinks* links = new (std::nothrow) CMotionLinks();
  if (!links) return false;
  links->Init(object);
  // Stored only after Init, so on failure the object still has null links and the caller decides
  // how to free it.
  object->motionLinks = links;
  return true;
}

int32_t Dobj_AddQuad(CDisplayObject* object, const int32_t corners[8], const uint32_t colours[4]) {
  // Refuses a quad when the fixed areas are full, returning 0 with nothing changed.
  if (object->quadCount < 0 || object->quadCount >= kDobjMaxQuads) return 0;
  const int32_t q = object->quadCount;
  DRAWSTATE& st = object->cur;
  // Each quad takes eight floats, the four x values followed by the four y values, while corners
  // holds x, y pairs. For q = 1 the second corner, corners[2] and corners[3], goes to quadPos[9]
  // and quadPos[13].
  float* pos = st.quadPos + q * 8;
  for (int k = 0; k < 4; ++k) {
    pos[k] = static_cast<float>(corners[2 * k]);
    pos[4 + k] = static_cast<float>(corners[2 * k + 1]);
  }
  std::memcpy(st.basePos + q * 8, pos, 8 * sizeof(float));
  uint32_t* base = st.baseColours + q * 4;
  std::memcpy(base, colours, 4 * sizeof(uint32_t));
  uint32_t* shown = st.shownColours + q * 4;
  // The shown colours must match the object's present alpha from the start. At 128 a base alpha of
  // 200 is shown as 128 * 200 / 255 = 100; a negative alpha shows as 0, and 255 or more leaves the
  // base colours as they are.
  if (st.alpha < 0) {
    Quad_SetAlpha(base, shown, 0);
  } else if (st.alpha >= 255) {
    std::memcpy(shown, base, 4 * sizeof(uint32_t));
  } else {
    Quad_ScaleAlpha(base, shown, st.alpha);
  }
  // Relies on the corner order top left, top right, bottom left, bottom right, as CreateColour
  // passes it. The left edge, for instance, is looked for only in the first and third corners.
  const IRECT bounds{std::min(corners[0], corners[4]), std::min(corners[1], corners[3]),
                     std::max(corners[2], corners[6]), std::max(corners[5], corners[7])};
  IRECT clip{st.clipLeft, st.clipTop, st.clipRight, st.clipBottom};
  Util_UnionRects(clip, bounds, &clip);
  st.clipLeft = clip.left;
  st.clipTop = clip.top;
  st.clipRight = clip.right;
  st.clipBottom = clip.bottom;
  object->quadCount = q + 1;
  return 1;
}

// ---- Quad colours ---------------------------------------------------------------------------

void Quad_ScaleAlpha(const uint32_t src[4], uint32_t dst[4], int32_t a) {
  // Clamped while still signed, since a negative value cast to unsigned would become a huge
  // factor.
  const uint32_t factor = static_cast<uint32_t>(std::clamp(a, 0, 255));
  for (int k = 0; k < 4; ++k) {
    const uint32_t alpha = factor * (src[k] >> 24) / 255u;
    dst[k] = (src[k] & 0x00FFFFFFu) | (alpha << 24);
  }
}

void Quad_SetAlpha(const uint32_t src[4], uint32_t dst[4], int32_t a) {
  // Keeps the low byte instead of clamping, so 256 gives 0 and not 255. It replaces the alpha of
  // src, where Quad_ScaleAlpha multiplies it.
  const uint32_t alpha = static_cast<uint32_t>(a) & 0xFFu;
  for (int k = 0; k < 4; ++k) dst[k] = (src[k] & 0x00FFFFFFu) | (alpha << 24);
}

// ---- Creators ---------------------------------------------------------------------------------

CDisplayObject* CDisplayObject::CreateSpecial(int32_t kind, CDisplayObject* data) {
  if (!GfxReady || (kind != SHAPE_RENDER_TARGET && kind != SHAPE_WRAPPER)) return nullptr;
  CDisplayObject* object = Dobj_Alloc();
  if (!object) return nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (kind == SHAPE_RENDER_TARGET) {
    GRAPHICCACHEINFO info;
    GRAPHICCACHEENTRY* entry = GraphicCache_CreateRenderTarget(&info);
    if (!entry) {
      Dobj_FreeRecord(object);
      return nullptr;
    }
    // The object holds the cache entry through graphic, and that is what Destroy releases; nothing
    // is released through textures.
    object->graphic = entry;
    object->textures = info.textures;
    object->quadCount = info.tileCount;
    object->tileWidth = info.textureWidth;
    object->tileHeight = info.textureHeight;
    object->objectFlags = DOBJ_PROTECTED;
    width = info.width;
    height = info.height;
  } else {
    // A wrapper may be made around nothing and then has size 0 x 0. Its size is taken once, here,
    // and does not follow later changes of the wrapped object.
    object->drawnObject = data;
    if (data) {
      width = data->width;
      height = data->height;
    }
  }
  object->shapeKind = kind;
  object->effectMask = 15;
  Dobj_InitState(object, width, height);
  // No motion links are attached to these kinds, unlike in the other creators, so code handling
  // any object must accept a null motionLinks, as Destroy does.
  object->snap.stateFlags = DSTATE_NEW;
  return object;
}

CDisplayObject* CDisplayObject::CreateColour(uint32_t drawMode, int32_t width, int32_t height,
                                             uint32_t argb) {
  if (!GfxReady) return nullptr;
  CDisplayObject* object = Dobj_Alloc();
  if (!object) return nullptr;
  std::snprintf(object->source.name, sizeof object->source.name, "COLOR%x", argb);
  // A mode already in the quad class is used as given; any other keeps its bits and has the
  // constant's bits added.
  object->drawMode = DrawMode_Class(drawMode) == DCLASS_QUADS ? drawMode : (drawMode | 0x13010000u);
  object->shapeKind = SHAPE_QUADS;
  object->effectMask = 0xFFFF;
  Dobj_InitState(object, width, height);
  // Replaces the centre set by Dobj_InitState, so it must come after that call. The origin is 128,
  // 128 whatever the size.
  object->cur.originX = 128.0f;
  object->cur.originY = 128.0f;
  const int32_t corners[8] = {0, 0, width, 0, 0, height, width, height};
  const uint32_t colours[4] = {argb, argb, argb, argb};
  Dobj_AddQuad(object, corners, colours);
  if (!Dobj_AttachMotionLinks(object)) {
    Dobj_FreeRecord(object);
    return nullptr;
  }
  object->snap.stateFlags = DSTATE_NEW;
  return object;
}

CDisplayObject* CDisplayObject::CreateFromPixels(const uint32_t* pixels, int32_t width,
                                                 int32_t height, int32_t layer, bool shared) {
  if (!GfxReady) return nullptr;
  CDisplayObject* object = Dobj_Alloc();
  if (!object) return nullptr;
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* entry =
      GraphicCache_CreateFromPixels(GCF_TILES | (shared ? GCF_SHARED : 0u), pixels, &info, width, height);
  if (!entry) {
    Dobj_FreeRecord(object);
    return nullptr;
  }
  object->graphic = entry;
  object->textures = info.textures;
  // Capped at the number of quads the state arrays can hold, as an image may be split into more
  // tiles than that.
  object->quadCount = std::min(info.tileCount, kDobjMaxQuads);
  object->tileWidth = info.textureWidth;
  object->tileHeight = info.textureHeight;
  object->layer = layer;
  Dobj_InitState(object, width, height);
  if (!Dobj_AttachMotionLinks(object)) {
    // The reference must be given back by hand here, because freeing the record alone does not
    // release it.
    GraphicCache_Release(entry);
    Dobj_FreeRecord(object);
    return nullptr;
  }
  object->snap.stateFlags = DSTATE_NEW;
  return object;
}

// Bit 1 of flags also copies the animation players and bit 2 the children; the flags pass down, so
// 3 copies the whole tree with its players. The clone gets motion links of its own.
CDisplayObject* CDisplayObject::Clone(CDisplayObject* object, uint32_t flags) {
  if (!GfxReady || !object) return nullptr;
  CDisplayObject* copy = CopyRecord(object);
  if (!copy) return nullptr;
  // A clone is a root until someone inserts it.
  copy->parent = nullptr;
  copy->objectFlags &= ~DOBJ_CHILD;
  copy->source.createX = copy->cur.x;
  copy->source.createY = copy->cur.y;
  copy->snap.stateFlags = DSTATE_NEW;
  bool ok = Dobj_AttachMotionLinks(copy);
  if (ok && (flags & 1)) {
    for (int i = 0; i < kDobjAnimSlots && ok; ++i) {
      if (!object->anim[i]) continue;
      copy->anim[i] = object->anim[i]->Clone(copy);
      ok = copy->anim[i] != nullptr;
    }
  }
  if (!ok) {
    // By now the copy holds a cache reference and perhaps some players, so it needs the full
    // teardown and not just Dobj_FreeRecord.
    Destroy(copy, true);
    return nullptr;
  }
  if (flags & 2) {
    for (uint32_t i = 0; i < object->childCount; ++i) {
      CDisplayObject* child = object->children[i];
      CDisplayObject* childCopy = Clone(child, flags);
      // A child that cannot be copied is left out and the clone still succeeds, so it may have
      // fewer children than the original. A copy that cannot be inserted has no owner and is
      // destroyed at once.
      if (childCopy && !InsertChild(copy, childCopy, child->attachFlags)) Destroy(childCopy, true);
    }
  }
  return copy;
}

// Unlike Clone, it makes no motion links or players, keeps the child flag and attach flags, and
// gives up entirely if one descendant fails. The returned root still points to the original's
// parent without being in its array, so the caller must set the parent.
CDisplayObject* CDisplayObject::DeepCopy(CDisplayObject* object) {
  if (!GfxReady || !object) return nullptr;
  CDisplayObject* copy = CopyRecord(object);
  if (!copy) return nullptr;
  const uint32_t count = object->childCount;
  // One slot more than the children, so three children get four slots and the last stays null.
  copy->children = new (std::nothrow) CDisplayObject*[count + 1]();
  if (!copy->children) {
    Destroy(copy, true);
    return nullptr;
  }
  copy->childCapacity = count + 1;
  for (uint32_t i = 0; i < count; ++i) {
    CDisplayObject* childCopy = DeepCopy(object->children[i]);
    if (!childCopy) {
      // Children copied so far are already linked into the copy, so destroying it frees them too.
      Destroy(copy, true);
      return nullptr;
    }
    childCopy->parent = copy;
    copy->children[copy->childCount++] = childCopy;
  }
  return copy;
}

int32_t CDisplayObject::ReplaceChildByCopy(CDisplayObject* parent, uint32_t i, CDisplayObject* otherParent) {
  if (!GfxReady || !parent || i >= parent->childCount) return 0;
  // Room is made before anything is swapped, so no step after the copy succeeds can fail and leave
  // the child in neither place.
  if (otherParent && !ReserveChild(otherParent)) return 0;
  CDisplayObject* child = parent->children[i];
  CDisplayObject* copy = DeepCopy(child);
  if (!copy) return 0;
  // The copy takes the same index and so the same place in the drawing order. The original goes to
  // the end of the other parent's children, without the placement by flags that InsertChild does.
  parent->children[i] = copy;
  copy->parent = parent;
  if (otherParent) {
    otherParent->children[otherParent->childCount++] = child;
    child->parent = otherParent;
  } else {
    // Nobody takes the original: it would be lost.
    child->parent = nullptr;
    Destroy(child, true);
  }
  return 1;
}

CDisplayObject* CDisplayObject::CloneWithColourType(CDisplayObject* object, int32_t colourType) {
  if (!GfxReady || !object) return nullptr;
  // Flag 1 copies the players but not the children; the loop below makes those itself, so that
  // each descendant is converted as well.
  CDisplayObject* copy = Clone(object, 1);
  if (!copy) return nullptr;
  for (uint32_t i = 0; i < object->childCount; ++i) {
    CDisplayObject* child = object->children[i];
    CDisplayObject* childCopy = CloneWithColourType(child, colourType);
    if (childCopy && !InsertChild(copy, childCopy, child->attachFlags)) Destroy(childCopy, true);
  }
  for (CAnmPlayer* player : copy->anim) {
    if (player) player->ReloadImages(colourType);
  }
  if (copy->graphic) {
    GRAPHICCACHEINFO info;
    GRAPHICCACHEENTRY* converted =
        GraphicCache_CloneConverted(copy->graphic, &info, static_cast<uint32_t>(colourType));
    if (!converted) {
      Destroy(copy, true);
      return nullptr;
    }
    // The copy shares the original's entry until the conversion has succeeded; only then is that
    // reference exchanged for the converted entry. The textures change with it, hence the dirty
    // bits.
    GraphicCache_Release(copy->graphic);
    copy->graphic = converted;
    copy->textures = info.textures;
    copy->dirtyBits |= DIRTY_ALL;
  }
  copy->source.colourType = colourType;
  return copy;
}

// ---- Tree and links ---------------------------------------------------------------------------

int32_t CDisplayObject::InsertChild(CDisplayObject* parent, CDisplayObject* child, uint32_t flags) {
  if (!GfxReady || !parent || !child || parent == child) return 0;
  if (!ReserveChild(parent)) return 0;
  // The array holds the children with ATTACH_BEFORE first and the others after them, and this
  // index is the border. With two of the former and one of the latter, a new child goes to 0 with
  // both flags, to 2 with just one of them, and to 3 with none.
  uint32_t firstAbove = 0;  // the first child drawn after (over) the parent
  while (firstAbove < parent->childCount && (parent->children[firstAbove]->attachFlags & ATTACH_BEFORE)) {
    ++firstAbove;
  }
  uint32_t at = parent->childCount;
  if ((flags & ATTACH_BEFORE) && (flags & ATTACH_FIRST)) {
    at = 0;
  } else if (flags & (ATTACH_BEFORE | ATTACH_FIRST)) {
    at = firstAbove;
  }
  // Runs from the back so that no entry is overwritten before it has moved; ReserveChild has made
  // sure the slot past the end exists. The child is not taken out of an earlier parent, so it must
  // not be listed in one.
  for (uint32_t k = parent->childCount; k > at; --k) parent->children[k] = parent->children[k - 1];
  parent->children[at] = child;
  ++parent->childCount;
  child->parent = parent;
  child->objectFlags |= DOBJ_CHILD;
  child->attachFlags = flags;
  return 1;
}

void CDisplayObject::LinkFollower(CDisplayObject* leader, CDisplayObject* follower) {
  if (!GfxReady || !leader || leader == follower) return;
  // A null follower means that the leader itself leaves its chain.
  if (!follower) {
    UnlinkFromChain(leader);
    return;
  }
  // A follower joins one chain only; taking it out first keeps every chain a plain line.
  UnlinkFromChain(follower);
  // The follower goes directly behind the leader: adding F to L, A gives L, F, A, with F now
  // leading A. Whatever followed F in its old chain stays there.
  follower->leader = leader;
  follower->nextFollower = leader->nextFollower;
  if (leader->nextFollower) leader->nextFollower->leader = follower;
  leader->nextFollower = follower;
}

// Reported to the core's call trace, as the frame passes are (graphics/gfx_lifecycle.cpp).
void CDisplayObject::UnlinkFollowers(CDisplayObject* object) {
  Seam_Call("CDisplayObject::UnlinkFollowers", {Seam_Ptr(object)});
  if (!GfxReady) return;
  if (object) {
    UnlinkTree(object);
    return;
  }
  // A null object means every tree in the scene list.
  for (int32_t i = 0; i < SceneList.count; ++i) UnlinkTree(SceneList.slots[i]);
}

void CDisplayObject::MarkRootChanged(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  while (object->parent) object = object->parent;
  object->cur.stateFlags |= DSTATE_CHILD_DELETED;
}

void CDisplayObject::SnapshotState(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  for (uint32_t i = 0; i < object->childCount; ++i) SnapshotState(object->children[i]);
  DRAWSTATE& snap = object->snap;
  const DRAWSTATE& cur = object->cur;
  // Copies all members declared before quadPos in one go. A member added to DRAWSTATE after that
  // point needs its own line below, or the snapshot will keep an old value.
  std::memcpy(&snap, &cur, offsetof(DRAWSTATE, quadPos));
  // A frame copies every listed state: the unused part of the quad areas is left alone.
  const size_t n = static_cast<size_t>(std::clamp(object->quadCount, 0, kDobjMaxQuads));
  std::memcpy(snap.quadPos, cur.quadPos, n * 8 * sizeof(float));
  std::memcpy(snap.quadTex, cur.quadTex, n * 8 * sizeof(float));
  std::memcpy(snap.baseColours, cur.baseColours, n * 4 * sizeof(uint32_t));
  std::memcpy(snap.basePos, cur.basePos, n * 8 * sizeof(float));
  std::memcpy(snap.shownColours, cur.shownColours, n * 4 * sizeof(uint32_t));
  std::memcpy(snap.tilePresent, cur.tilePresent, n * sizeof(uint32_t));
}

bool CDisplayObject::IsSavedLayer(int32_t layer) {
  return layer >= 1 && layer <= 39 && layer != 23 && layer != 30 && layer != 32;
}

bool CDisplayObject::IsSavedLayer(const CDisplayObject* object) {
  return object && IsSavedLayer(object->layer);
}

int32_t CDisplayObject::AddQuad(CDisplayObject* object, const int32_t corners[8], const uint32_t colours[4]) {
  if (!GfxReady || !object || !corners || !colours) return 0;
  return Dobj_AddQuad(object, corners, colours);
}

void CDisplayObject::SetVisibilityBits(CDisplayObject* object, bool on, uint32_t bits) {
  if (!GfxReady || !object) return;
  if (on) {
    object->cur.visibility |= bits;
  } else {
    object->cur.visibility &= ~bits;
  }
}

int32_t CDisplayObject::ExportImage(CDisplayObject* object, const char* path, const void* header,
                                    size_t headerSize) {
  if (!GfxReady || !object || !object->graphic || !path) return 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* pixels = GraphicCache_CopyOutPixels(object->graphic, &width, &height);
  if (!pixels) return 0;
  int32_t result = 0;
  // With a header the file is written first and the pixels are appended to it; without one only
  // the append runs. If the header cannot be written the result stays 0, and the pixels are freed
  // in either case.
  if (!header || File_WriteWhole(path, header, headerSize)) {
    result = File_Append(path, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  }
  Image_Free(pixels);
  return result;
}

// ---- Destruction ------------------------------------------------------------------------------

bool CDisplayObject::Destroy(CDisplayObject* object, bool force) {
  // Returns true only when this object itself was freed, and the loop below depends on that to
  // know whether its index must advance.
  if (!GfxReady || !object) return false;
  // Without force, an unmarked object survives and only marked descendants go, at any depth. The
  // mark is read from the snapshot, not from the current state.
  if (!force && !(object->snap.stateFlags & DSTATE_DELETED)) {
    for (uint32_t i = 0; i < object->childCount;) {
      if (!Destroy(object->children[i], false)) ++i;  // a destroyed child left its slot
    }
    return false;
  }
  // Each destroyed child takes itself out of this array, so the next one is again at index 0. The
  // count comparison makes sure every round shortens the list, as the loop would otherwise never
  // end.
  while (object->childCount > 0) {
    CDisplayObject* child = object->children[0];
    const uint32_t before = object->childCount;
    Destroy(child, true);
    if (object->childCount == before) {
      // Only a child whose parent link was lost stays listed here; drop it from the array.
      for (uint32_t k = 1; k < object->childCount; ++k) object->children[k - 1] = object->children[k];
      object->children[--object->childCount] = nullptr;
    }
  }
  // Gives back this object's share of the count; without it SaveBlock_IsActive could stay true
  // after the object is gone.
  if (object->effectMask & EFFECT_SAVE_BLOCKING) ClearSaveBlocking(object);
  if (object->movie) {
    object->movie->Release();
    delete object->movie;
    object->movie = nullptr;
  }
  for (CAnmPlayer*& player : object->anim) {
    if (!player) continue;
    player->Release();
    delete player;
    player = nullptr;
  }
  if (object->shapeKind == SHAPE_IMAGE) D3DRender_FreeGeometry(object);
  if (!(object->objectFlags & DOBJ_CHILD)) SceneList_ReplaceOwner(object);
  // Both structures must let go before the record is freed, or a parent or chain neighbour would
  // keep a pointer to it.
  RemoveFromParent(object);
  UnlinkFromChain(object);
  if (object->motionLinks) {
    object->motionLinks->ReleaseAll();
    delete object->motionLinks;
    object->motionLinks = nullptr;
  }
  if (object->graphic) GraphicCache_Release(object->graphic);
  delete[] object->children;
  Dobj_FreeRecord(object);
  return true;
}

// ---- Save blocking ----------------------------------------------------------------------------

void CDisplayObject::MarkSaveBlocking(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  // The count is of objects: marking one twice must not outlive its single clear.
  if (object->effectMask & EFFECT_SAVE_BLOCKING) return;
  object->effectMask |= EFFECT_SAVE_BLOCKING;
  ++SaveBlockCount;
}

void CDisplayObject::ClearSaveBlocking(CDisplayObject* object) {
  if (!GfxReady || !object) return;
  if (!(object->effectMask & EFFECT_SAVE_BLOCKING)) return;
  object->effectMask &= ~EFFECT_SAVE_BLOCKING;
  // SaveBlock_ResetCount zeroes the count but leaves the marks on the objects, so a later clear
  // may find it already at 0 and must not make it negative.
  if (SaveBlockCount > 0) --SaveBlockCount;
}

void SaveBlock_Set() { SaveBlockFlag = true; }
void SaveBlock_Clear() { SaveBlockFlag = false; }
void SaveBlock_ResetCount() { SaveBlockCount = 0; }
// The flag and the count are independent: clearing one does not lift a block held by the other.
bool SaveBlock_IsActive() { return SaveBlockFlag || SaveBlockCount > 0; }
int32_t SaveBlock_Count() { return SaveBlockCount; }

// ---- Perspective depth ------------------------------------------------------------------------

void Projection_SetDepth(float depth) { PerspectiveDepth = depth; }
// The setter stores its argument without a range check; this restores the starting 10000.
void Projection_ResetDepth() { PerspectiveDepth = kDefaultDepth; }
float Projection_GetDepth() { return PerspectiveDepth; }
