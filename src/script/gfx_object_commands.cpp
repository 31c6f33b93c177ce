// Category 0x04 group 0x00: creating, deleting, placing and changing display objects. Nothing
// here draws: the changes show at the next frame. A command whose object does not exist does
// nothing; creators answer 0 in the result register.
#include <cstdint>
#include <iterator>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "script/gfx_operands.h"
#include "vm/instruction_size.h"
#include "vm/script_image.h"
#include "vm/system_data.h"

namespace {
using namespace gfxcmd;
using D = CDisplayObject;

// Both the flag and the table are tested, so a caller that gets true may use LayerEffectMotions
// directly.
bool SwayRuns(Ctx c) { return (*c.contextFlags & kContextLayerEffect) != 0 && LayerEffectMotions; }

// A new object made by the story joins a running sway.
void JoinSway(Ctx c, CDisplayObject* obj) {
  // Only level 0 objects join. Null is accepted because ReplaceImage and Clone pass the result of
  // a lookup straight in.
  if (obj && InterpreterState.level == 0 && SwayRuns(c)) LayerEffect_ApplyToNewObject(obj);
}

// The sway's motions are cancelled before the objects go, so that none is left working on a
// deleted object. Delete keeps the same order for a single object.
void DeleteEverything(Ctx c) {
  if (SwayRuns(c)) LayerEffectMotions->CancelForObject(nullptr);
  SceneList_DeleteAll();
}

const uint8_t* Create(In in, Ctx c) {
  const int32_t id = Val(in, 0);
  // The file operand is taken as the raw word, and the same word serves for the name and for the
  // seen mark.
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  const int32_t stand = Val(in, 2);
  const char* name = Script_GetFileName(file);
  CDisplayObject* obj =
      name ? SceneList_CreateObjectPtr(name, stand, static_cast<uint32_t>(id), LevelOffset()) : nullptr;
  // The answer is the id the object really has, read back from it and not copied from the operand.
  ResultRegister = obj ? static_cast<int32_t>(obj->id) : 0;
  if (obj) {
    // A file counts as seen only once an object was made from it.
    SystemData_SetFileSeen(file);
    JoinSway(c, obj);
  }
  return in.next;
}

const uint8_t* Delete(In in, Ctx c) {
  const int32_t id = Val(in, 0);
  // -1 means every object and must be caught here, before the id is looked up as an unsigned
  // number.
  if (id == -1) {
    DeleteEverything(c);
    return in.next;
  }
  CDisplayObject* obj = SceneList_FindById(static_cast<uint32_t>(id));
  if (!obj) return in.next;
  if (SwayRuns(c)) LayerEffectMotions->CancelForObject(obj);
  SceneList_DeleteObject(obj);
  return in.next;
}

const uint8_t* DeleteAll(In in, Ctx c) {
  DeleteEverything(c);
  return in.next;
}

const uint8_t* SetPosition(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  // Reading the operands into locals fixes their order; C++ leaves the order in which call
  // arguments are evaluated open.
  const float x = Flt(in, 1), y = Flt(in, 2);
  D::SetPosition(obj, x, y, false);
  return in.next;
}

const uint8_t* SetStand(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  D::SetStandPosition(obj, Val(in, 1), false);
  return in.next;
}

const uint8_t* SetAlpha(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  D::SetAlpha(obj, Val(in, 1), false);
  return in.next;
}

const uint8_t* SetRotation(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  D::SetRotation(obj, Flt(in, 1), false);
  return in.next;
}

const uint8_t* SetRotationXYZ(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t x = Val(in, 1), y = Val(in, 2), z = Val(in, 3), divisor = Val(in, 4);
  // One divisor serves all three angles: 900, 450 and 0 with divisor 10 give 90, 45 and 0 degrees
  // or whatever unit the setter takes. With divisor 0 the numbers are used as they are.
  if (divisor != 0) {
    const float d = static_cast<float>(divisor);
    D::SetRotationXYZ(obj, static_cast<float>(x) / d, static_cast<float>(y) / d,
                      static_cast<float>(z) / d, false);
  } else {
    D::SetRotationXYZ(obj, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), false);
  }
  return in.next;
}

const uint8_t* SetScale(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  D::SetScale(obj, Flt(in, 1), false);
  return in.next;
}

const uint8_t* SetOrigin(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const float x = Flt(in, 1), y = Flt(in, 2);
  D::SetOrigin(obj, x, y);
  return in.next;
}

const uint8_t* IsFileSeen(In in, Ctx) {
  // The mark read here is the one that Create and ReplaceImage set after a success.
  ResultRegister = SystemData_IsFileSeen(Val(in, 0)) ? 1 : 0;
  return in.next;
}

const uint8_t* WarpToQuad(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  float v[8];
  // Operands 1 to 8 are passed on in script order. With the code word and the id that makes the
  // ten words of the command.
  for (uint32_t i = 0; i < 8; ++i) v[i] = Flt(in, 1 + i);
  D::WarpToQuad(obj, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return in.next;
}

// The level's layers drawn into one captured picture that takes their place.
const uint8_t* CaptureLayers(In in, Ctx) {
  const int32_t id = Val(in, 0);
  int32_t count = Val(in, 1);
  // A count of 0 stands for 11 layers, so at level 1 the range bounds are 40 and 51. LayerSum
  // keeps a huge count from overflowing.
  if (count == 0) count = 11;
  const int32_t lo = LevelOffset();
  const int32_t hi = LayerSum(lo, count);
  // The order matters: the layers must be drawn before they are deleted, and the captured object
  // is made last because it goes into layer lo, which the deletion has just emptied.
  Renderer_DrawLayerRange(lo, hi);
  SceneList_DeleteLayerRange(lo, hi);
  ResultRegister = static_cast<int32_t>(SceneList_CaptureScreenObject(static_cast<uint32_t>(id), lo));
  return in.next;
}

const uint8_t* SetClip(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t l = Val(in, 1), t = Val(in, 2), r = Val(in, 3), b = Val(in, 4);
  D::SetClipRect(obj, l, t, r, b, false);
  return in.next;
}

const uint8_t* SetScaleXY(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const float x = Flt(in, 1), y = Flt(in, 2);
  D::SetScaleXY(obj, x, y, false);
  return in.next;
}

const uint8_t* Show(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t show = Val(in, 1);
  // Both visibility bits change together, and any value other than 0 shows the object.
  if (obj) D::SetVisibilityBits(obj, show != 0, VIS_ANIM | VIS_CREATED);
  return in.next;
}

const uint8_t* MoveInOrder(In in, Ctx) {
  const int32_t id = Val(in, 0), places = Val(in, 1);
  // Moving by 0 places would change nothing, so the list is not called.
  if (places != 0) SceneList_MoveInOrder(static_cast<uint32_t>(id), places);
  return in.next;
}

const uint8_t* SetLayer(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t layer = Val(in, 1);
  // The layer is used as given; no level offset is added here, unlike in Create.
  if (obj) D::SetLayer(obj, layer);
  return in.next;
}

const uint8_t* SetColour(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t r = Val(in, 1), g = Val(in, 2), b = Val(in, 3);
  D::SetColour(obj, r, g, b, false);
  return in.next;
}

const uint8_t* SetUvOffset(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const float u = Flt(in, 1), v = Flt(in, 2);
  D::SetUvOffset(obj, u, v);
  return in.next;
}

const uint8_t* SetRaster(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const float amplitude = Flt(in, 1);
  // Step 5 with divisor 2 gives 2.5. Step -1 with divisor 0 becomes about 4294967296, where the
  // Raster motion would keep -1.
  const int32_t step = Val(in, 2), divisor = Val(in, 3), speed = Val(in, 4);
  // Without a divisor the step word counts as unsigned.
  const float stepValue = divisor != 0 ? static_cast<float>(step) / static_cast<float>(divisor)
                                       : static_cast<float>(static_cast<uint32_t>(step));
  D::SetRaster(obj, amplitude, stepValue, speed, false);
  return in.next;
}

const uint8_t* ReplaceImage(In in, Ctx c) {
  const int32_t id = Val(in, 0);
  const int32_t file = static_cast<int32_t>(Raw(in, 1));
  const int32_t flags = Val(in, 2);
  (void)Val(in, 3);  // evaluated, not used
  const char* name = Script_GetFileName(file);
  // A file without a name stops here, before the object is touched.
  const bool replaced = name && SceneList_ReplaceImageById(static_cast<uint32_t>(id), name, flags);
  ResultRegister = replaced ? id : 0;
  if (replaced) {
    SystemData_SetFileSeen(file);
    // The object is looked up again by id, since the replacement only answers whether it worked.
    JoinSway(c, SceneList_FindById(static_cast<uint32_t>(id)));
  }
  return in.next;
}

const uint8_t* MoveBy(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const float dx = Flt(in, 1), dy = Flt(in, 2);
  D::MoveBy(obj, dx, dy, false);
  return in.next;
}

const uint8_t* SetSourceOffset(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t x = Val(in, 1), y = Val(in, 2);
  D::SetSourceOffset(obj, x, y, false);
  return in.next;
}

const uint8_t* Clone(In in, Ctx c) {
  const int32_t newId = Val(in, 0);
  CDisplayObject* source = Obj(in, 1);
  const int32_t offset = Val(in, 2);
  // Only the 5-word form has a flags operand; the 4-word form clones with flags 0.
  const uint32_t flags = Script_LengthByte(in.code) == 5 ? static_cast<uint32_t>(Val(in, 3)) : 0u;
  const uint32_t id = source ? SceneList_CloneObject(source, static_cast<uint32_t>(newId), offset, flags) : 0u;
  ResultRegister = static_cast<int32_t>(id);
  // Id 0 means that no clone was made. Otherwise the id that the list answered, not the requested
  // one, finds the clone for the sway.
  if (id) JoinSway(c, SceneList_FindById(id));
  return in.next;
}

const uint8_t* ConvertColour(In in, Ctx) {
  const int32_t id = Val(in, 0);
  const int32_t code = Val(in, 1);
  // The script's codes: 1 sepia, 9 monochrome; 0 and anything else pass as colour types.
  int32_t type = code;
  // The two numberings cross: script code 1 becomes type 2 and code 9 becomes type 1. Code 2
  // passes unchanged, so it gives the same type as code 1.
  if (code == 1) type = 2;
  else if (code == 9) type = 1;
  ResultRegister = SceneList_ConvertObjectById(static_cast<uint32_t>(id), type) ? 1 : 0;
  return in.next;
}

// SetRotation and SetRotationXYZ share a command number and differ in the low byte, the length.
// WarpToQuad is reachable through two codes.
constexpr SCRIPTCOMMAND kObjectCommands[] = {
    {0x04000004, Create},
    {0x04000102, Delete},
    {0x04000201, DeleteAll},
    {0x04000304, SetPosition},
    {0x04000403, SetStand},
    {0x04000503, SetAlpha},
    {0x04000603, SetRotation},
    {0x04000606, SetRotationXYZ},
    {0x04000703, SetScale},
    {0x04000804, SetOrigin},
    {0x04000902, IsFileSeen},
    {0x04000A0A, WarpToQuad},
    {0x04000B03, CaptureLayers},
    {0x04000C06, SetClip},
    {0x04000D04, SetScaleXY},
    {0x04000E03, Show},
    {0x04000F03, MoveInOrder},
    {0x04001003, SetLayer},
    {0x04001105, SetColour},
    {0x04001204, SetUvOffset},
    {0x04001306, SetRaster},
    {0x04001405, ReplaceImage},
    {0x04001504, MoveBy},
    {0x04001604, SetSourceOffset},
    {0x04001704, Clone},
    {0x04001705, Clone},
    {0x04001803, ConvertColour},
    {0xF000000A, WarpToQuad},
};
}  // namespace

// Like the other command lists, this is a view of a constant table that lives as long as the
// program.
std::span<const SCRIPTCOMMAND> ScriptCommands_GraphicObjects() { return kObjectCommands; }
