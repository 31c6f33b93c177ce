// The state of one board slot's object: draw words, position and pivot, visibility, source,
// alpha, colour, scale, rotation and animations.
#include <cstring>
#include <new>

#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "minigame/board_internal.h"

namespace {

// Reads and changes the object in a live slot, and runs the animation players that both tables
// use. Setters go through With, which does nothing for a bad or empty slot, while getters return a
// fixed fallback in that case. The animation half keeps two things per animation slot: the file
// record in the object's source block and the player made from it. Stopping deletes the player and
// keeps the record, which is what lets a restart build the player again.
template <typename F>
void With(int32_t slot, F change) {
  if (CDisplayObject* object = MgBoard_Object(slot)) change(object);
}

// Getters call this first, because With skips its body for an empty slot and the caller's
// variables would otherwise keep old values. Either pointer may be null.
void Zero(float* x, float* y) {
  if (x) *x = 0.0f;
  if (y) *y = 0.0f;
}

}  // namespace

bool MgBoard_IsUsed(int32_t slot) { return MgBoard_Object(slot) != nullptr; }

void MgBoard_SetDrawMode(int32_t slot, uint32_t word) {
  With(slot, [&](CDisplayObject* o) { o->drawMode = word; });
}

// The renderer always draws an image's tiles through the object's own quads, so the word only
// needs keeping with the slot.
void MgBoard_SetDrawVariant(int32_t slot, uint32_t word) {
  // The word is refused for an empty slot, so none is left waiting for an object that arrives
  // later.
  if (MgBoard_Object(slot)) Board().drawVariant[slot] = word;
}

void MgBoard_SetPos(int32_t slot, float x, float y) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetPosition(o, x, y, false); });
}

void MgBoard_GetPos(int32_t slot, float* x, float* y) {
  Zero(x, y);
  With(slot, [&](CDisplayObject* o) { CDisplayObject::GetPosition(o, x, y); });
}

void MgBoard_GetPosInt(int32_t slot, int32_t* x, int32_t* y) {
  // Reading into locals lets the caller pass null for either result. The casts cut toward zero, so
  // -3.7 becomes -3.
  float fx = 0.0f, fy = 0.0f;
  MgBoard_GetPos(slot, &fx, &fy);
  if (x) *x = static_cast<int32_t>(fx);
  if (y) *y = static_cast<int32_t>(fy);
}

void MgBoard_MoveBy(int32_t slot, float dx, float dy) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::MoveBy(o, dx, dy, false); });
}

void MgBoard_MoveTreeBy(int32_t slot, float dx, float dy) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::MoveTreeBy(o, dx, dy, false); });
}

void MgBoard_PlacePivotAt(int32_t slot, float x, float y) {
  With(slot, [&](CDisplayObject* o) {
    // The pivot is position plus origin, so the origin is subtracted: to put the pivot at 100 with
    // an origin of 30, the object goes to 70. MgBoard_GetPivotPoint does the reverse sum.
    CDisplayObject::SetPosition(o, x - o->cur.originX, y - o->cur.originY, false);
  });
}

void MgBoard_SetOrigin(int32_t slot, float x, float y) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetOrigin(o, x, y); });
}

void MgBoard_GetOrigin(int32_t slot, float* x, float* y) {
  Zero(x, y);
  With(slot, [&](CDisplayObject* o) { CDisplayObject::GetOrigin(o, x, y); });
}

void MgBoard_GetPivotPoint(int32_t slot, float* x, float* y) {
  Zero(x, y);
  With(slot, [&](CDisplayObject* o) {
    if (x) *x = o->cur.x + o->cur.originX;
    if (y) *y = o->cur.y + o->cur.originY;
  });
}

void MgBoard_PivotAbout(int32_t slotI, int32_t slotJ) {
  CDisplayObject* i = MgBoard_Object(slotI);
  CDisplayObject* j = MgBoard_Object(slotJ);
  if (!i || !j) return;
  // Object i keeps its position and gets an origin that falls on j's pivot. With i at 10, j at 50
  // and j's origin at 20, the new origin is 60, and 10 + 60 equals 50 + 20. It is worked out once,
  // so a later move of j needs another call.
  CDisplayObject::SetOrigin(i, j->cur.x + j->cur.originX - i->cur.x, j->cur.y + j->cur.originY - i->cur.y);
}

void MgBoard_Show(int32_t slot, bool on) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetVisibilityBits(o, on, VIS_ALL); });
}

bool MgBoard_IsVisible(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  // Both bits must be set; one alone counts as hidden.
  return o && (o->cur.visibility & (VIS_ANIM | VIS_SCRIPT)) == (VIS_ANIM | VIS_SCRIPT);
}

void MgBoard_SetSrcOffset(int32_t slot, int32_t x, int32_t y) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetSourceOffset(o, x, y, false); });
}

void MgBoard_SetSrcRect(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The clip rectangle takes edges, not a size: x 10 with w 30 becomes 10 to 40.
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetClipRect(o, x, y, x + w, y + h, false); });
}

void MgBoard_SetAlpha(int32_t slot, int32_t alpha) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetAlpha(o, alpha, false); });
}

void MgBoard_AddAlpha(int32_t slot, int32_t delta) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::AddAlpha(o, delta, false); });
}

int32_t MgBoard_GetAlpha(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  // An empty slot gives -1, which a caller can tell from an alpha of 0.
  return o ? CDisplayObject::GetAlpha(o) : -1;
}

void MgBoard_SetChildAlpha(int32_t slot, int32_t alpha) {
  With(slot, [&](CDisplayObject* o) {
    // The loop covers the direct children; the object itself and deeper levels are not passed to
    // SetAlpha here.
    for (uint32_t i = 0; i < o->childCount && o->children; ++i)
      CDisplayObject::SetAlpha(o->children[i], alpha, false);
  });
}

void MgBoard_SetColour(int32_t slot, int32_t r, int32_t g, int32_t b) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetColour(o, r, g, b, false); });
}

void MgBoard_SetScale(int32_t slot, float scale) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetScale(o, scale, false); });
}

void MgBoard_SetScaleXY(int32_t slot, float sx, float sy) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetScaleXY(o, sx, sy, false); });
}

float MgBoard_GetScale(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  // An empty slot reads as scale 0, not 1, so check MgBoard_IsUsed before dividing by it.
  return o ? CDisplayObject::GetScale(o) : 0.0f;
}

void MgBoard_GetScaleXY(int32_t slot, float* sx, float* sy) {
  Zero(sx, sy);
  With(slot, [&](CDisplayObject* o) { CDisplayObject::GetScaleXY(o, sx, sy); });
}

void MgBoard_SetRotation(int32_t slot, int32_t degrees) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetRotation(o, static_cast<float>(degrees), false); });
}

void MgBoard_RotateBy(int32_t slot, int32_t degrees) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::RotateBy(o, static_cast<float>(degrees), false); });
}

void MgBoard_SetRotationEx(int32_t slot, float degrees, bool unwrapped) {
  With(slot, [&](CDisplayObject* o) {
    if (unwrapped)
      CDisplayObject::SetRotationUnwrapped(o, degrees, false);
    else
      CDisplayObject::SetRotation(o, degrees, false);
  });
}

void MgBoard_RotateByEx(int32_t slot, float degrees, bool unwrapped) {
  With(slot, [&](CDisplayObject* o) {
    if (unwrapped)
      CDisplayObject::RotateByUnwrapped(o, degrees, false);
    else
      CDisplayObject::RotateBy(o, degrees, false);
  });
}

float MgBoard_GetRotation(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  return o ? CDisplayObject::GetRotation(o) : 0.0f;
}

// The fraction is cut toward zero, so 89.9 reads as 89.
int32_t MgBoard_GetRotationInt(int32_t slot) { return static_cast<int32_t>(MgBoard_GetRotation(slot)); }

int32_t MgBoard_GetRotationXInt(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  return o ? static_cast<int32_t>(o->cur.rotX) : 0;
}

int32_t MgBoard_GetRotationYInt(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  return o ? static_cast<int32_t>(o->cur.rotY) : 0;
}

void MgBoard_SetRotationXYZ(int32_t slot, float x, float y, float z) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::SetRotationXYZ(o, x, y, z, false); });
}

void MgBoard_RotateXYZBy(int32_t slot, float dx, float dy, float dz) {
  With(slot, [&](CDisplayObject* o) { CDisplayObject::RotateXYZBy(o, dx, dy, dz, false); });
}

void MgBoard_LoadAnimation(int32_t slot, const char* file) {
  With(slot, [&](CDisplayObject* o) { BoardAnim_Load(o, 0, file, true); });
}

void MgBoard_StopAnimation(int32_t slot) { With(slot, [](CDisplayObject* o) { BoardAnim_Stop(o); }); }

void MgBoard_RestartAnimation(int32_t slot) { With(slot, [](CDisplayObject* o) { BoardAnim_Restart(o); }); }

void MgBoard_StartAnimationSlot(int32_t slot, int32_t n) {
  With(slot, [&](CDisplayObject* o) { BoardAnim_StartSlot(o, n); });
}

bool MgBoard_IsAnimationIdle(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  // An empty slot counts as idle, so code that waits for an animation does not hang on a missing
  // object.
  return !o || BoardAnim_IsIdle(o);
}

// ---- animation players -------------------------------------------------------------------------
// A player's file is remembered in the object's source block, so that a stopped animation can
// be started again from the beginning.

namespace {

// Builds the player from the stored record. A slot without a record or with an empty name is
// passed over, which lets BoardAnim_Restart call this for the full range of slots.
void StartPlayer(CDisplayObject* object, int32_t n) {
  const GRAPHICDEFPART& part = object->source.anime[n];
  if (!part.used || !part.name[0]) return;
  // A reference to the object's own pointer, so a player created below is stored there at once.
  CAnmPlayer*& player = object->anim[n];
  if (!player) player = new (std::nothrow) CAnmPlayer();
  if (!player) return;
  // An existing player is reused, so what it held is released before the file is loaded again.
  // Start(0) then follows the load.
  player->Release();
  player->Load(object, part.name, object->source.colourType, &part);
  player->Start(0);
}

// The record in the source block stays untouched, and the pointer is cleared so that a second stop
// does nothing and the idle test sees no player.
void StopPlayer(CDisplayObject* object, int32_t n) {
  CAnmPlayer*& player = object->anim[n];
  if (!player) return;
  player->Release();
  delete player;
  player = nullptr;
}

// Visits the object before its children and goes down through all levels.
template <typename F>
void ForTree(CDisplayObject* object, F visit) {
  visit(object);
  for (uint32_t i = 0; i < object->childCount && object->children; ++i) ForTree(object->children[i], visit);
}

}  // namespace

void BoardAnim_Load(CDisplayObject* object, int32_t animSlot, const char* file, bool start) {
  if (!object || !file || animSlot < 0 || animSlot >= kDobjAnimSlots) return;
  GRAPHICDEFPART& part = object->source.anime[animSlot];
  // The record is reset first, so nothing of the former file remains. The copy below stops one
  // byte short of the array, which leaves the last byte at its reset value to end a name that is
  // too long.
  part = GRAPHICDEFPART{};
  part.used = 1;
  std::strncpy(part.name, file, sizeof part.name - 1);
  if (start) StartPlayer(object, animSlot);
  else StopPlayer(object, animSlot);
}

void BoardAnim_Stop(CDisplayObject* object) {
  ForTree(object, [](CDisplayObject* o) {
    for (int32_t n = 0; n < kDobjAnimSlots; ++n) StopPlayer(o, n);
  });
}

// Starts every animation slot with a usable record, also those that BoardAnim_StartSlot had
// stopped, and does so for the children too.
void BoardAnim_Restart(CDisplayObject* object) {
  ForTree(object, [](CDisplayObject* o) {
    for (int32_t n = 0; n < kDobjAnimSlots; ++n) StartPlayer(o, n);
  });
}

void BoardAnim_StartSlot(CDisplayObject* object, int32_t animSlot) {
  if (animSlot < 0 || animSlot >= kDobjAnimSlots) return;
  // The slots of this object are stopped first, so at most one player runs afterwards. Children
  // are not touched. If the chosen slot has no record, the object ends with no player.
  for (int32_t n = 0; n < kDobjAnimSlots; ++n) StopPlayer(object, n);
  StartPlayer(object, animSlot);
}

// Idle means that no player exists in the object or below it. How far a player has come is not
// asked.
bool BoardAnim_IsIdle(const CDisplayObject* object) {
  for (const CAnmPlayer* player : object->anim)
    if (player) return false;
  for (uint32_t i = 0; i < object->childCount && object->children; ++i)
    if (!BoardAnim_IsIdle(object->children[i])) return false;
  return true;
}
