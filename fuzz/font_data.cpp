// Bitmap-font reader: the header checks, the record walk and every glyph lookup, each bitmap
// read whole as the atlas would copy it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/fontdata_writer.h"
#include "text/font_data.h"

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  FONTDATADESC a;
  a.height = 6;
  a.singleWidth = 3;
  a.glyphs = {{0xFF01, std::vector<uint8_t>(36, 200)}, {'a', std::vector<uint8_t>(18, 9)}, {0xA082, {1, 2, 3}}};
  FONTDATADESC b = a;
  b.doubleBytes = 40;  // bitmaps larger than their rows
  b.singleBytes = 20;
  FONTDATADESC c;
  c.height = 2;
  c.singleWidth = 7;  // narrow glyphs wider than half the height
  c.glyphs = {{'z', {}}, {0xFF10, {}}};
  return {FontData_Build(a), FontData_Build(b), FontData_Build(c)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFontData f;
  if (!f.LoadImage(1, std::vector<uint8_t>(data, data + size))) return 0;
  volatile uint32_t sum = 0;
  for (const CFontData::GLYPHENTRY& e : f.index) {
    const uint8_t* bits = f.Find(e.code);
    const uint32_t width = e.code >= 256 ? f.height : f.singleWidth;
    const uint64_t n = uint64_t{width} * f.height;
    for (uint64_t i = 0; i < n && i < (1u << 16); ++i) sum = sum + bits[i];
  }
  return 0;
}
