// A button group's 10,248-byte saved block: entries on saved object ids, the shown state and the
// close mode, rebuilt into a group (ids that name no object add nothing).
#include <cstdint>
#include <vector>

#include "core/hit_area.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"
#include "core/bytes.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "ui/button.h"

namespace {

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    FileLock_Init();
    LooseFiles_Create();
    HitArea_ResetList();
    return Gfx_Startup("fuzz", kRendererDirect3D) == 1;
  }();
  return started;
}

std::vector<uint8_t> Block(uint32_t objectId, uint32_t shown, uint32_t closeMode, int32_t code) {
  std::vector<uint8_t> b(kButtonBlockBytes, 0);
  Storage_PutLe32(b.data(), kButtonBlockBytes);
  Storage_PutLe32(b.data() + 4, kButtonEntries);
  uint8_t* r = b.data() + 40 + 3 * kButtonRecordBytes;
  const uint32_t rec[10] = {1, 0, objectId, 10, 20, 50, 40, 1, static_cast<uint32_t>(code), 7};
  for (int i = 0; i < 10; ++i) Storage_PutLe32(r + 4 * i, rec[i]);
  Storage_PutLe32(b.data() + 10240, shown);
  Storage_PutLe32(b.data() + 10244, closeMode);
  return b;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Block(1, 1, 0, 5), Block(1, 3, 2, static_cast<int32_t>(0xFFFF0101u)), Block(0x7FFFFFFF, 2, 9, -1),
          std::vector<uint8_t>(40, 0)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Started()) return 0;
  // One listed object for the saved ids to find.
  const uint32_t id = SceneList_CreateColourObject(0, 0xFFFFFFFFu, 10, 1);
  char name[32];
  CButton::SavedName(data, size, name);
  {
    CButton group(1, 0, "");
    CButton::Restore(&group, data, size);
    group.OnKey(40, nullptr);
    group.Decide(-2);
    std::vector<uint8_t> out(group.Serialize(nullptr));
    group.Serialize(out.data());
  }
  if (CDisplayObject* obj = SceneList_FindById(id)) SceneList_DeleteObject(obj);
  SceneList_Sweep();
  return 0;
}
