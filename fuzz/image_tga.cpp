// TGA reader of Image_Decode and Image_DecodeMask8 (anything that is not EPA, BMP or a
// thumbnail is read as TGA).
#include <cstdint>
#include <vector>

#include "graphics/image.h"

namespace {

std::vector<uint8_t> Tga(int32_t w, int32_t h, int bpp) {
  const size_t stride = (static_cast<size_t>(w) * (bpp / 8) + 3) & ~size_t{3};
  std::vector<uint8_t> b(18 + stride * h);
  b[2] = bpp == 8 ? 3 : 2;
  b[12] = static_cast<uint8_t>(w);
  b[13] = static_cast<uint8_t>(w >> 8);
  b[14] = static_cast<uint8_t>(h);
  b[15] = static_cast<uint8_t>(h >> 8);
  b[16] = static_cast<uint8_t>(bpp);
  for (size_t i = 18; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 17);
  return b;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Tga(3, 2, 24), Tga(4, 4, 32), Tga(3, 5, 8), Tga(1, 1, 24), Tga(7, 1, 32)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t w, h, bpp;
  Image_Free(Image_Decode(size % 3, data, size, &w, &h, &bpp));
  Image_Free(Image_DecodeMask8(data, size, &w, &h, &bpp));
  return 0;
}
