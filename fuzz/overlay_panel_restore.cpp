// The overlay panel's 52-byte saved record: its shown flag, mode and four file numbers, rebuilt
// into a panel (file numbers outside the file-name table name nothing).
#include <cstdint>
#include <vector>

#include "fuzz_graphics.h"
#include "graphics/motion.h"
#include "graphics/overlay_panel.h"
#include "core/bytes.h"

namespace {

std::vector<uint8_t> Record(uint8_t shown, int32_t mode, int32_t file1, int32_t file2) {
  std::vector<uint8_t> r(kOverlayPanelBytes, 0);
  r[0] = shown;
  Storage_PutLeF32(r.data() + 20, 72.0f);
  Storage_PutLeI32(r.data() + 28, mode);
  Storage_PutLeI32(r.data() + 32, file1);
  Storage_PutLeI32(r.data() + 36, file2);
  return r;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Record(1, 1, 1, 2), Record(0, 1, 3, 0), Record(0, 0, -5, 0x7FFFFFFF), Record(0, 7, 0, 1)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GraphicsOnEmptyFolderStarted()) return 0;
  OverlayPanel_Restore(data, size);
  OverlayPanel_ShowAnimated(1, 0, 100);
  OverlayPanel_Update(kMotionFinishAll);
  std::vector<uint8_t> out(kOverlayPanelBytes);
  OverlayPanel_Save(out.data());
  OverlayPanel_Free();
  return 0;
}
