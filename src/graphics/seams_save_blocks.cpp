// Stand-ins for the saved-game blocks of the particles, the overlay panel and the weather
// restart until those exist. The particle block is an empty one (a zero word); the panel's
// record is all zeros (inactive). Each reports itself (core/seam_trace.h).
#include <cstring>

#include "core/seam_trace.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/weather.h"
#include "storage/bytes.h"

uint32_t Particles_Save(uint8_t* buffer) {
  if (buffer) Storage_PutLe32(buffer, 0);
  return 4;
}
uint32_t Particles_SavedSize(const uint8_t* data, uint32_t size) {
  return data && size >= 4 && Storage_GetLe32(data) == 0 ? 4 : 0;
}
uint32_t Particles_Load(const uint8_t* data, uint32_t size) {
  Seam_Call("Particles_Load", {Seam_Ptr(data), size});
  return Particles_SavedSize(data, size);
}

uint32_t OverlayPanel_Save(uint8_t* buffer) {
  if (buffer) std::memset(buffer, 0, kOverlayPanelSaveBytes);
  return kOverlayPanelSaveBytes;
}
uint32_t OverlayPanel_Restore(const uint8_t* block) {
  Seam_Call("OverlayPanel_Restore", {Seam_Ptr(block)});
  return kOverlayPanelSaveBytes;
}

int32_t Effects_RestartAfterLoad(int32_t flags, int32_t effectFlags) {
  return static_cast<int32_t>(Seam_Call("Effects_RestartAfterLoad", {flags, effectFlags}, 0));
}
