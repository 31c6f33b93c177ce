// Display-object properties: every setter writes the current state, keeps the value's
// relative share, marks what the renderer must rebuild and passes the change to the children
// whose attachment flags ask for it. Getters read the current state.
#include <algorithm>
#include <cmath>

#include "graphics/display_object.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/motion_links.h"
#include "graphics/movie_player.h"

namespace {

// Gate for the public calls: until it passes, no field of the object is read. A failed call
// changes nothing and returns 0, or -1 from the getters that hand back a single value.
bool Usable(const CDisplayObject* object) { return GfxReady && object != nullptr; }

// A "set": with acc the change joins the relative part, without it the relative part goes.
void SetRel(float& value, float& rel, float next, bool acc) {
  // The relative part must be worked out before value is overwritten, because it needs the old
  // value. With value 100, rel 20 and next 130, acc gives rel 50, so value minus rel stays 80;
  // without acc rel becomes 0 and the base is 130. SavedObject_FromObject stores exactly that
  // difference.
  rel = acc ? rel + (next - value) : 0.0f;
  value = next;
}
void SetRel(int32_t& value, int32_t& rel, int32_t next, bool acc) {
  // The integer forms go through the wrap helpers because plain signed overflow is undefined in
  // C++.
  rel = acc ? Dobj_AddWrap(rel, Dobj_SubWrap(next, value)) : 0;
  value = next;
}
// An "add": with acc the delta joins the relative part, without it the relative part stays.
void AddRel(float& value, float& rel, float delta, bool acc) {
  value += delta;
  // With value 100, rel 20 and delta 5, acc gives 105 and 25, so the base stays 80. Without acc
  // the result is 105 and 20, so the base itself moves to 85.
  if (acc) rel += delta;
}
void AddRel(int32_t& value, int32_t& rel, int32_t delta, bool acc) {
  value = Dobj_AddWrap(value, delta);
  if (acc) rel = Dobj_AddWrap(rel, delta);
}

// Calls fn on each child whose attachment flags hold bit.
template <class Fn>
void ForChildren(CDisplayObject* object, uint32_t bit, Fn fn) {
  // Entries below childCount must not be null, since attachFlags is read before fn gets to make
  // its own check. Most setters recurse through here, so the child links must form a tree without
  // loops.
  for (uint32_t i = 0; i < object->childCount; ++i) {
    CDisplayObject* child = object->children[i];
    if (child->attachFlags & bit) fn(child);
  }
}

// Holds a channel to 0..255 for packing only: -5 gives 0 and 300 gives 255. The stored channel
// keeps its full value.
uint32_t ClampChannel(int32_t v) { return v <= 0 ? 0u : (v >= 256 ? 255u : static_cast<uint32_t>(v)); }

// The x of each stand code (before the origin is taken off).
struct STANDPOS {
  int32_t code;
  int32_t x;
};
// Codes 1 to 5 lie 320 apart, with 3 left to the default of 640 in Dobj_StandX. A code such as 12
// lies midway between 1 and 2, at 160, and 122 midway between 12 and 2, at 240. Codes 0 and 6 are
// answered before the table is searched.
constexpr STANDPOS kStandTable[] = {
    {1, 0},     {101, 0},   {2, 320},   {4, 960},   {5, 1280},  {115, 1280}, {12, 160},
    {103, 160}, {23, 480},  {107, 480}, {34, 800},  {109, 800}, {45, 1120},  {113, 1120},
    {102, 110}, {104, 270}, {105, 380}, {106, 430}, {110, 850}, {111, 900},  {112, 1010},
    {114, 1170}, {122, 240}, {223, 400}, {233, 560}, {334, 720}, {344, 880}, {445, 1040},
    {455, 1200},
};

// A float to int32 truncated towards zero, kept in range (a NaN gives 0).
int32_t TruncToInt(float v) {
  // Only a NaN differs from itself. It would pass both range tests below, and casting it to an
  // integer is undefined.
  if (!(v == v)) return 0;
  // As a float this limit is 2147483648, so whatever gets past both tests fits the cast.
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A wave that was off starts from phase 0; a running one keeps its phase.
void RasterStart(DRAWSTATE& st) {
  // Must run before the new amplitude is judged by RasterEnd, so that a wave already running is
  // told apart from one being started.
  if (!st.rasterOn) {
    st.rasterOn = 1;
    st.rasterPhase = 0.0f;
  }
}

// Runs after the amplitude is written. A value within 0.01 of zero switches the wave off, so
// setting amplitude 0 is how a caller stops it; step and speed stay stored.
void RasterEnd(DRAWSTATE& st) {
  if (st.rasterAmp >= -0.01f && st.rasterAmp <= 0.01f) st.rasterOn = 0;
}

}  // namespace

// Brings an angle into the range from 0 up to, but not including, 360: 725 gives 5 and -90 gives
// 270. An infinity or a NaN gives 0.
float Dobj_WrapDegrees(float degrees) {
  // fmod instead of repeated steps of 360: a huge value or a NaN cannot stall the caller.
  if (!std::isfinite(degrees)) return 0.0f;
  // fmod keeps the sign of its first argument, so -450 leaves -90 here and the next step turns
  // that into 270.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;  // a tiny negative value rounds up to 360 above
  return r;
}

// Turns a stand code into the x to store. Table codes name where the origin should land, so code
// 23 with originX 100 gives 480 - 100 = 380. Codes 0 and 6 put the object's own left side at
// -width or 1280 and ignore the origin. An unknown code lands on 640, less the origin.
float Dobj_StandX(int32_t code, int32_t width, float originX) {
  if (code == 0) return -static_cast<float>(width);
  if (code == 6) return 1280.0f;
  for (const STANDPOS& s : kStandTable) {
    if (s.code == code) return static_cast<float>(s.x) - originX;
  }
  return 640.0f - originX;
}

// Derives the shown alpha from the stored one and writes it to the top byte of modulate. The
// stored alpha is left unclamped, so this must run again after each change to alpha, or to the
// multiplier while DOBJ_ALPHA_MULT is set.
void Dobj_ApplyAlpha(CDisplayObject* object) {
  DRAWSTATE& st = object->cur;
  int64_t effective;
  if (object->objectFlags & DOBJ_ALPHA_MULT) {
    // Each factor is tested for its sign because two negatives would give a positive product. The
    // product is 64-bit since two int32 values can exceed 32 bits. Alpha 200 with multiplier 128
    // gives 25600 / 255 = 100.
    effective = (st.alpha < 0 || st.alphaMultiplier < 0)
                    ? 0
                    : static_cast<int64_t>(st.alpha) * st.alphaMultiplier / 255;
  } else {
    effective = st.alpha < 0 ? 0 : st.alpha;
  }
  // Must come before the shift below, where a larger value would lose its upper bits.
  if (effective > 255) effective = 255;
  const int32_t a = static_cast<int32_t>(effective);
  // The low 24 bits belong to Dobj_PackColour, which in turn leaves the top byte alone, so the two
  // can run in either order.
  st.modulate = (st.modulate & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
  if (DrawMode_Class(object->drawMode) == DCLASS_QUADS) {
    // Each quad has four colours; the clamp keeps q inside kDobjMaxQuads whatever quadCount holds.
    const int32_t quads = std::clamp(object->quadCount, 0, kDobjMaxQuads);
    for (int32_t q = 0; q < quads; ++q) Quad_ScaleAlpha(st.baseColours + q * 4, st.shownColours + q * 4, a);
  }
}

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, after clamping. Has to
// follow any change to the stored channels, as modulate is not worked out from them anywhere else
// here.
void Dobj_PackColour(CDisplayObject* object) {
  DRAWSTATE& st = object->cur;
  st.modulate = (st.modulate & 0xFF000000u) | (ClampChannel(st.red) << 16) |
                (ClampChannel(st.green) << 8) | ClampChannel(st.blue);
}

// ---- Alpha ------------------------------------------------------------------------------------

int32_t CDisplayObject::SetAlpha(CDisplayObject* object, int32_t alpha, bool acc) {
  if (!Usable(object)) return 0;
  // Children take the same absolute alpha, not the difference: under a parent set to 255, an
  // attached child at 100 also becomes 255. Differences between them survive only with AddAlpha.
  ForChildren(object, ATTACH_ALPHA, [&](CDisplayObject* c) { SetAlpha(c, alpha, acc); });
  SetRel(object->cur.alpha, object->cur.relAlpha, alpha, acc);
  Dobj_ApplyAlpha(object);
  return 1;
}

// The sum is stored without limits, so a fade past the end can be undone exactly: 250 + 20 is kept
// as 270 and shown as 255, and -20 then brings back 250.
int32_t CDisplayObject::AddAlpha(CDisplayObject* object, int32_t delta, bool acc) {
  if (!Usable(object)) return 0;
  ForChildren(object, ATTACH_ALPHA, [&](CDisplayObject* c) { AddAlpha(c, delta, acc); });
  AddRel(object->cur.alpha, object->cur.relAlpha, delta, acc);
  Dobj_ApplyAlpha(object);
  return 1;
}

// The multiplier is stored even while DOBJ_ALPHA_MULT is clear and waits there until the flag is
// set. It has no relative part, hence no acc.
int32_t CDisplayObject::SetAlphaMultiplier(CDisplayObject* object, int32_t multiplier) {
  if (!Usable(object)) return 0;
  ForChildren(object, ATTACH_ALPHA, [&](CDisplayObject* c) { SetAlphaMultiplier(c, multiplier); });
  object->cur.alphaMultiplier = multiplier;
  // Without the flag the shown alpha does not depend on the multiplier, so there is nothing to
  // recompute.
  if (object->objectFlags & DOBJ_ALPHA_MULT) Dobj_ApplyAlpha(object);
  return 1;
}

// Only raises the flag here and on alpha-attached children. The multiplier enters modulate the
// next time SetAlpha, AddAlpha or SetAlphaMultiplier runs.
int32_t CDisplayObject::EnableAlphaMultiplier(CDisplayObject* object) {
  if (!Usable(object)) return 0;
  object->objectFlags |= DOBJ_ALPHA_MULT;
  ForChildren(object, ATTACH_ALPHA, [](CDisplayObject* c) { EnableAlphaMultiplier(c); });
  return 1;
}

// ---- Position ---------------------------------------------------------------------------------

int32_t CDisplayObject::SetPosition(CDisplayObject* object, float x, float y, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  // The differences are taken before SetRel overwrites x and y. Children move by them rather than
  // to the same point: a parent going from 100 to 150 takes a child at 130 to 180.
  const float dx = x - st.x;
  const float dy = y - st.y;
  SetRel(st.x, st.relX, x, acc);
  SetRel(st.y, st.relY, y, acc);
  object->dirtyBits |= DIRTY_POSITION;
  ForChildren(object, ATTACH_POSITION, [&](CDisplayObject* c) { MoveBy(c, dx, dy, acc); });
  return 1;
}

// Hands the same delta down, so an attached group keeps its shape. A child without ATTACH_POSITION
// stops the move for everything below it too.
int32_t CDisplayObject::MoveBy(CDisplayObject* object, float dx, float dy, bool acc) {
  if (!Usable(object)) return 0;
  AddRel(object->cur.x, object->cur.relX, dx, acc);
  AddRel(object->cur.y, object->cur.relY, dy, acc);
  object->dirtyBits |= DIRTY_POSITION;
  ForChildren(object, ATTACH_POSITION, [&](CDisplayObject* c) { MoveBy(c, dx, dy, acc); });
  return 1;
}

// Moves the direct children whatever their flags say. From there MoveBy takes over, so
// grandchildren move only if they hold ATTACH_POSITION.
int32_t CDisplayObject::MoveTreeBy(CDisplayObject* object, float dx, float dy, bool acc) {
  if (!Usable(object)) return 0;
  AddRel(object->cur.x, object->cur.relX, dx, acc);
  AddRel(object->cur.y, object->cur.relY, dy, acc);
  object->dirtyBits |= DIRTY_POSITION;
  for (uint32_t i = 0; i < object->childCount; ++i) MoveBy(object->children[i], dx, dy, acc);
  return 1;
}

// Moves the object, the other members of its follower chain and its attached children. Since
// children are moved by this same method, their own followers come along as well.
int32_t CDisplayObject::MoveWithFollowersBy(CDisplayObject* object, float dx, float dy,
                                            int32_t entryIndex, bool acc) {
  if (!Usable(object)) return 0;
  AddRel(object->cur.x, object->cur.relX, dx, acc);
  AddRel(object->cur.y, object->cur.relY, dy, acc);
  object->dirtyBits |= DIRTY_POSITION;
  // The chain may be a ring or end in null, and both stop the walk. Followers go through MoveBy,
  // which does not look at their nextFollower, so no member starts a second walk round the ring.
  for (CDisplayObject* f = object->nextFollower; f && f != object; f = f->nextFollower) MoveBy(f, dx, dy, acc);
  // An index of -1 means the move is not to be recorded. Otherwise the link adds up the distance
  // moved, and an index for which Entry gives null is passed over.
  if (entryIndex != -1 && object->motionLinks) {
    if (MOTIONLINK* entry = object->motionLinks->Entry(entryIndex)) {
      entry->accX += dx;
      entry->accY += dy;
    }
  }
  // The entry index names a link of this object only; children keep no record of the move.
  ForChildren(object, ATTACH_POSITION, [&](CDisplayObject* c) { MoveWithFollowersBy(c, dx, dy, -1, acc); });
  return 1;
}

// Places the origin on y 360 and takes x from the code. With code 2 and origin (100, 300), x
// becomes 320 - 100 = 220 and y becomes 60. Attached children shift by the same difference.
int32_t CDisplayObject::SetStandPosition(CDisplayObject* object, int32_t code, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  const float x = Dobj_StandX(code, object->width, st.originX);
  const float y = 360.0f - st.originY;
  const float dx = x - st.x;
  const float dy = y - st.y;
  SetRel(st.x, st.relX, x, acc);
  SetRel(st.y, st.relY, y, acc);
  object->dirtyBits |= DIRTY_POSITION;
  ForChildren(object, ATTACH_POSITION, [&](CDisplayObject* c) { MoveBy(c, dx, dy, acc); });
  return 1;
}

// Stores x less originX, so that the origin, not the object's corner, lands on the given point: x
// 640 with originX 100 is stored as 540. A later change of origin does not adjust the position.
int32_t CDisplayObject::PlaceOriginAt(CDisplayObject* object, float x, float y, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  const float dx = (x - st.originX) - st.x;
  const float dy = (y - st.originY) - st.y;
  SetRel(st.x, st.relX, x - st.originX, acc);
  SetRel(st.y, st.relY, y - st.originY, acc);
  object->dirtyBits |= DIRTY_POSITION;
  ForChildren(object, ATTACH_POSITION, [&](CDisplayObject* c) { MoveBy(c, dx, dy, acc); });
  return 1;
}

// ---- Origin -----------------------------------------------------------------------------------

int32_t CDisplayObject::SetOrigin(CDisplayObject* object, float ox, float oy) {
  if (!Usable(object)) return 0;
  // Children are shifted by the difference and keep their own distance from the parent's origin,
  // so it has to be taken before the old origin is lost. Origins carry no relative part, which is
  // why there is no acc here.
  const float dx = ox - object->cur.originX;
  const float dy = oy - object->cur.originY;
  object->cur.originX = ox;
  object->cur.originY = oy;
  ForChildren(object, ATTACH_ORIGIN, [&](CDisplayObject* c) { MoveOriginBy(c, dx, dy); });
  return 1;
}

int32_t CDisplayObject::MoveOriginBy(CDisplayObject* object, float dx, float dy) {
  if (!Usable(object)) return 0;
  object->cur.originX += dx;
  object->cur.originY += dy;
  ForChildren(object, ATTACH_ORIGIN, [&](CDisplayObject* c) { MoveOriginBy(c, dx, dy); });
  return 1;
}

// ---- Scale ------------------------------------------------------------------------------------

int32_t CDisplayObject::SetScale(CDisplayObject* object, float scale, bool acc) {
  return SetScaleXY(object, scale, scale, acc);
}

int32_t CDisplayObject::ScaleBy(CDisplayObject* object, float delta, bool acc) {
  return ScaleXYBy(object, delta, delta, acc);
}

// Attached children get the same absolute scale, so a child at 0.5 under a parent set to 2 becomes
// 2 as well. Their positions are not spread or drawn in to match.
int32_t CDisplayObject::SetScaleXY(CDisplayObject* object, float sx, float sy, bool acc) {
  if (!Usable(object)) return 0;
  SetRel(object->cur.scaleX, object->cur.relScaleX, sx, acc);
  SetRel(object->cur.scaleY, object->cur.relScaleY, sy, acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_SCALE, [&](CDisplayObject* c) { SetScaleXY(c, sx, sy, acc); });
  return 1;
}

// The delta is added, not multiplied: scale 1.0 with 0.5 gives 1.5, and -0.5 returns it to 1.0.
int32_t CDisplayObject::ScaleXYBy(CDisplayObject* object, float dx, float dy, bool acc) {
  if (!Usable(object)) return 0;
  AddRel(object->cur.scaleX, object->cur.relScaleX, dx, acc);
  AddRel(object->cur.scaleY, object->cur.relScaleY, dy, acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_SCALE, [&](CDisplayObject* c) { ScaleXYBy(c, dx, dy, acc); });
  return 1;
}

// ---- Rotation ---------------------------------------------------------------------------------

int32_t CDisplayObject::SetRotation(CDisplayObject* object, float degrees, bool acc) {
  if (!Usable(object)) return 0;
  // The relative part is measured to the wrapped angle. Going from 350 to a requested 370 stores
  // 10 and adds -340 to the relative part, which keeps the base at 350. Children get the raw angle
  // and wrap it themselves.
  SetRel(object->cur.rotZ, object->cur.relRotZ, Dobj_WrapDegrees(degrees), acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { SetRotation(c, degrees, acc); });
  return 1;
}

// Keeps the angle as given, so 720 stays 720 on this object. Attached children go through
// SetRotation and hold the wrapped angle, 0 in that case.
int32_t CDisplayObject::SetRotationUnwrapped(CDisplayObject* object, float degrees, bool acc) {
  if (!Usable(object)) return 0;
  SetRel(object->cur.rotZ, object->cur.relRotZ, degrees, acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { SetRotation(c, degrees, acc); });
  return 1;
}

int32_t CDisplayObject::RotateBy(CDisplayObject* object, float delta, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  st.rotZ = Dobj_WrapDegrees(st.rotZ + delta);
  // AddRel is not used because the angle wraps while the relative part keeps the full turn. From
  // 350 with no relative part, a delta of 20 gives angle 10 and relative 20; the base is then -10,
  // the same direction as 350.
  if (acc) st.relRotZ += delta;
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { RotateBy(c, delta, acc); });
  return 1;
}

// Lets this object's angle run past 360 or below 0, while attached children turn by the same delta
// through RotateBy and stay wrapped.
int32_t CDisplayObject::RotateByUnwrapped(CDisplayObject* object, float delta, bool acc) {
  if (!Usable(object)) return 0;
  AddRel(object->cur.rotZ, object->cur.relRotZ, delta, acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { RotateBy(c, delta, acc); });
  return 1;
}

int32_t CDisplayObject::SetRotationXYZ(CDisplayObject* object, float x, float y, float z, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  SetRel(st.rotX, st.relRotX, Dobj_WrapDegrees(x), acc);
  SetRel(st.rotY, st.relRotY, Dobj_WrapDegrees(y), acc);
  SetRel(st.rotZ, st.relRotZ, Dobj_WrapDegrees(z), acc);
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { SetRotationXYZ(c, x, y, z, acc); });
  return 1;
}

// Follows the rule of RotateBy on each axis: the angles wrap, the relative parts take the full
// deltas. With acc false the relative parts stay, which is how ApplySaved turns a rebuilt object
// to its saved angles.
int32_t CDisplayObject::RotateXYZBy(CDisplayObject* object, float dx, float dy, float dz, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  st.rotX = Dobj_WrapDegrees(st.rotX + dx);
  st.rotY = Dobj_WrapDegrees(st.rotY + dy);
  st.rotZ = Dobj_WrapDegrees(st.rotZ + dz);
  if (acc) {
    st.relRotX += dx;
    st.relRotY += dy;
    st.relRotZ += dz;
  }
  object->dirtyBits |= DIRTY_TRANSFORM;
  ForChildren(object, ATTACH_ROTATION, [&](CDisplayObject* c) { RotateXYZBy(c, dx, dy, dz, acc); });
  return 1;
}

// ---- Colour -----------------------------------------------------------------------------------

int32_t CDisplayObject::SetColour(CDisplayObject* object, int32_t r, int32_t g, int32_t b, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  // Unlike SetAlpha, the change reaches children as a difference, taken here before the channels
  // are overwritten. A parent going from red 200 to 100 takes a child at 150 down to 50.
  const int32_t dr = Dobj_SubWrap(r, st.red);
  const int32_t dg = Dobj_SubWrap(g, st.green);
  const int32_t db = Dobj_SubWrap(b, st.blue);
  SetRel(st.red, st.relRed, r, acc);
  SetRel(st.green, st.relGreen, g, acc);
  SetRel(st.blue, st.relBlue, b, acc);
  Dobj_PackColour(object);
  ForChildren(object, ATTACH_COLOUR, [&](CDisplayObject* c) { AddColour(c, dr, dg, db, acc); });
  return 1;
}

// Channels are stored unclamped, so red 200 + 100 is kept as 300 and packed as 255; taking 100
// away again gives 200 rather than 155.
int32_t CDisplayObject::AddColour(CDisplayObject* object, int32_t dr, int32_t dg, int32_t db, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  AddRel(st.red, st.relRed, dr, acc);
  AddRel(st.green, st.relGreen, dg, acc);
  AddRel(st.blue, st.relBlue, db, acc);
  Dobj_PackColour(object);
  ForChildren(object, ATTACH_COLOUR, [&](CDisplayObject* c) { AddColour(c, dr, dg, db, acc); });
  return 1;
}

// ---- Source rectangle and texture offset ------------------------------------------------------

int32_t CDisplayObject::SetClipRect(CDisplayObject* object, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  // The four edges are stored as given, with no check of their order, and they belong to this
  // object alone: children are not told.
  SetRel(st.clipLeft, st.relClipLeft, left, acc);
  SetRel(st.clipTop, st.relClipTop, top, acc);
  SetRel(st.clipRight, st.relClipRight, right, acc);
  SetRel(st.clipBottom, st.relClipBottom, bottom, acc);
  object->dirtyBits |= DIRTY_SOURCE;
  return 1;
}

// Each edge has its own delta. Equal dl and dr slide the rectangle sideways, while different ones
// change its width.
int32_t CDisplayObject::AddClipRect(CDisplayObject* object, int32_t dl, int32_t dt, int32_t dr,
                                    int32_t db, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  AddRel(st.clipLeft, st.relClipLeft, dl, acc);
  AddRel(st.clipTop, st.relClipTop, dt, acc);
  AddRel(st.clipRight, st.relClipRight, dr, acc);
  AddRel(st.clipBottom, st.relClipBottom, db, acc);
  object->dirtyBits |= DIRTY_SOURCE;
  return 1;
}

int32_t CDisplayObject::SetSourceOffset(CDisplayObject* object, int32_t x, int32_t y, bool acc) {
  if (!Usable(object)) return 0;
  if (DrawMode_Class(object->drawMode) == DCLASS_QUADS) return 0;  // no texture to offset
  // These offsets also shift the target of CopyIntoGraphic and BlendIntoGraphic.
  SetRel(object->cur.srcX, object->cur.relSrcX, x, acc);
  SetRel(object->cur.srcY, object->cur.relSrcY, y, acc);
  object->dirtyBits |= DIRTY_SOURCE;
  return 1;
}

// Has no relative part and does not reach children. SavedObject_FromObject does not store this
// offset either, so a restored object does not get it back from the record.
int32_t CDisplayObject::SetUvOffset(CDisplayObject* object, float u, float v) {
  if (!Usable(object)) return 0;
  object->cur.uvOffsetU = u;
  object->cur.uvOffsetV = v;
  object->dirtyBits |= DIRTY_SOURCE;
  return 1;
}

int32_t CDisplayObject::AddUvOffset(CDisplayObject* object, float du, float dv) {
  if (!Usable(object)) return 0;
  object->cur.uvOffsetU += du;
  object->cur.uvOffsetV += dv;
  object->dirtyBits |= DIRTY_SOURCE;
  return 1;
}

// ---- Raster -----------------------------------------------------------------------------------

int32_t CDisplayObject::SetRaster(CDisplayObject* object, float amplitude, float step, int32_t speed, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  // RasterStart has to see the old on state and RasterEnd the new amplitude, so the writes sit
  // between them. Amplitude 0 on a wave that was off switches it on and straight off again.
  RasterStart(st);
  SetRel(st.rasterAmp, st.relRasterAmp, amplitude, acc);
  SetRel(st.rasterStep, st.relRasterStep, step, acc);
  SetRel(st.rasterSpeed, st.relRasterSpeed, speed, acc);
  RasterEnd(st);
  return 1;
}

// Works on the sum: amplitude 5 with da -5 reaches 0 and stops the wave, and a later increase
// starts it again from phase 0.
int32_t CDisplayObject::AddRaster(CDisplayObject* object, float da, float ds, int32_t dspeed, bool acc) {
  if (!Usable(object)) return 0;
  DRAWSTATE& st = object->cur;
  RasterStart(st);
  AddRel(st.rasterAmp, st.relRasterAmp, da, acc);
  AddRel(st.rasterStep, st.relRasterStep, ds, acc);
  AddRel(st.rasterSpeed, st.relRasterSpeed, dspeed, acc);
  RasterEnd(st);
  return 1;
}

// ---- Graphic, movie and warp ------------------------------------------------------------------

int32_t CDisplayObject::CopyIntoGraphic(CDisplayObject* object, int32_t x, int32_t y, int32_t w,
                                        int32_t h, int32_t srcX, int32_t srcY, GRAPHICCACHEENTRY* other) {
  // x and y count from the object's current source offset: x 10 with cur.srcX 100 targets column
  // 110. The parameters srcX and srcY belong to the other image and get no offset, despite sharing
  // their names with the state fields.
  if (!Usable(object) || !object->graphic || !other) return 0;
  // The cache keeps the rectangle inside both images.
  GraphicCache_CopyRect(object->graphic, Dobj_AddWrap(x, object->cur.srcX), Dobj_AddWrap(y, object->cur.srcY),
                        w, h, other, srcX, srcY);
  return 1;
}

int32_t CDisplayObject::BlendIntoGraphic(CDisplayObject* object, int32_t x, int32_t y, int32_t w,
                                         int32_t h, int32_t srcX, int32_t srcY, GRAPHICCACHEENTRY* other,
                                         int32_t blendCode) {
  if (!Usable(object) || !object->graphic || !other) return 0;
  GraphicCache_BlendRect(object->graphic, Dobj_AddWrap(x, object->cur.srcX), Dobj_AddWrap(y, object->cur.srcY),
                         w, h, other, srcX, srcY, blendCode);
  return 1;
}

int32_t CDisplayObject::MovieLoopControl(CDisplayObject* object, int32_t mode) {
  if (!Usable(object) || DrawMode_Class(object->drawMode) != DCLASS_MOVIE) return 0;
  // Only a positive answer is a clip worth remembering; zero or less goes back to the caller and
  // leaves movieClip alone. SavedObject_FromObject saves movieClip, and ApplySaved jumps to it.
  const int32_t clip = Movie_SetLoopMode(object->movie, mode);
  if (clip > 0) object->movieClip = clip;
  return clip;
}

int32_t CDisplayObject::MovieJumpToClip(CDisplayObject* object, int32_t clip) {
  if (!Usable(object) || DrawMode_Class(object->drawMode) != DCLASS_MOVIE) return 0;
  const int32_t current = Movie_JumpToClip(object->movie, clip);
  if (current > 0) object->movieClip = current;
  return current;
}

// The four pairs are displacements of the top left, top right, bottom left and bottom right
// corners, not target points. They are added to the base positions, so a second call bends the
// already bent shape further.
int32_t CDisplayObject::WarpToQuad(CDisplayObject* object, float x0, float y0, float x1, float y1,
                                   float x2, float y2, float x3, float y3) {
  if (!Usable(object)) return 0;
  const GRAPHICCACHEENTRY* entry = object->graphic;
  // Without a height there is no edge to divide; without tiles nothing to warp.
  if (!entry || !entry->tileRects || object->height <= 0 || object->width <= 0) return 0;
  const float height = static_cast<float>(object->height);
  const float width = static_cast<float>(object->width);
  // Displacement per pixel of height along the left and right edges. With x1 = 10, the rest 0,
  // width 100 and height 50, the right edge moves 10 at the top and 5 at row 25; point (50, 0)
  // moves 5.
  const float leftDx = (x2 - x0) / height, leftDy = (y2 - y0) / height;
  const float rightDx = (x3 - x1) / height, rightDy = (y3 - y1) / height;
  // The displacement at image point (u, v): between the two edges' points of row v.
  auto shift = [&](float u, float v, float* dx, float* dy) {
    const float lx = x0 + leftDx * v, ly = y0 + leftDy * v;
    const float rx = x1 + rightDx * v, ry = y1 + rightDy * v;
    const float f = u / width;
    *dx = lx + (rx - lx) * f;
    *dy = ly + (ry - ly) * f;
  };
  // Tile rectangles are in the pixel buffer; a bordered tile reaches 2 pixels into its
  // neighbours, so its own cell ends 2 pixels earlier.
  const bool bordered = !(entry->flags & (GCF_NO_BORDER | GCF_RENDER_TARGET | GCF_MASK));
  // The loop indexes both the tile rectangles and the quad positions, so the smallest limit holds.
  // A zero or negative count warps nothing.
  const int32_t tiles = std::min({entry->tileCount, object->quadCount, kDobjMaxQuads});
  DRAWSTATE& st = object->cur;
  for (int32_t i = 0; i < tiles; ++i) {
    const IRECT& r = entry->tileRects[i];
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(bordered ? r.right - 2 : r.right);
    const float b = static_cast<float>(bordered ? r.bottom - 2 : r.bottom);
    // The corner order is top left, top right, bottom left, bottom right, and must match the order
    // of the values in base.
    const float us[4] = {l, rr, l, rr};
    const float vs[4] = {t, t, b, b};
    // Each quad takes eight floats, four x values followed by four y values.
    float* base = st.basePos + i * 8;
    for (int k = 0; k < 4; ++k) {
      float dx, dy;
      shift(us[k], vs[k], &dx, &dy);
      base[k] += dx;
      base[4 + k] += dy;
    }
  }
  return 1;
}

// ---- Getters ----------------------------------------------------------------------------------

int32_t CDisplayObject::GetPosition(const CDisplayObject* object, float* x, float* y) {
  if (!Usable(object)) return 0;
  if (x) *x = object->cur.x;
  if (y) *y = object->cur.y;
  return 1;
}

// Rounds towards zero, so -0.5 gives 0 and -1.9 gives -1. As in the other getters with out
// pointers, a null pointer skips that value.
int32_t CDisplayObject::GetPositionInt(const CDisplayObject* object, int32_t* x, int32_t* y) {
  if (!Usable(object)) return 0;
  if (x) *x = TruncToInt(object->cur.x);
  if (y) *y = TruncToInt(object->cur.y);
  return 1;
}

// Gives the unscaled size; the current scale is not applied.
int32_t CDisplayObject::GetSize(const CDisplayObject* object, int32_t* width, int32_t* height) {
  if (!Usable(object)) return 0;
  if (width) *width = object->width;
  if (height) *height = object->height;
  return 1;
}

int32_t CDisplayObject::GetOrigin(const CDisplayObject* object, float* ox, float* oy) {
  if (!Usable(object)) return 0;
  if (ox) *ox = object->cur.originX;
  if (oy) *oy = object->cur.originY;
  return 1;
}

// Reports the horizontal scale only. Where -1 could be a real scale, GetScaleXY keeps success
// apart from the value.
float CDisplayObject::GetScale(const CDisplayObject* object) {
  return Usable(object) ? object->cur.scaleX : -1.0f;
}

int32_t CDisplayObject::GetScaleXY(const CDisplayObject* object, float* sx, float* sy) {
  if (!Usable(object)) return 0;
  if (sx) *sx = object->cur.scaleX;
  if (sy) *sy = object->cur.scaleY;
  return 1;
}

// After an unwrapped setter the angle can lie outside 0 to 360, so -1 may be a real angle;
// GetRotationXYZ reports success separately.
float CDisplayObject::GetRotation(const CDisplayObject* object) {
  return Usable(object) ? object->cur.rotZ : -1.0f;
}

int32_t CDisplayObject::GetRotationXYZ(const CDisplayObject* object, float* x, float* y, float* z) {
  if (!Usable(object)) return 0;
  if (x) *x = object->cur.rotX;
  if (y) *y = object->cur.rotY;
  if (z) *z = object->cur.rotZ;
  return 1;
}

// Gives the stored alpha, neither clamped nor multiplied, so it can differ from what is shown.
int32_t CDisplayObject::GetAlpha(const CDisplayObject* object) {
  return Usable(object) ? object->cur.alpha : -1;
}

// These are the stored channels, which may lie below 0 or above 255, not the packed ones.
int32_t CDisplayObject::GetColour(const CDisplayObject* object, int32_t* r, int32_t* g, int32_t* b) {
  if (!Usable(object)) return 0;
  if (r) *r = object->cur.red;
  if (g) *g = object->cur.green;
  if (b) *b = object->cur.blue;
  return 1;
}

int32_t CDisplayObject::GetClipRect(const CDisplayObject* object, int32_t* left, int32_t* top,
                                    int32_t* right, int32_t* bottom) {
  if (!Usable(object)) return 0;
  if (left) *left = object->cur.clipLeft;
  if (top) *top = object->cur.clipTop;
  if (right) *right = object->cur.clipRight;
  if (bottom) *bottom = object->cur.clipBottom;
  return 1;
}

int32_t CDisplayObject::GetUvOffset(const CDisplayObject* object, float* u, float* v) {
  if (!Usable(object)) return 0;
  if (u) *u = object->cur.uvOffsetU;
  if (v) *v = object->cur.uvOffsetV;
  return 1;
}

// The values are given whether or not the wave is running; rasterOn is not reported.
int32_t CDisplayObject::GetRaster(const CDisplayObject* object, float* phase, float* amplitude,
                                  float* step, int32_t* speed) {
  if (!Usable(object)) return 0;
  if (phase) *phase = object->cur.rasterPhase;
  if (amplitude) *amplitude = object->cur.rasterAmp;
  if (step) *step = object->cur.rasterStep;
  if (speed) *speed = object->cur.rasterSpeed;
  return 1;
}

int32_t CDisplayObject::GetFlags(const CDisplayObject* object) {
  return Usable(object) ? static_cast<int32_t>(object->objectFlags) : -1;
}

// Sorts the origin's place on screen, x plus originX, into zones; the limits rise, so each test
// relies on the ones before it having failed. With x 500 and originX 100 the point is 600, past
// 512 but not 714, which is zone 4. Zone 0 is different: it compares x with the width, for an
// object wholly past the left edge.
int32_t CDisplayObject::GetScreenZone(const CDisplayObject* object) {
  if (!Usable(object)) return -1;
  const float x = object->cur.x;
  const float ox = object->cur.originX;
  if (x <= -static_cast<float>(object->width)) return 0;
  if (x <= -ox) return 1;
  if (x <= 310.0f - ox) return 2;
  if (x <= 512.0f - ox) return 3;
  if (x <= 714.0f - ox) return 4;
  if (x <= 1280.0f - ox) return 5;
  return 6;
}
