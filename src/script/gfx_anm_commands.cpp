// Category 0x04 group 0x05: the ANM animation slots of a display object. A missing object
// makes a command do nothing.
#include <cstdint>

#include "graphics/display_object.h"
#include "script/gfx_operands.h"
#include "vm/script_image.h"

namespace {
using namespace gfxcmd;

// id, slot, file raw: replaces the slot's player by one playing the file.
const uint8_t* LoadSlot(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t slot = Val(in, 1);
  const char* name = Script_GetFileName(static_cast<int32_t>(Raw(in, 2)));
  if (obj && name) CDisplayObject::LoadAnm(obj, slot, name);
  return in.next;
}

// id, slot, mode. The code word announces two operands but the command reads three; the
// instruction-size table steps over all three. Slot -1 restarts every slot of the tree.
const uint8_t* StartSlot(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t slot = Val(in, 1);
  const int32_t mode = Val(in, 2);
  if (!obj) return in.next;
  if (slot == -1) CDisplayObject::RestartAnm(obj, mode);
  else CDisplayObject::StartAnmSlot(obj, slot, false, mode);
  return in.next;
}

// id, slot: slots 0-9, or every slot of the tree for any other value.
const uint8_t* StopSlot(In in, Ctx) {
  CDisplayObject* obj = Obj(in, 0);
  const int32_t slot = Val(in, 1);
  if (obj) CDisplayObject::StopAnmSlot(obj, slot);
  return in.next;
}

constexpr SCRIPTCOMMAND kAnmCommands[] = {
    {0x04050104, LoadSlot},
    {0x04050203, StartSlot},
    {0x04050303, StopSlot},
};
}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_AnmSlots() { return kAnmCommands; }
