// The saved-scene reader: a u32 count and 2,400-byte object records, rebuilt into the scene
// (colour objects, filter pairs, objects by name from an empty game folder).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_graphics.h"
#include "core/base_folder.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "core/bytes.h"

namespace {

// Builds saved scenes from a list of names and a separately chosen count, then restores each input
// into the scene and destroys the objects again. The scene is shared state, so without that last
// step objects from one input would still be there for the next.
std::vector<uint8_t> Block(const std::vector<const char*>& names, uint32_t count) {
  std::vector<uint8_t> out(4 + names.size() * kSavedObjectBytes);
  Storage_PutLe32(out.data(), count);
  for (size_t i = 0; i < names.size(); ++i) {
    SAVEDOBJECT s{};
    // The record starts zeroed and the copy leaves out the last byte, so even an overlong name
    // stays terminated.
    std::strncpy(s.source.name, names[i], sizeof s.source.name - 1);
    s.layer = static_cast<int32_t>(5 + i);
    s.id = static_cast<uint32_t>(i);
    s.drawMode = 0x10000000u;
    s.visibility = 7;
    s.scaleX = s.scaleY = 100.0f;
    s.alpha = s.red = s.green = s.blue = 255;
    s.clipRight = 1280;
    s.clipBottom = 720;
    s.source.anime[0].used = 1;
    std::strcpy(s.source.anime[0].name, "walk.anm");
    s.source.child[0].used = 1;
    std::strcpy(s.source.child[0].name, "arm");
    s.source.child[0].valueCount = 3;
    SavedObject_ToBytes(s, out.data() + 4 + i * kSavedObjectBytes);
  }
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // The third seed claims five records in 2404 bytes, room for the count and one record; the
  // fourth is a bare zero count.
  return {Block({"COLOR80ff0000", "face", "!hidden"}, 3), Block({"COLORzz", "COLOR1"}, 2),
          Block({"COLORFF"}, 5), Block({}, 0)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::GraphicsOnEmptyFolderStarted()) return 0;
  SceneList_RestoreFromSave(data, size);
  SceneList_DestroyAll();
  return 0;
}
