// Filling and freeing board slots, live and preloaded, and the swap of the preload table.
#include <string>

#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "minigame/board_internal.h"

// Fills, copies, edits and frees the board's numbered slots. One set of helpers takes the table as
// a parameter, so the live and the preload functions run the same code, and the preload ones hold
// Board_Lock around it. A helper that creates an object empties the slot first and stores the
// owner in the object's id, which a later free checks. The pixel functions work on the graphics of
// live slots. MgBoard_SwapPreload finally moves the preloaded objects into the live table, where
// their animations still wait to be started.
BOARDSTATE& Board() {
  static BOARDSTATE state;
  return state;
}

// The lock is built on the first call. The language runs the initialisation of a local static once
// even when two threads arrive together, so the loader thread may be the first caller.
CPlatCriticalSection& Board_Lock() {
  static CPlatCriticalSection lock;
  return lock;
}

namespace {

using Table = CDisplayObject**;

// Empties one slot and accepts one that is already empty. The index is not checked here, so
// callers must have tested it.
void Destroy(Table table, int32_t slot) {
  if (table[slot]) CDisplayObject::Destroy(table[slot], true);
  table[slot] = nullptr;
  // The draw word belongs to the live slot and not to the object, so the next object there must
  // not inherit it. Freeing a preload slot leaves the live word of the same number alone.
  if (table == Board().slots) Board().drawVariant[slot] = 0;
}

// Steps 3 to 7 of a sprite descriptor on a new object. An animation starts at once on a live
// object; one of the preload table waits until its game starts it.
void ApplyDef(CDisplayObject* object, const MGSPRITEDEF& def, bool live) {
  if (def.flags & MGSPRITE_POS) CDisplayObject::SetPosition(object, def.x, def.y, false);
  if (def.flags & MGSPRITE_CELL) {
    object->width = def.width;
    object->height = def.height;
    CDisplayObject::SetSourceOffset(object, def.srcX, def.srcY, false);
    // Width and height were written straight into the object, so the dirty bits are set by hand
    // along with them.
    object->dirtyBits |= DIRTY_ALL;
  }
  if (def.flags & MGSPRITE_ANIM) BoardAnim_Load(object, 0, def.anim, live);
  object->drawMode = def.drawMode;
  // The origin is half the size, so this has to follow the cell step: a 64 by 32 cell gives 32,
  // 16, whatever size the whole image has.
  CDisplayObject::SetOrigin(object, static_cast<float>(object->width) * 0.5f,
                            static_cast<float>(object->height) * 0.5f);
}

CDisplayObject* LoadImage(Table table, uint32_t owner, const char* name, int32_t slot) {
  if (!Board_SlotInRange(slot)) return nullptr;
  // The old object goes before the name is looked at. A null name or a failed load therefore
  // leaves the slot empty, not with its former picture.
  Destroy(table, slot);
  if (!name) return nullptr;
  CDisplayObject* object = CDisplayObject::Create(name, 0, nullptr, 0, false, nullptr);
  if (!object) return nullptr;
  object->id = owner;
  table[slot] = object;
  return object;
}

CDisplayObject* LoadSprite(Table table, uint32_t owner, const MGSPRITEDEF& def, int32_t slot) {
  CDisplayObject* object = LoadImage(table, owner, def.image, slot);
  // The table pointer itself tells live from preload, and with it whether an animation starts now.
  if (object) ApplyDef(object, def, table == Board().slots);
  return object;
}

CDisplayObject* CreateBlank(Table table, uint32_t owner, int32_t slot, int32_t width, int32_t height) {
  if (!Board_SlotInRange(slot)) return nullptr;
  Destroy(table, slot);
  CDisplayObject* object = CDisplayObject::CreateFromPixels(nullptr, width, height, 0, false);
  if (!object) return nullptr;
  object->id = owner;
  table[slot] = object;
  return object;
}

void CreateMaskPair(Table table, uint32_t owner, int32_t i, int32_t j, int32_t width, int32_t height) {
  // Equal slots are refused before anything is destroyed, because the drawer would overwrite the
  // target in the table and the target would be lost.
  if (!Board_SlotInRange(i) || !Board_SlotInRange(j) || i == j) return;
  Destroy(table, i);
  Destroy(table, j);
  CDisplayObject* target = CDisplayObject::CreateSpecial(SHAPE_RENDER_TARGET, nullptr);
  if (!target) return;
  target->width = width;
  target->height = height;
  target->id = owner;
  // The drawer is created around the target, so the target must exist first.
  CDisplayObject* drawer = CDisplayObject::CreateSpecial(SHAPE_WRAPPER, target);
  if (!drawer) {
    // The target is not in the table yet, so no later free would find it. After this failure both
    // slots stay empty.
    CDisplayObject::Destroy(target, true);
    return;
  }
  drawer->id = owner;
  table[i] = target;
  table[j] = drawer;
}

void CloneSlot(Table table, int32_t i, int32_t j) {
  if (!Board_SlotInRange(i) || !Board_SlotInRange(j) || i == j) return;
  // Slot j is emptied even when slot i holds nothing, so cloning an empty slot clears the
  // destination.
  Destroy(table, j);
  if (table[i]) table[j] = CDisplayObject::Clone(table[i], 3);
}

// A negative slot means a sweep: the objects in the table that carry this owner's id go, and those
// of other owners stay. A single slot is freed under the same condition, so a wrong owner changes
// nothing.
void FreeSlot(Table table, uint32_t owner, int32_t slot) {
  if (slot < 0) {
    for (int32_t s = 0; s < kBoardSlots; ++s)
      if (table[s] && table[s]->id == owner) Destroy(table, s);
    return;
  }
  if (Board_SlotInRange(slot) && table[slot] && table[slot]->id == owner) Destroy(table, slot);
}

CDisplayObject* At(Table table, int32_t slot) { return Board_SlotInRange(slot) ? table[slot] : nullptr; }

// The clipping of the blends: the destination position is moved into
// the destination graphic, the source start and the size follow. False when nothing is left.
bool ClipBlend(int32_t& x, int32_t& y, int32_t& srcX, int32_t& srcY, int32_t& w, int32_t& h, int32_t destW,
               int32_t destH) {
  auto clip = [](int32_t& at, int32_t& from, int32_t& size, int32_t limit) {
    // A start before the edge skips the hidden part of the source. At -10 with size 50, the source
    // start moves on by 10, 40 remain and the position becomes 0.
    if (at < 0) {
      from -= at;
      size += at;
      at = 0;
    } else if (static_cast<int64_t>(at) + size > limit) {
      // At 90 with size 30 and limit 100, 10 remain. A start at or beyond the limit gives zero or
      // less, which the final test turns into false. The sum above is taken in 64 bits so that a
      // large position cannot wrap.
      size = limit - at;
    }
  };
  clip(x, srcX, w, destW);
  clip(y, srcY, h, destH);
  return w > 0 && h > 0;
}

// Null stands for a bad slot, an empty slot and an object without a graphic alike, so the pixel
// functions need a single test.
GRAPHICCACHEENTRY* Graphic(int32_t slot) {
  CDisplayObject* object = MgBoard_Object(slot);
  return object ? object->graphic : nullptr;
}

}  // namespace

// ---- live table ------------------------------------------------------------------------------

CDisplayObject* MgBoard_Object(int32_t slot) { return At(Board().slots, slot); }

CDisplayObject* MgBoard_LoadImage(uint32_t owner, const char* name, int32_t slot) {
  return LoadImage(Board().slots, owner, name, slot);
}

CDisplayObject* MgBoard_LoadSprite(uint32_t owner, const MGSPRITEDEF& def, int32_t slot) {
  return LoadSprite(Board().slots, owner, def, slot);
}

CDisplayObject* MgBoard_CreateBlank(uint32_t owner, int32_t slot, int32_t width, int32_t height) {
  return CreateBlank(Board().slots, owner, slot, width, height);
}

void MgBoard_CreateMaskPair(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t width, int32_t height) {
  CreateMaskPair(Board().slots, owner, slotI, slotJ, width, height);
}

void MgBoard_CloneSlot(uint32_t, int32_t slotI, int32_t slotJ) { CloneSlot(Board().slots, slotI, slotJ); }

// Moves the pointer without creating or destroying an object, and the draw word goes with it. It
// returns 0 and changes nothing when the source is empty or the destination is taken, which also
// covers a move onto the same slot.
int32_t MgBoard_MoveToSlot(int32_t slotI, int32_t slotJ) {
  BOARDSTATE& b = Board();
  if (!Board_SlotInRange(slotI) || !Board_SlotInRange(slotJ) || !b.slots[slotI] || b.slots[slotJ]) return 0;
  b.slots[slotJ] = b.slots[slotI];
  b.drawVariant[slotJ] = b.drawVariant[slotI];
  b.slots[slotI] = nullptr;
  b.drawVariant[slotI] = 0;
  return 1;
}

void MgBoard_FreeSlot(uint32_t owner, int32_t slot) { FreeSlot(Board().slots, owner, slot); }

// The child hangs on the parent and gets no slot of its own, so MgBoard_FreeSlot does not see it,
// although its id is set to the owner.
CDisplayObject* MgBoard_CreateChild(uint32_t owner, const MGSPRITEDEF& def, int32_t slot, uint32_t flags) {
  CDisplayObject* parent = MgBoard_Object(slot);
  if (!parent || !def.image) return nullptr;
  CDisplayObject* child = CDisplayObject::Create(def.image, 0, parent, flags, false, nullptr);
  if (!child) return nullptr;
  child->id = owner;
  float px = 0.0f, py = 0.0f;
  CDisplayObject::GetPosition(parent, &px, &py);
  if (def.flags & MGSPRITE_POS) {
    if (flags & MGCHILD_RELATIVE)
      CDisplayObject::SetPosition(child, px + def.x, py + def.y, false);
    else
      CDisplayObject::SetPosition(child, def.x, def.y, false);
  }
  if (def.flags & MGSPRITE_CELL) {
    child->width = def.width;
    child->height = def.height;
    CDisplayObject::SetSourceOffset(child, def.srcX, def.srcY, false);
    child->dirtyBits |= DIRTY_ALL;
  }
  if (def.flags & MGSPRITE_ANIM) BoardAnim_Load(child, 0, def.anim, true);
  // Taken after the cell step, so the centre is that of the cell. The same two numbers serve again
  // below to line up the pivots.
  const float ox = static_cast<float>(child->width) * 0.5f, oy = static_cast<float>(child->height) * 0.5f;
  CDisplayObject::SetOrigin(child, ox, oy);
  // This placement replaces the one from the descriptor. With the parent at 100, its origin at 50
  // and a child 20 wide, the child goes to 100 + 50 - 10 = 140, which puts its own pivot at 150 as
  // well.
  if (flags & MGCHILD_ON_PARENT_ORIGIN)
    CDisplayObject::SetPosition(child, px + parent->cur.originX - ox, py + parent->cur.originY - oy, false);
  // Nothing sweeps the board: a parent whose children are deleted destroys them at once.
  parent->objectFlags |= 0x10000u;
  child->drawMode = def.drawMode;
  return child;
}

CDisplayObject* MgBoard_CreateChildAlpha(uint32_t owner, const MGSPRITEDEF& def, int32_t slot, uint32_t flags,
                                         int32_t, int32_t alpha) {
  CDisplayObject* child = MgBoard_CreateChild(owner, def, slot, flags);
  if (child) CDisplayObject::SetAlpha(child, alpha, false);
  return child;
}

void MgBoard_DeleteChildren(int32_t slot) {
  if (CDisplayObject* object = MgBoard_Object(slot)) CDisplayObject::DeleteChildren(object);
}

// ---- pixels ----------------------------------------------------------------------------------

void MgBoard_DrawPicture(int32_t slot, GRAPHICCACHEENTRY* picture, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height) {
  GRAPHICCACHEENTRY* dest = Graphic(slot);
  if (dest && picture) GraphicCache_CopyRect(dest, 0, 0, width, height, picture, srcX, srcY);
}

// Pixels run from slotJ into slotI, the reverse of MgBoard_CloneSlot and MgBoard_MoveToSlot, where
// slotI is the source.
void MgBoard_CopySlot(uint32_t, int32_t slotI, int32_t slotJ, int32_t x, int32_t y) {
  CDisplayObject* source = MgBoard_Object(slotJ);
  GRAPHICCACHEENTRY* dest = Graphic(slotI);
  if (!dest || !source || !source->graphic) return;
  // Size and source offset come from the object, so a sprite that shows one cell of a sheet gives
  // just that cell.
  GraphicCache_CopyRectNoUpload(dest, x, y, source->width, source->height, source->graphic, source->cur.srcX,
                                source->cur.srcY);
}

void MgBoard_BlendSlot(uint32_t, int32_t slotI, int32_t slotJ, int32_t x, int32_t y, int32_t mode) {
  GRAPHICCACHEENTRY* dest = Graphic(slotI);
  GRAPHICCACHEENTRY* source = Graphic(slotJ);
  if (!dest || !source) return;
  // Unlike the copy above, the blend starts from the whole source graphic and ignores the object's
  // cell. Clipping then trims it to the destination.
  int32_t srcX = 0, srcY = 0, w = source->width, h = source->height;
  if (!ClipBlend(x, y, srcX, srcY, w, h, dest->width, dest->height)) return;
  GraphicCache_BlendRectNoUpload(dest, x, y, w, h, source, srcX, srcY, mode);
}

void MgBoard_BlendFile(int32_t slot, const MGSPRITEDEF& def, int32_t x, int32_t y, int32_t mode) {
  GRAPHICCACHEENTRY* dest = Graphic(slot);
  if (!dest || !def.image) return;
  GRAPHICCACHEENTRY* source = nullptr;
  // The name is tried as given first, then with the two extensions, and the first load that
  // succeeds ends the search.
  for (const char* extension : {"", ".epa", ".bmp"}) {
    const std::string name = std::string(def.image) + extension;
    GRAPHICCACHEINFO info;
    source = GraphicCache_Load(0, name.c_str(), &info, 0, 0, nullptr);
    if (source) break;
  }
  if (!source) return;
  int32_t srcX = def.srcX, srcY = def.srcY, w = def.width, h = def.height;
  if (ClipBlend(x, y, srcX, srcY, w, h, dest->width, dest->height))
    GraphicCache_BlendRectNoUpload(dest, x, y, w, h, source, srcX, srcY, mode);
  // The picture was loaded for this blend alone, so it is released even when clipping left nothing
  // to draw.
  GraphicCache_Release(source);
}

void MgBoard_FillSlot(int32_t slot, uint32_t colour) {
  if (GRAPHICCACHEENTRY* g = Graphic(slot)) GraphicCache_FillRect(g, 0, 0, g->width, g->height, colour);
}

void MgBoard_UploadSlot(int32_t slot) {
  if (GRAPHICCACHEENTRY* g = Graphic(slot)) GraphicCache_UploadAll(g);
}

// ---- preload table ---------------------------------------------------------------------------

CDisplayObject* MgBoard_PreloadObject(int32_t slot) {
  // The lock covers the lookup and ends on return.
  CPlatLock lock(Board_Lock());
  return At(Board().preload, slot);
}

CDisplayObject* MgBoard_PreloadImage(uint32_t owner, const char* name, int32_t slot) {
  CPlatLock lock(Board_Lock());
  return LoadImage(Board().preload, owner, name, slot);
}

CDisplayObject* MgBoard_PreloadSprite(uint32_t owner, const MGSPRITEDEF& def, int32_t slot) {
  CPlatLock lock(Board_Lock());
  return LoadSprite(Board().preload, owner, def, slot);
}

CDisplayObject* MgBoard_PreloadBlank(uint32_t owner, int32_t slot, int32_t width, int32_t height) {
  CPlatLock lock(Board_Lock());
  return CreateBlank(Board().preload, owner, slot, width, height);
}

void MgBoard_PreloadFree(uint32_t owner, int32_t slot) {
  CPlatLock lock(Board_Lock());
  FreeSlot(Board().preload, owner, slot);
}

void MgBoard_PreloadClone(uint32_t, int32_t slotI, int32_t slotJ) {
  CPlatLock lock(Board_Lock());
  CloneSlot(Board().preload, slotI, slotJ);
}

void MgBoard_PreloadMaskPair(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t width, int32_t height) {
  CPlatLock lock(Board_Lock());
  CreateMaskPair(Board().preload, owner, slotI, slotJ, width, height);
}

namespace {

// One change of a preloaded object under the lock.
template <typename F>
void WithPreload(int32_t slot, F change) {
  // The lock is held until the change has run, so the object cannot be replaced between the lookup
  // and the edit by another function that takes the lock. An empty slot skips the change.
  CPlatLock lock(Board_Lock());
  if (CDisplayObject* object = At(Board().preload, slot)) change(object);
}

}  // namespace

void MgBoard_PreloadSetDrawMode(int32_t slot, uint32_t word) {
  WithPreload(slot, [&](CDisplayObject* o) { o->drawMode = word; });
}
void MgBoard_PreloadSetPos(int32_t slot, float x, float y) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::SetPosition(o, x, y, false); });
}
void MgBoard_PreloadMoveBy(int32_t slot, float dx, float dy) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::MoveBy(o, dx, dy, false); });
}
void MgBoard_PreloadShow(int32_t slot, bool on) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::SetVisibilityBits(o, on, VIS_ALL); });
}
void MgBoard_PreloadSetAlpha(int32_t slot, int32_t alpha) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::SetAlpha(o, alpha, false); });
}
void MgBoard_PreloadSetOrigin(int32_t slot, float x, float y) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::SetOrigin(o, x, y); });
}
void MgBoard_PreloadSetScale(int32_t slot, float scale) {
  WithPreload(slot, [&](CDisplayObject* o) { CDisplayObject::SetScale(o, scale, false); });
}
// Takes no lock here, since the function it calls does so.
void MgBoard_PreloadSetAnimation(int32_t slot, const char* file) { MgBoard_PreloadSetAnimationAt(slot, 0, file); }
void MgBoard_PreloadSetAnimationAt(int32_t slot, int32_t animSlot, const char* file) {
  // Loaded only: the loader runs beside the frames, and a running player joins the frame's
  // list of animations, which only the main thread touches. The game starts it when shown.
  WithPreload(slot, [&](CDisplayObject* o) { BoardAnim_Load(o, animSlot, file, false); });
}

// Replaces the whole live table, whoever owns the objects: a live object goes even when nothing
// was preloaded for its slot.
void MgBoard_SwapPreload() {
  CPlatLock lock(Board_Lock());
  BOARDSTATE& b = Board();
  for (int32_t s = 0; s < kBoardSlots; ++s) {
    // Destroy also resets the slot's draw word, so the incoming object starts with 0.
    Destroy(b.slots, s);
    b.slots[s] = b.preload[s];
    // The pointer now belongs to the live table. Left here too, it would be destroyed a second
    // time by the next preload into this slot.
    b.preload[s] = nullptr;
  }
}
