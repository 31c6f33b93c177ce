// Stand-ins for the saved-game blocks of the particles, the overlay panel and the weather
// restart until those exist. The particle block is an empty one (a zero word); the panel's
// record is all zeros (inactive). Each reports itself (core/seam_trace.h).
#include <cstring>

#include "core/seam_trace.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/weather.h"
#include "storage/bytes.h"

size_t Particles_Save(uint8_t* out) {
  if (out) Storage_PutLe32(out, 0);
  return 4;
}
size_t Particles_SavedSize(const uint8_t* block, size_t size) {
  return block && size >= 4 && Storage_GetLe32(block) == 0 ? 4 : 0;
}
size_t Particles_Load(const uint8_t* block, size_t size) {
  Seam_Call("Particles_Load", {Seam_Ptr(block), static_cast<int64_t>(size)});
  return Particles_SavedSize(block, size);
}

size_t OverlayPanel_Save(uint8_t* out) {
  if (out) std::memset(out, 0, kOverlayPanelSaveBytes);
  return kOverlayPanelSaveBytes;
}
size_t OverlayPanel_Restore(const uint8_t* block, size_t size) {
  Seam_Call("OverlayPanel_Restore", {Seam_Ptr(block), static_cast<int64_t>(size)});
  return size >= kOverlayPanelSaveBytes ? kOverlayPanelSaveBytes : 0;
}

int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags) {
  return static_cast<int32_t>(Seam_Call("Effects_RestartAfterLoad", {flags, effectFlags}, 0));
}
