// The saved form of root display objects: the 2,400-byte record, the block a saved game keeps
// of the scene, and the rebuilding of the scene from it.
#include <algorithm>
#include <cstring>

#include "graphics/display_object.h"
#include "graphics/display_object_internal.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "core/bytes.h"

namespace {

// Ten 4-byte values starting at 72 end a part at byte 112.
constexpr size_t kPartBytes = 112;
// The last plain field, movieClip, takes bytes 112 to 115, so the source follows directly at 116.
constexpr size_t kSourceOffset = 116;
constexpr size_t kSourceBytes = 2284;
static_assert(kSourceOffset + kSourceBytes == kSavedObjectBytes);
// Ties the literal offsets used below to the real sizes: 2272 bytes of name and parts, then 12 for
// colourType, createX and createY. Changing the name size or the number of parts stops the build
// here rather than shifting saved data.
static_assert(kDobjNameSize + 2 * kGraphicDefParts * kPartBytes + 12 == kSourceBytes);

// Writes fields at fixed offsets in a set byte order, so struct padding does not enter the format.
// Nothing here checks bounds; p must point to a whole record.
struct Writer {
  uint8_t* p;
  void U32(size_t at, uint32_t v) const { Storage_PutLe32(p + at, v); }
  void I32(size_t at, int32_t v) const { Storage_PutLeI32(p + at, v); }
  void F32(size_t at, float v) const { Storage_PutLeF32(p + at, v); }
  void Raw(size_t at, const void* v, size_t n) const { std::memcpy(p + at, v, n); }
};

struct Reader {
  const uint8_t* p;
  uint32_t U32(size_t at) const { return Storage_GetLe32(p + at); }
  int32_t I32(size_t at) const { return Storage_GetLeI32(p + at); }
  float F32(size_t at) const { return Storage_GetLeF32(p + at); }
  // A text field, always NUL-terminated within its size.
  void Text(size_t at, char* out, size_t n) const {
    // A text that fills its field loses its last character to the terminator. The name tests in
    // RestoreOne depend on that terminator.
    std::memcpy(out, p + at, n);
    out[n - 1] = '\0';
  }
};

// Must stay the mirror of GetPart, offset for offset.
void PutPart(const Writer& w, size_t at, const GRAPHICDEFPART& part) {
  w.p[at] = part.used;
  w.Raw(at + 1, part.owner, sizeof part.owner);
  w.Raw(at + 33, part.name, sizeof part.name);
  w.U32(at + 68, part.valueCount);
  for (size_t i = 0; i < 10; ++i) w.I32(at + 72 + 4 * i, part.values[i]);
}

void GetPart(const Reader& r, size_t at, GRAPHICDEFPART* part) {
  part->used = r.p[at];
  r.Text(at + 1, part->owner, sizeof part->owner);
  r.Text(at + 33, part->name, sizeof part->name);
  // The count comes from the data, so it is held to the ten values that a part can carry.
  part->valueCount = std::min<uint32_t>(r.U32(at + 68), 10);
  for (size_t i = 0; i < 10; ++i) part->values[i] = r.I32(at + 72 + 4 * i);
}

// A created object is saved with VIS_ANIM added, whether or not it was set. Any other keeps the
// VIS_SCRIPT bit alone.
uint32_t SavedVisibility(uint32_t bits) {
  return (bits & VIS_CREATED) ? (bits | VIS_ANIM) : (bits & VIS_SCRIPT);
}

// The hexadecimal colour of a "COLOR..." name; false at any other character.
bool ParseColourName(const char* digits, uint32_t* colour) {
  // Each digit pushes the earlier ones up by four bits, so "1f" goes from 1 to 31. Beyond eight
  // digits the first ones drop out at the top.
  uint32_t v = 0;
  for (const char* c = digits; *c; ++c) {
    uint32_t d;
    if (*c >= '0' && *c <= '9') {
      d = static_cast<uint32_t>(*c - '0');
    } else if (*c >= 'a' && *c <= 'f') {
      d = static_cast<uint32_t>(*c - 'a' + 10);
    } else if (*c >= 'A' && *c <= 'F') {
      d = static_cast<uint32_t>(*c - 'A' + 10);
    } else {
      return false;
    }
    v = (v << 4) | d;
  }
  *colour = v;
  return true;
}

// Puts a rebuilt object into the saved state, through the setters without accumulating.
void ApplySaved(CDisplayObject* object, const SAVEDOBJECT& s) {
  object->cur.visibility = s.visibility;
  CDisplayObject::SetOrigin(object, s.originX, s.originY);
  // A reference, not a copy: each difference below is taken from the state the earlier calls have
  // left. Adding target minus current lands on the saved value, moves attached children by the
  // same amount and leaves the relative parts alone.
  const DRAWSTATE& st = object->cur;
  CDisplayObject::MoveBy(object, s.x - st.x, s.y - st.y, false);
  CDisplayObject::RotateXYZBy(object, s.rotX - st.rotX, s.rotY - st.rotY, s.rotZ - st.rotZ, false);
  CDisplayObject::ScaleXYBy(object, s.scaleX - st.scaleX, s.scaleY - st.scaleY, false);
  CDisplayObject::SetClipRect(object, s.clipLeft, s.clipTop, s.clipRight, s.clipBottom, false);
  CDisplayObject::AddAlpha(object, Dobj_SubWrap(s.alpha, st.alpha), false);
  CDisplayObject::AddColour(object, Dobj_SubWrap(s.red, st.red), Dobj_SubWrap(s.green, st.green),
                            Dobj_SubWrap(s.blue, st.blue), false);
  CDisplayObject::SetSourceOffset(object, s.srcX, s.srcY, false);
  // With the wave off the values are written directly, because AddRaster would switch it on for
  // any amplitude above the threshold.
  if (s.rasterOn) {
    CDisplayObject::AddRaster(object, s.rasterAmp - st.rasterAmp, s.rasterStep - st.rasterStep,
                              Dobj_SubWrap(s.rasterSpeed, st.rasterSpeed), false);
  } else {
    object->cur.rasterAmp = s.rasterAmp;
    object->cur.rasterStep = s.rasterStep;
    object->cur.rasterSpeed = s.rasterSpeed;
  }
  if (s.movieClip != 0) CDisplayObject::MovieJumpToClip(object, s.movieClip);
}

// Picks the way of rebuilding from the source name. Names starting with '!' are not rebuilt.
// Colour filters and colour objects are complete once created and skip ApplySaved; the rest are
// created from the record and then put into its state.
void RestoreOne(const SAVEDOBJECT& s) {
  const char* name = s.source.name;
  if (name[0] == '!') return;
  if (std::strncmp(name, "COLOR", 5) == 0) {
    // The two filter names share the COLOR prefix and must be tested first, as their letters would
    // fail the hexadecimal parse.
    if (std::strncmp(name, "COLORSEPIA", 10) == 0) {
      SceneList_CreateColourFilter(0x60608, s.layer, s.id);
    } else if (std::strncmp(name, "COLORMONO", 9) == 0) {
      SceneList_CreateColourFilter(0x60508, s.layer, s.id);
    } else {
      uint32_t colour;
      // A damaged name loses this object only, not the rest of the scene.
      if (ParseColourName(name + 5, &colour)) {
        SceneList_CreateColourObject(s.drawMode, colour, s.layer, s.id);
      }
    }
    return;
  }
  const uint32_t id = SceneList_CreateObjectAtLayerEx(name, 0, s.layer, s.id, &s);
  // An id of 0 means nothing was created, so there is no object to look up.
  if (id == 0) return;
  CDisplayObject* object = SceneList_FindById(id);
  if (object) ApplySaved(object, s);
}

}  // namespace

// Saves the base state, each value less its relative part: x 150 with relX 30 is stored as 120.
// The origin has no relative part and goes in as it is.
void SavedObject_FromObject(const CDisplayObject& object, SAVEDOBJECT* out) {
  const DRAWSTATE& st = object.cur;
  SAVEDOBJECT s{};
  s.objectFlags = object.objectFlags;
  s.id = object.id;
  s.drawMode = object.drawMode;
  s.visibility = SavedVisibility(st.visibility);
  s.layer = object.layer;
  s.x = st.x - st.relX;
  s.y = st.y - st.relY;
  s.originX = st.originX;
  s.originY = st.originY;
  // The result may fall outside 0 to 360, such as 10 - 20 = -10; RotateXYZBy wraps it to 350 on
  // restoring.
  s.rotX = st.rotX - st.relRotX;
  s.rotY = st.rotY - st.relRotY;
  s.rotZ = st.rotZ - st.relRotZ;
  s.scaleX = st.scaleX - st.relScaleX;
  s.scaleY = st.scaleY - st.relScaleY;
  s.alpha = Dobj_SubWrap(st.alpha, st.relAlpha);
  s.red = Dobj_SubWrap(st.red, st.relRed);
  s.green = Dobj_SubWrap(st.green, st.relGreen);
  s.blue = Dobj_SubWrap(st.blue, st.relBlue);
  s.srcX = Dobj_SubWrap(st.srcX, st.relSrcX);
  s.srcY = Dobj_SubWrap(st.srcY, st.relSrcY);
  s.clipLeft = Dobj_SubWrap(st.clipLeft, st.relClipLeft);
  s.clipTop = Dobj_SubWrap(st.clipTop, st.relClipTop);
  s.clipRight = Dobj_SubWrap(st.clipRight, st.relClipRight);
  s.clipBottom = Dobj_SubWrap(st.clipBottom, st.relClipBottom);
  s.rasterOn = st.rasterOn;
  s.rasterAmp = st.rasterAmp - st.relRasterAmp;
  s.rasterStep = st.rasterStep - st.relRasterStep;
  s.rasterSpeed = Dobj_SubWrap(st.rasterSpeed, st.relRasterSpeed);
  s.movieClip = object.movieClip;
  s.source = object.source;
  *out = s;
}

// The offsets here are the saved format and must match SavedObject_FromBytes exactly.
void SavedObject_ToBytes(const SAVEDOBJECT& s, uint8_t out[kSavedObjectBytes]) {
  const Writer w{out};
  // Clears the bytes no field covers, such as 97 to 99 after rasterOn, so the record never carries
  // leftovers from the buffer.
  std::memset(out, 0, kSavedObjectBytes);
  w.U32(0, s.objectFlags);
  w.U32(4, s.id);
  w.U32(8, s.drawMode);
  w.U32(12, s.visibility);
  w.I32(16, s.layer);
  w.F32(20, s.x);
  w.F32(24, s.y);
  w.F32(28, s.originX);
  w.F32(32, s.originY);
  w.F32(36, s.rotX);
  w.F32(40, s.rotY);
  w.F32(44, s.rotZ);
  w.F32(48, s.scaleX);
  w.F32(52, s.scaleY);
  w.I32(56, s.alpha);
  w.I32(60, s.red);
  w.I32(64, s.green);
  w.I32(68, s.blue);
  w.I32(72, s.srcX);
  w.I32(76, s.srcY);
  w.I32(80, s.clipLeft);
  w.I32(84, s.clipTop);
  w.I32(88, s.clipRight);
  w.I32(92, s.clipBottom);
  out[96] = s.rasterOn;
  w.F32(100, s.rasterAmp);
  w.F32(104, s.rasterStep);
  w.I32(108, s.rasterSpeed);
  w.I32(112, s.movieClip);
  const DOBJSOURCE& src = s.source;
  w.Raw(kSourceOffset, src.name, sizeof src.name);
  for (size_t i = 0; i < kGraphicDefParts; ++i) {
    // All anime parts come first, from byte 148, and all child parts after them.
    PutPart(w, kSourceOffset + 32 + kPartBytes * i, src.anime[i]);
    PutPart(w, kSourceOffset + 32 + kPartBytes * (kGraphicDefParts + i), src.child[i]);
  }
  w.I32(kSourceOffset + 2272, src.colourType);
  w.F32(kSourceOffset + 2276, src.createX);
  w.F32(kSourceOffset + 2280, src.createY);
}

// The input must hold a full record. Text fields and value counts are held to their sizes; the
// other numbers are taken as stored.
void SavedObject_FromBytes(const uint8_t in[kSavedObjectBytes], SAVEDOBJECT* out) {
  const Reader r{in};
  SAVEDOBJECT s{};
  s.objectFlags = r.U32(0);
  s.id = r.U32(4);
  s.drawMode = r.U32(8);
  s.visibility = r.U32(12);
  s.layer = r.I32(16);
  s.x = r.F32(20);
  s.y = r.F32(24);
  s.originX = r.F32(28);
  s.originY = r.F32(32);
  s.rotX = r.F32(36);
  s.rotY = r.F32(40);
  s.rotZ = r.F32(44);
  s.scaleX = r.F32(48);
  s.scaleY = r.F32(52);
  s.alpha = r.I32(56);
  s.red = r.I32(60);
  s.green = r.I32(64);
  s.blue = r.I32(68);
  s.srcX = r.I32(72);
  s.srcY = r.I32(76);
  s.clipLeft = r.I32(80);
  s.clipTop = r.I32(84);
  s.clipRight = r.I32(88);
  s.clipBottom = r.I32(92);
  s.rasterOn = in[96];
  s.rasterAmp = r.F32(100);
  s.rasterStep = r.F32(104);
  s.rasterSpeed = r.I32(108);
  s.movieClip = r.I32(112);
  DOBJSOURCE& src = s.source;
  r.Text(kSourceOffset, src.name, sizeof src.name);
  for (size_t i = 0; i < kGraphicDefParts; ++i) {
    GetPart(r, kSourceOffset + 32 + kPartBytes * i, &src.anime[i]);
    GetPart(r, kSourceOffset + 32 + kPartBytes * (kGraphicDefParts + i), &src.child[i]);
  }
  src.colourType = r.I32(kSourceOffset + 2272);
  src.createX = r.F32(kSourceOffset + 2276);
  src.createY = r.F32(kSourceOffset + 2280);
  *out = s;
}

// Called with a null buffer it returns the size needed, otherwise it fills the buffer. No buffer
// size is passed, so the caller must provide that many bytes and leave the scene unchanged between
// the two calls.
uint32_t SceneList_Serialise(uint8_t* buffer, int32_t layerLimit) {
  if (!GfxReady) return 0;
  auto saved = [](const CDisplayObject* o) { return !Dobj_IsAbsent(o) && CDisplayObject::IsSavedLayer(o); };
  int32_t walked = 0;
  uint32_t count = 0;
  for (; walked < SceneList.count; ++walked) {
    const CDisplayObject* o = SceneList.slots[walked];
    if (!saved(o)) continue;
    // Stopping at the first saved object above the limit relies on the slots being in rising layer
    // order.
    if (o->layer > layerLimit) break;
    ++count;
  }
  // No slot passed, so there is no block at all. If slots were passed but none is saved, the block
  // is 4 bytes with a count of 0. Three objects take 3 * 2400 + 4 = 7204 bytes.
  if (walked == 0) return 0;
  const uint32_t size = count * static_cast<uint32_t>(kSavedObjectBytes) + 4;
  if (!buffer) return size;
  Storage_PutLe32(buffer, count);
  uint8_t* p = buffer + 4;
  for (int32_t i = 0; i < walked; ++i) {
    const CDisplayObject* o = SceneList.slots[i];
    // Repeats the tests of the first pass over the same slots, so the records written match the
    // count already stored.
    if (!saved(o) || o->layer > layerLimit) continue;
    SAVEDOBJECT s;
    SavedObject_FromObject(*o, &s);
    SavedObject_ToBytes(s, p);
    p += kSavedObjectBytes;
  }
  return size;
}

int32_t SceneList_RestoreFromSave(const uint8_t* data, size_t size) {
  if (!GfxReady || !data || size < 4) return 0;
  const uint32_t count = Storage_GetLe32(data);
  // A count beyond the data restores what the data holds and reports the damage.
  const size_t present = (size - 4) / kSavedObjectBytes;
  const size_t n = std::min<size_t>(count, present);
  for (size_t i = 0; i < n; ++i) {
    SAVEDOBJECT s;
    SavedObject_FromBytes(data + 4 + i * kSavedObjectBytes, &s);
    RestoreOne(s);
  }
  // Speaks only for the data being complete. A record that RestoreOne skips or cannot rebuild does
  // not change the result.
  return n == count ? 1 : 0;
}
