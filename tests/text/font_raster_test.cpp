// Character codes, the six font types and the rasteriser's cells.
#include <gtest/gtest.h>

#include <vector>

#include "platform/font.h"
#include "support/golden.h"
#include "text/font.h"
#include "text_fixture.h"

namespace {

// The lead byte of a Shift-JIS code is the low byte here: 0x4081 is lead 0x81 followed by 0x40.
// The rows test both ends of the lead ranges, 0x81 to 0x9F and 0xE0 to 0xFC, and the values just
// outside them, 0x80, 0xA0 and 0xFD. 0xFF41 is wide because of its high byte, as 0x41 is no lead
// byte.
TEST(FontCodes, DoubleByteTest) {
  struct Row {
    uint16_t code;
    bool wide;
  } rows[] = {{0xFF41, true}, {0x0041, false}, {0x00A0, false}, {0x00FD, false}, {0x4081, true},
              {0x40FC, true}, {0x9F9F, true}, {0x40E0, true},  {0x8080, false}, {0xA0A0, false}};
  for (const Row& r : rows) EXPECT_EQ(Sjis_IsDoubleByte(r.code), r.wide) << std::hex << r.code;
}

// Style bits above the type do not change the family: 0x10001 gives the same one as 1, and 0x30007
// has no font, just like 7.
TEST(FontCodes, FontTypes) {
  struct Row {
    uint32_t type;
    const char* family;  // empty: no font
  } rows[] = {{1, "IPAGothic"},        {0x10001, "IPAGothic"}, {2, "IPAPGothic"}, {3 | kFontItalic, "IPAMincho"},
              {4, "IPAPMincho"},       {5, "IPAPGothic"},      {6, "IPAPGothic"}, {0, ""},
              {7, ""},                 {0x30007, ""}};
  for (const Row& r : rows) {
    PlatFontPtr f(Font_Create(r.type, 24));
    EXPECT_EQ(PlatFont_FamilyName(f.get()), r.family) << std::hex << r.type;
  }
}

TEST(FontCodes, TheDefaultFontIsMadeOnFirstNeed) {
  // The default font is shared by the whole program, so one made by an earlier test must go before
  // the size can read 0.
  Font_FreeDefault();
  EXPECT_EQ(Font_DefaultSize(), 0);
  FONTDC* dc = Font_DefaultDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->size, 28);
  EXPECT_EQ(dc->fontType, 1u);
  EXPECT_TRUE(Font_SetDefault(3, 16));
  EXPECT_EQ(Font_DefaultSize(), 16);
  EXPECT_FALSE(Font_SetDefault(9, 16));
  EXPECT_EQ(Font_DefaultSize(), 0) << "a failed change leaves no default font";
  Font_FreeDefault();
}

// The cells of six characters side by side at one size, coverage as grey.
RGBAIMAGE CellStrip(int32_t size) {
  const char* chars[] = {"あ", "漢", "ｱ", "A", "。", "_"};
  PlatFontPtr font(Font_Create(1, size));
  FONTDC dc{font.get(), size, 1};
  // Each character advances by a full square plus the gap, also the narrow ones, so the width is
  // known beforehand: 6 * 26 = 156 pixels at size 24.
  const int32_t gap = 2, w = 6 * (size + gap);
  RGBAIMAGE img;
  img.width = static_cast<uint32_t>(w);
  img.height = static_cast<uint32_t>(size);
  img.rgba.assign(size_t{img.width} * img.height * 4, 0);
  int32_t x = 0;
  for (const char* c : chars) {
    const uint16_t code = TCode(c);
    const bool wide = Sjis_IsDoubleByte(code);
    // Narrow cells are half as wide, rounded up, so an odd size does not lose a column.
    const int32_t cw = wide ? size : (size + 1) / 2;
    // The fill is neither empty nor full coverage, so a pixel the rasteriser fails to write
    // appears in the strip as grey 0xEE.
    std::vector<uint8_t> cell(static_cast<size_t>(cw) * size, 0xEE);
    Font_RasterizeGlyph(wide, size, cw, code, cell.data(), &dc);
    for (int32_t r = 0; r < size; ++r)
      for (int32_t k = 0; k < cw; ++k) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(r) * img.width + x + k) * 4];
        p[0] = p[1] = p[2] = cell[static_cast<size_t>(r) * cw + k];
        // Only pixels inside a cell become opaque; the gaps and the rest of a narrow character's
        // square stay transparent, so the strip also records the cell widths.
        p[3] = 255;
      }
    x += size + gap;
  }
  return img;
}

TEST(FontRaster, CellsMatchTheStoredOnes) {
  for (int32_t size : {16, 24, 28, 32})
    EXPECT_TRUE(Golden_Match("text/cells_" + std::to_string(size), CellStrip(size))) << size;
}

TEST(FontRaster, AGlyphTallerThanItsCellStaysInside) {
  PlatFontPtr font(Font_Create(1, 32));
  FONTDC dc{font.get(), 32, 1};
  // A guard row on each side catches a write outside the cell.
  std::vector<uint8_t> buf(12 * 16 + 2 * 12, 0x5A);
  // A font of size 32 is drawn into a cell 12 rows high and 16 wide, which begins after the 12
  // guard bytes.
  Font_RasterizeGlyph(true, 12, 16, TCode("漢"), buf.data() + 12, &dc);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(buf[static_cast<size_t>(i)], 0x5A);
    EXPECT_EQ(buf[buf.size() - 1 - static_cast<size_t>(i)], 0x5A);
  }
  int lit = 0;
  for (size_t i = 12; i < 12 + 12 * 16; ++i) lit += buf[i] != 0;
  EXPECT_GT(lit, 40) << "the glyph is pushed up into the cell, not lost";
  // The bottom row carries the cut glyph.
  int bottom = 0;
  // Row 11 is the last of the 12, so it begins 11 * 16 bytes into the cell.
  for (int k = 0; k < 16; ++k) bottom += buf[12 + 11 * 16 + static_cast<size_t>(k)] != 0;
  EXPECT_GT(bottom, 0);
}

TEST(FontRaster, NoFontOrNoOutlineLeavesTheCellEmpty) {
  // Filled with a nonzero value before each call, so the zeros counted afterwards must have been
  // written by the rasteriser.
  std::vector<uint8_t> cell(24 * 24, 0x77);
  Font_RasterizeGlyph(true, 24, 24, TCode("あ"), cell.data(), nullptr);
  EXPECT_EQ(std::count(cell.begin(), cell.end(), 0), 24 * 24);
  PlatFontPtr font(Font_Create(1, 24));
  FONTDC dc{font.get(), 24, 1};
  std::fill(cell.begin(), cell.end(), 0x77);
  Font_RasterizeGlyph(false, 24, 12, ' ', cell.data(), &dc);
  // The narrow cell takes only the first 24 * 12 bytes of the buffer, so the count stops there.
  EXPECT_EQ(std::count(cell.begin(), cell.begin() + 24 * 12, 0), 24 * 12);
  std::fill(cell.begin(), cell.end(), 0x77);
  Font_RasterizeGlyph(true, 24, 24, 0x40F0, cell.data(), &dc);  // the user-defined area
  EXPECT_EQ(std::count(cell.begin(), cell.end(), 0), 24 * 24);
}

}  // namespace
