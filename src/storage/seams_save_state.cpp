// Stand-ins until the saved game state exists: there are no buffers. Each reports itself
// (core/seam_trace.h).
#include <string>

#include "core/seam_trace.h"
#include "storage/bytes.h"
#include "storage/save_folder.h"
#include "storage/save_state.h"

void SaveState_Init() { Seam_Call("SaveState_Init"); }
void SaveState_FreeBuffers() { Seam_Call("SaveState_FreeBuffers"); }

std::string SaveSlot_GetThumbFileName(int32_t slot) {
  Seam_Call("SaveSlot_GetThumbFileName", {slot});
  return SaveFolder + "thumb" + std::to_string(slot) + ".gra";
}
// The answer packs the thumbnail's width and height (width << 16 | height); 160 x 90 unless a
// test answers otherwise.
void SaveSlot_GetThumbMagic(uint8_t header[16]) {
  const int64_t size = Seam_Call("SaveSlot_GetThumbMagic", {}, (int64_t{160} << 16) | 90);
  Storage_PutLe32(header, 0x4D554854u);  // "THUM"
  Storage_PutLe32(header + 4, 0);
  Storage_PutLe32(header + 8, static_cast<uint32_t>((size >> 16) & 0xFFFF));
  Storage_PutLe32(header + 12, static_cast<uint32_t>(size & 0xFFFF));
}
int32_t SaveState_LastMessageId() { return static_cast<int32_t>(Seam_Call("SaveState_LastMessageId", {}, 0)); }
