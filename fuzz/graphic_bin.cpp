// Fuzz target: graphic.bin images loaded into the definition table, and lookups that read every
// text field of the records they find.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphic_def.h"
#include "support/graphic_bin_writer.h"

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  GraphicBinWriter two;
  two.Add("bg01", "src = bg01.epa\nxpos = 10\nchild = kid, 3\nanime = walk.anm, 1, 2\n");
  two.Add("kid", "layer = 0x10000000\nvertex = 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1\n");
  GraphicBinWriter many;
  many.SetCount(0xFFFFFFFFu);
  many.Add("x", "polygonmask = 1, 2, 3, 4, 5\n");
  return {two.Build(), many.Build(), std::vector<uint8_t>(15, 0), std::vector<uint8_t>(16, 0xFF)};
}

namespace {

size_t Touch(const GRAPHICDEF& d) {
  size_t n = std::strlen(d.label) + std::strlen(d.src) + std::strlen(d.thumb) + std::strlen(d.name);
  for (const GRAPHICDEFPART* parts : {d.anime, d.child, d.blend})
    for (int i = 0; i < kGraphicDefParts; ++i) {
      n += std::strlen(parts[i].owner) + std::strlen(parts[i].name);
      for (uint32_t v = 0; v < parts[i].valueCount; ++v) n += static_cast<size_t>(parts[i].values[v] & 1);
    }
  const uint32_t words = d.shapeKind == 2 ? 12 * d.shapeCount : 2 * d.shapeCount;
  for (uint32_t i = 0; i < words; ++i) n += static_cast<size_t>(d.shape[i] & 1);
  return n + d.animeCount + d.childCount + d.blendCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!GraphicDefs_LoadTable(data, size)) return 0;
  GRAPHICDEF def;
  volatile size_t sink = 0;
  // The label of the first record as the file has it (cut to its field), and a few fixed names.
  std::string first;
  if (size > 16 + 68) first.assign(reinterpret_cast<const char*>(data) + 16 + 68, std::min<size_t>(31, size - 84));
  first = first.c_str();
  for (const std::string& name : {first, std::string("bg01"), std::string("x"), std::string("")})
    if (GraphicDefs_Find(name.c_str(), &def)) sink = sink + Touch(def);
  GraphicDefs_Free();
  return 0;
}
