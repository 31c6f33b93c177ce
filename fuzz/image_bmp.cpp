// BMP reader of Image_Decode and Image_DecodeMask8: 8, 24 and 32 bits, bottom-up and top-down.
#include <cstdint>
#include <vector>

#include "graphics/image.h"

namespace {

// A negative height marks a top-down picture, so it goes into the header as it is while its
// absolute value sizes the pixel data. Each row is padded to a multiple of 4 bytes: 5 pixels at 24
// bits take 15, and (15 + 3) & ~3 gives 16.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, int bpp) {
  const int32_t rows = h < 0 ? -h : h;
  const size_t stride = (static_cast<size_t>(w) * (bpp / 8) + 3) & ~size_t{3};
  std::vector<uint8_t> b(54 + stride * rows);
  // Header fields are little-endian, so the lowest byte goes first.
  auto put = [&b](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bpp), 2);
  for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31);
  return b;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Bmp(3, 2, 24), Bmp(4, 3, 32), Bmp(5, -2, 24), Bmp(3, 3, 8), Bmp(2, -4, 8), Bmp(1, 1, 32)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t w, h, bpp;
  // The length of the input picks the first argument, 0 to 2.
  Image_Free(Image_Decode(size % 3, data, size, &w, &h, &bpp));
  Image_Free(Image_DecodeMask8(data, size, &w, &h, &bpp));
  return 0;
}
