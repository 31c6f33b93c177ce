// Image_DecodeMask8 over its three inputs: 8-bit EPA (and other EPA depths), BMP and TGA.
#include <cstdint>
#include <vector>

#include "graphics/image.h"
#include "support/epa_writer.h"

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  EPAIMAGE img;
  img.format = 0;
  img.width = 7;
  img.height = 3;
  // Ten equal bytes come first, then the values 10 to 20, giving a run followed by changing data.
  for (int i = 0; i < 21; ++i) img.planes.push_back(static_cast<uint8_t>(i < 10 ? 255 : i));
  seeds.push_back(EpaWriter_Build(img));
  seeds.push_back(EpaWriter_FromBgra(1, 3, 3, std::vector<uint32_t>(9, 0x102030u)));
  // Rows of 5 bytes are padded to 8, so two rows take 16 after the 54 header bytes. Fields not set
  // below stay zero.
  std::vector<uint8_t> bmp(54 + 8 * 2);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[18] = 5;
  bmp[22] = 2;
  bmp[28] = 8;
  seeds.push_back(bmp);
  // Header bytes not set below keep 0x7F, as do the 12 bytes after the header, three more than 3 x
  // 3 pixels need.
  std::vector<uint8_t> tga(18 + 4 * 3, 0x7F);
  tga[12] = 3;
  tga[13] = 0;
  tga[14] = 3;
  tga[15] = 0;
  tga[16] = 8;
  seeds.push_back(tga);
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t w, h, bpp;
  Image_Free(Image_DecodeMask8(data, size, &w, &h, &bpp));
  return 0;
}
