// The particle set-up of a save: the running flag, the settings, emitters by image name and
// cameras, rebuilt from an empty game folder (no image loads, so no emitter runs).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_graphics.h"
#include "graphics/particles.h"
#include "core/bytes.h"

namespace {

std::vector<uint8_t> Blob(uint32_t running, uint32_t emitters, uint32_t cameras, size_t keep) {
  std::vector<uint8_t> out(48 + 196 * emitters + 60 * cameras, 0);
  Storage_PutLe32(out.data(), running);
  Storage_PutLe32(out.data() + 40, emitters);
  for (uint32_t i = 0; i < emitters; ++i) {
    uint8_t* e = out.data() + 44 + 196 * i;
    Storage_PutLe32(e, i + 1);
    std::memset(e + 4, 'a', 128);  // a name that fills its field without an end
    Storage_PutLeI32(e + 132, 5000);
  }
  const size_t at = 44 + 196 * emitters;
  Storage_PutLe32(out.data() + at, cameras);
  for (uint32_t i = 0; i < cameras; ++i) {
    uint8_t* c = out.data() + at + 4 + 60 * i;
    Storage_PutLe32(c, i + 1);
    Storage_PutLeF32(c + 4 + 24, 10.0f);   // near
    Storage_PutLeF32(c + 4 + 32, 10.0f);   // far
    Storage_PutLeF32(c + 4 + 44, 2.0f);    // size at far
    Storage_PutLeF32(c + 4 + 48, 2.0f);    // size at near
    Storage_PutLeF32(c + 4 + 52, 1.0f);    // intensity
  }
  if (keep < out.size()) out.resize(keep);
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Blob(1, 2, 1, SIZE_MAX), Blob(0, 0, 3, SIZE_MAX), Blob(1, 3, 2, 300), Blob(1, 1, 1, 30)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GraphicsOnEmptyFolderStarted()) return 0;
  Particles_Load(data, size);
  for (int i = 0; i < 3; ++i) Particles_Update();
  Particles_Save(nullptr);
  Particles_FreeAllAndTrails();
  return 0;
}
