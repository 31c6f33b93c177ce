// The "TH" thumbnail form of Image_Decode.
#include <cstdint>
#include <vector>

#include "graphics/image.h"

namespace {

// Builds four-byte-per-pixel images behind a 16-byte header and hands each input to the decoder,
// whose result is freed at once.
std::vector<uint8_t> Thumb(uint16_t w, uint16_t h) {
  std::vector<uint8_t> b(16 + static_cast<size_t>(w) * h * 4);
  b[0] = 'T';
  b[1] = 'H';
  b[2] = 'U';
  b[3] = 'M';
  b[8] = static_cast<uint8_t>(w);
  b[9] = static_cast<uint8_t>(w >> 8);
  b[12] = static_cast<uint8_t>(h);
  b[13] = static_cast<uint8_t>(h >> 8);
  for (size_t i = 16; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
  return b;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() { return {Thumb(4, 3), Thumb(1, 1), Thumb(16, 9)}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t w, h, bpp;
  // The length also picks the first argument, 0 to 2: the 4 by 3 seed has 64 bytes and passes 1.
  Image_Free(Image_Decode(size % 3, data, size, &w, &h, &bpp));
  return 0;
}
