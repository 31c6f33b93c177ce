// Bitmap fonts: which font types and codes they answer, the order of external-glyph sets, and
// files that lie about their sizes.
#include <gtest/gtest.h>

#include "support/fontdata_writer.h"
#include "support/game_folder.h"
#include "text/font_data.h"

namespace {

// One value fills the whole bitmap, so a single byte of a lookup's result tells which glyph of
// which file was returned.
std::vector<uint8_t> Glyph(uint32_t w, uint32_t h, uint8_t v) { return std::vector<uint8_t>(size_t{w} * h, v); }

class FontDataTest : public GameFolder {
 protected:
  void TearDown() override {
    // The font list is global, so fonts left in it would answer the lookups of the next test.
    FontData_FreeAll();
    GameFolder::TearDown();
  }
  void WriteFont(int n, const FONTDATADESC& d) {
    char name[32];
    // The number is padded to three digits, so 1 becomes fontdata.001.
    std::snprintf(name, sizeof name, "fontdata.%03d", n);
    Write(name, FontData_Build(d));
  }
  // Follows the list in its own order, so comparing the result checks the order of the files as
  // well as their presence.
  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> out;
    for (const CFontData* n = FontData_First(); n; n = n->next) out.push_back(n->fileNumber);
    return out;
  }
};

TEST_F(FontDataTest, AFileStandsInForItsFontTypeOnly) {
  FONTDATADESC d;
  d.height = 24;
  d.singleWidth = 12;
  // The wide bitmaps take 24 * 24 = 576 bytes and the narrow one 12 * 24 = 288, the two byte
  // counts expected in the table below.
  d.glyphs = {{0xA082, Glyph(24, 24, 0x11)}, {'A', Glyph(12, 24, 0x22)}, {0xFF03, Glyph(24, 24, 0x33)}};
  WriteFont(1, d);
  ASSERT_TRUE(FontData_LoadAll());
  EXPECT_EQ(Numbers(), std::vector<int32_t>{1});

  EXPECT_TRUE(FontData_Covers(1, 0xA082));
  EXPECT_TRUE(FontData_Covers(1, 0x8A88)) << "covered, even without the code";
  EXPECT_FALSE(FontData_Covers(0x10001, 0xA082)) << "bold is another font type";
  EXPECT_FALSE(FontData_Covers(2, 'A'));
  EXPECT_TRUE(FontData_Covers(2, 0xFF05)) << "external glyphs are always covered";

  struct Row {
    uint32_t type;
    uint16_t code;
    int32_t sizeIn;
    bool found;
    uint8_t value;
    int32_t sizeOut;
    uint32_t bytes;
  } rows[] = {
      {1, 0xA082, 40, true, 0x11, 24, 576},  // the file's height replaces the size
      {1, 'A', 16, true, 0x22, 24, 288},     // narrow: the single-byte size
      {1, 0x8A88, 16, false, 0, 24, 576},    // covered but missing: an empty cell
      {7, 0xA082, 16, false, 0, 16, 0},      // no file: outputs untouched
      {7, 0xFF03, 24, true, 0x33, 24, 576},  // external glyph by height, any font type
      {7, 0xFF03, 28, false, 0, 28, 0},      // no set of that height
  };
  // The size goes in and comes out through the same variable, while bytes starts at 0. A row that
  // expects its own sizeIn and 0 bytes therefore shows that a failed lookup wrote nothing, and the
  // 0x8A88 row that a covered but missing code still reports its cell.
  for (const Row& r : rows) {
    int32_t size = r.sizeIn;
    uint32_t bytes = 0, sw = 0;
    const uint8_t* bits = FontData_FindGlyph(r.type, r.code, &size, &bytes, &sw);
    EXPECT_EQ(bits != nullptr, r.found) << std::hex << r.code;
    if (bits) {
      EXPECT_EQ(bits[0], r.value);
    }
    EXPECT_EQ(size, r.sizeOut) << std::hex << r.code;
    EXPECT_EQ(bytes, r.bytes) << std::hex << r.code;
  }
  EXPECT_NE(FontData_FindGlyph(1, 'A', nullptr, nullptr, nullptr), nullptr) << "outputs may be absent";
}

TEST_F(FontDataTest, ExternalGlyphsComeFromTheLowestNumberOfTheirHeight) {
  FONTDATADESC a, b, c;
  a.height = b.height = 24;
  c.height = 16;
  c.singleWidth = 8;
  a.glyphs = {{0xFF01, Glyph(24, 24, 0xA0)}};
  b.glyphs = {{0xFF01, Glyph(24, 24, 0xB0)}, {0xFF02, Glyph(24, 24, 0xB2)}};
  c.glyphs = {{0xFF01, Glyph(16, 16, 0xC0)}};
  // Number 9 is written before 4 and 2, so the sorted list cannot come from the order in which the
  // files were made.
  WriteFont(9, b);
  WriteFont(4, a);
  WriteFont(2, c);
  ASSERT_TRUE(FontData_LoadAll());
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 4, 9}));
  int32_t size = 24;
  const uint8_t* bits = FontData_FindGlyph(1, 0xFF01, &size, nullptr, nullptr);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits[0], 0xA0);
  // The size is still 24 here, and of the two files of that height only number 9 has this code;
  // number 4 comes first and its answer is final.
  EXPECT_EQ(FontData_FindGlyph(1, 0xFF02, &size, nullptr, nullptr), nullptr)
      << "the first file of the height answers, even when it lacks the glyph";
  size = 16;
  bits = FontData_FindGlyph(1, 0xFF01, &size, nullptr, nullptr);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits[0], 0xC0);
}

TEST_F(FontDataTest, FilesThatLieAboutTheirSizesAreRefused) {
  FONTDATADESC good;
  good.height = 8;
  good.singleWidth = 4;
  good.glyphs = {{0x8A88, Glyph(8, 8, 1)}, {'x', Glyph(4, 8, 2)}};
  const std::vector<uint8_t> bytes = FontData_Build(good);
  // Patches one little-endian header word in a copy of the valid image, so each row is wrong in
  // that field alone. The image holds 2 records, so a count of 3 is one too many. The sizes 63 and
  // 31 are one byte short of 8 * 8 and 8 * 4, and 0x10000 squared is 2^32, which a 32-bit product
  // would turn into 0.
  auto withHeader = [&](int at, uint32_t v) {
    std::vector<uint8_t> b = bytes;
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  struct Row {
    const char* what;
    std::vector<uint8_t> image;
  } rows[] = {
      {"empty", {}},
      {"header cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 31)},
      {"last record cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
      {"a code without its bitmap", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 32 + 66 + 1)},
      {"more records than the file holds", withHeader(12, 3)},
      {"a count near the 32-bit end", withHeader(12, 0xFFFFFFFFu)},
      {"double-byte bitmaps smaller than height x height", withHeader(24, 63)},
      {"narrow bitmaps smaller than height x width", withHeader(28, 31)},
      {"a height whose square overflows 32 bits", withHeader(16, 0x10000)},
      {"height 0", withHeader(16, 0)},
  };
  // A refused image must also leave the index empty, so that no code can be found in a file that
  // was only partly read.
  for (const Row& r : rows) {
    CFontData f;
    EXPECT_FALSE(f.LoadImage(3, r.image)) << r.what;
    EXPECT_TRUE(f.index.empty()) << r.what;
  }
  CFontData ok;
  ASSERT_TRUE(ok.LoadImage(3, bytes));
  EXPECT_EQ(ok.glyphCount, 2u);
  // The narrow bitmap has 4 * 8 = 32 bytes, so index 31 is its last one and shows that the bitmap
  // is there to its end.
  EXPECT_EQ(ok.Find('x')[31], 2);
}

TEST_F(FontDataTest, AFileThatFailsEndsTheScanAndLeavesNoNode) {
  FONTDATADESC d;
  d.height = 8;
  d.singleWidth = 4;
  d.glyphs = {{'a', Glyph(4, 8, 9)}};
  WriteFont(0, d);
  std::vector<uint8_t> bad = FontData_Build(d);
  // Five bytes are missing at the end, so the last bitmap is incomplete while the header still
  // promises it.
  bad.resize(bad.size() - 5);
  Write("fontdata.001", bad);
  WriteFont(2, d);
  EXPECT_FALSE(FontData_LoadAll());
  // File 0 was loaded before the failure and stays in the list; file 2 is valid but comes after
  // the broken one, so it is never reached.
  EXPECT_EQ(Numbers(), std::vector<int32_t>{0});
  EXPECT_FALSE(FontData_Covers(1, 'a')) << "the broken file's type stays with the fonts";
  EXPECT_FALSE(FontData_Covers(2, 'a')) << "later numbers are not loaded";
}

TEST_F(FontDataTest, NoFilesIsNormal) {
  // Having no font files counts as success, unlike a broken one, and a lookup in the empty list
  // has to return null.
  EXPECT_TRUE(FontData_LoadAll());
  EXPECT_EQ(FontData_First(), nullptr);
  int32_t size = 24;
  EXPECT_EQ(FontData_FindGlyph(1, 0xFF01, &size, nullptr, nullptr), nullptr);
}

}  // namespace
