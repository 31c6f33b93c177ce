/*
 * Writes the 12-byte signature and five 32-bit fields, then one record per glyph: a two-byte code
 * and its bitmap.
 */
#include "support/fontdata_writer.h"

namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> FontData_Build(const FONTDATADESC& d) {
  // The default sizes for height 24 and single width 12 are 576 and 288 bytes.
  const uint32_t db = d.doubleBytes ? d.doubleBytes : d.height * d.height;
  const uint32_t sb = d.singleBytes ? d.singleBytes : d.height * d.singleWidth;
  std::vector<uint8_t> b = {'F', 'O', 'N', 'T', 'D', 'A', 'T', 'A', 0, 0, 0, 0};
  Put32(b, static_cast<uint32_t>(d.glyphs.size()));
  Put32(b, d.height);
  Put32(b, d.singleWidth);
  Put32(b, db);
  Put32(b, sb);
  for (const FONTDATAGLYPH& g : d.glyphs) {
    b.push_back(static_cast<uint8_t>(g.code));
    b.push_back(static_cast<uint8_t>(g.code >> 8));
    std::vector<uint8_t> bits = g.bitmap;
    // Fitting each bitmap to the size in the header keeps records of one kind equally long.
    bits.resize(g.code >= 256 ? db : sb, 0);
    b.insert(b.end(), bits.begin(), bits.end());
  }
  return b;
}
