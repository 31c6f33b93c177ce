// EPA reader: header, stream expansion, decoding to pixels and indices, and the difference-
// image merge through Image_Decode (the base image lives in a temporary game folder).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz_folder.h"
#include "core/base_folder.h"
#include "graphics/image.h"
#include "graphics/image_epa.h"
#include "support/epa_writer.h"

namespace {

// Three pixels in every seven share one colour and the other four vary with their index, so a
// picture has both short runs and changing data.
std::vector<uint32_t> Pattern(int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i)
    px[i] = (i % 7 < 3) ? 0x80FF2040u : static_cast<uint32_t>(i * 0x9E3779B1u);
  return px;
}

// 5 x 4 pixels need 20 index bytes. Format 4 gets 20 more, 40 in all, and both formats carry a
// palette of 256 three-byte entries.
EPAIMAGE Indexed(int format) {
  EPAIMAGE img;
  img.format = format;
  img.width = 5;
  img.height = 4;
  for (int i = 0; i < 768; ++i) img.palette.push_back(static_cast<uint8_t>(i * 5));
  for (int i = 0; i < 20 * (format == 4 ? 2 : 1); ++i)
    img.planes.push_back(static_cast<uint8_t>(i % 6 < 2 ? 9 : i));
  return img;
}

// Sets up the base picture that the difference seed names. fuzz::Folder finishes making its own
// static list inside this constructor, so that list is destroyed after this object and its later
// removal finds the folder already gone.
struct GameFolder {
  GameFolder() {
    dir = fuzz::Folder("morva_fuzz_epa");
    std::filesystem::create_directories(dir / "graph");
    const std::vector<uint8_t> base = EpaWriter_FromBgra(2, 16, 8, Pattern(16, 8));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything decodes against it.
    std::ofstream(dir / "graph" / "BASE.EPA", std::ios::binary)
        .write(reinterpret_cast<const char*>(base.data()), static_cast<std::streamsize>(base.size()));
    BaseFolder = dir.string() + "/";
  }
  ~GameFolder() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(EpaWriter_FromBgra(1, 6, 5, Pattern(6, 5)));
  seeds.push_back(EpaWriter_FromBgra(2, 9, 3, Pattern(9, 3)));
  seeds.push_back(EpaWriter_FromBgra(2, 1, 12, Pattern(1, 12)));  // narrow: distances below 1
  seeds.push_back(EpaWriter_Build(Indexed(0)));
  seeds.push_back(EpaWriter_Build(Indexed(4)));
  EPAIMAGE diff;
  diff.format = 2;
  diff.width = 4;
  diff.height = 3;
  diff.planes = EpaWriter_PlanesFromBgra(Pattern(4, 3), 2);
  diff.difference = true;
  // Against the 16 x 8 base, columns 13 to 16 and rows -1 to 1 cross the right and top edges,
  // which makes the merge meet clipping.
  diff.diffX = 13;
  diff.diffY = -1;
  diff.baseName = "BASE.EPA";
  seeds.push_back(EpaWriter_Build(diff));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GameFolder folder;
  // The raw stream expander on its own: two bytes pick a small plane size.
  if (size >= 2) {
    // Both sizes stay within 1 to 40, so the output is at most 1600 bytes; a first byte of 40
    // gives width 1.
    const int32_t w = 1 + data[0] % 40, rows = 1 + data[1] % 40;
    std::vector<uint8_t> out(static_cast<size_t>(w) * rows);
    Epa_Decompress(data + 2, size - 2, out.data(), w, rows);
  }
  EPAINFO info;
  // The header must be accepted first, because its width and height size both buffers: one 32-bit
  // value per pixel, then one byte per pixel.
  if (Epa_ReadHeader(data, size, &info) == EPA_OK) {
    const size_t n = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    std::vector<uint32_t> pixels(n);
    Epa_DecodeBgra(data, size, pixels.data());
    std::vector<uint8_t> indices(n);
    Epa_DecodeIndices(data, size, indices.data());
  }
  int32_t w, h, bpp;
  // This runs even when the header was refused.
  Image_Free(Image_Decode(size % 3, data, size, &w, &h, &bpp));
  Image_Free(Image_DecodeMask8(data, size, &w, &h, &bpp));
  return 0;
}
