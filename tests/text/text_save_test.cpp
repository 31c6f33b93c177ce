// The text boxes' save block byte by byte, its round trip and hostile blocks; the backlog
// snapshot's text and ruby sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gfx_device.h"
#include "platform/sjis.h"
#include "support/golden.h"
#include "text/text_box.h"
#include "text/text_save.h"
#include "core/bytes.h"
#include "text_fixture.h"

namespace {

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

// Builds the expected bytes field by field. Each call appends and returns the object, so a record
// reads as one chain, and numbers go in low byte first whatever the host's byte order.
struct BYTES {
  std::vector<uint8_t> b;
  BYTES& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Copies the float's bit pattern, so the number is stored as its bits and not converted to an
  // integer.
  BYTES& F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return U32(u);
  }
  BYTES& Raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
  BYTES& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
};

class TextSaveTest : public TextTest {
 protected:
  // With these pitches a cell is 13 pixels wide: a width of 640 makes 48 columns and a width of 50
  // makes 4. All boxes share the same colours, so records differ only in what a test passes or
  // prints.
  static CTextBox* Box(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer = 0, int32_t style = 0) {
    TEXTBOXDESC d{};
    d.fontType = 1;
    d.id = id;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.pitchX = 26;
    d.pitchY = 30;
    d.fontSize = 24;
    d.style = style;
    for (int i = 0; i < 4; ++i) {
      d.colors[i] = 0xFFFFFF;
      d.outlineColors[i] = 0x513974;
    }
    EXPECT_EQ(TextBoxes_Register(d, layer), id);
    return TextBoxes_Find(id);
  }
  // The first call, with no buffer, only asks for the size; the second fills a buffer of exactly
  // that size.
  static std::vector<uint8_t> Block() {
    const int64_t size = TextBoxes_Serialize(nullptr, 0);
    std::vector<uint8_t> out(static_cast<size_t>(size));
    EXPECT_GE(TextBoxes_Serialize(out.data(), static_cast<uint32_t>(out.size())), 0);
    return out;
  }
  // The two boxes of the byte-exact fixture.
  static void Fixture() {
    CTextBox* small = Box(7, 10, 20, 50, 54);  // 4 x 2 cells
    ASSERT_EQ(small->columns, 4);
    ASSERT_EQ(small->rows, 2);
    // あ green in cells 0-1; x is no row ender, so it starts row 1; y follows; both red.
    CTextBox::Print(small, ("\\C00FF00" + S("あ") + "\\CFF0000xy").c_str(), true);
    CTextBox* big = Box(8, 100, 500, 640, 120);
    ASSERT_EQ(big->cells, 192);
    // Hidden and without text, it shows that such a box still gets a full record with all its
    // cells.
    CTextBox::Show(big, 0);
  }
};

// A record is a head of 100 bytes, one text byte per cell, then 20 bytes per cell for a flag and
// four colours. The first number of the head is 1 for the shown box and 0 for the hidden one,
// followed by the id.
TEST_F(TextSaveTest, TheBlockOfTwoBoxesByteByByte) {
  Fixture();
  BYTES want;
  want.U32(2);
  // The 4 x 2 box.
  want.U32(1).U32(7).U32(1).U32(0).U32(4).U32(2).U32(50).U32(54);
  for (int i = 0; i < 4; ++i) want.U32(0xFFFFFF);
  for (int i = 0; i < 4; ++i) want.U32(0x513974);
  // 13.0 is the pitch of a half cell, 26 / 2. The 6 after the font size is the cursor, one past y
  // in cell 5.
  want.F32(13.0f).U32(30).U32(10).U32(20).U32(24).U32(6).U32(0).U32(0).Raw({0, 0, 0, 0});
  want.Raw({0x82, 0xA0, 0, 0, 'x', 'y', 0, 0});
  // あ covers cells 0 and 1, but only cell 0 carries a flag and colours. Cell 1 is zeros like the
  // empty cells 2 and 3, hence three blank entries before x.
  want.U32(1).U32(0x00FF00).U32(0x00FF00).U32(0x00FF00).U32(0x00FF00);
  want.Zeros(20 * 3);
  want.U32(1).U32(0xFF0000).U32(0xFF0000).U32(0xFF0000).U32(0xFF0000);
  want.U32(1).U32(0xFF0000).U32(0xFF0000).U32(0xFF0000).U32(0xFF0000);
  want.Zeros(20 * 2);
  // The 48 x 4 box, hidden and empty.
  want.U32(0).U32(8).U32(1).U32(0).U32(48).U32(4).U32(640).U32(120);
  for (int i = 0; i < 4; ++i) want.U32(0xFFFFFF);
  for (int i = 0; i < 4; ++i) want.U32(0x513974);
  want.F32(13.0f).U32(30).U32(100).U32(500).U32(24).U32(0).U32(0).U32(0).Raw({0, 0, 0, 0});
  want.Zeros(192 + 192 * 20);
  // The block's count, two heads, and 21 bytes for each of the 8 + 192 cells: 4404 bytes.
  ASSERT_EQ(TextBoxes_Serialize(nullptr, 0), static_cast<int64_t>(4 + 100 * 2 + 21 * (8 + 192)));
  const std::vector<uint8_t> got = Block();
  ASSERT_EQ(got.size(), want.b.size());
  // Compares byte by byte, so a failure names the first offset that differs.
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want.b[i]) << "byte " << i;
  // One byte short and filled with 0xEE, so a partial write at the start would show.
  std::vector<uint8_t> tooSmall(want.b.size() - 1, 0xEE);
  EXPECT_EQ(TextBoxes_Serialize(tooSmall.data(), static_cast<uint32_t>(tooSmall.size())), -1);
  EXPECT_EQ(tooSmall[0], 0xEE) << "nothing written";
}

// Both frames are held against the same golden image, so the restored box must look like the one
// that was saved and not merely store the same bytes.
TEST_F(TextSaveTest, RestoringGivesTheSameBytesAndTheSameFrame) {
  Fixture();
  auto frame = [] {
    DrawGlyphLayer(0, true);
    return Crop(Screen(), 0, 0, 200, 100);
  };
  const std::vector<uint8_t> block = Block();
  EXPECT_TRUE(Golden_Match("text/save_restored", frame()));
  TextBoxes_UnregisterAll();
  GlyphSprites_FlushDeleted();
  EXPECT_EQ(TextBoxes_Restore(block.data(), static_cast<uint32_t>(block.size())), 2);
  EXPECT_EQ(Block(), block);
  EXPECT_TRUE(Golden_Match("text/save_restored", frame()));
}

TEST_F(TextSaveTest, EdgeCases) {
  // A box of glyph layer 5 is left out.
  Box(1, 0, 0, 640, 120);
  Box(2, 0, 0, 640, 120, 5);
  Box(3, 0, 0, 640, 120);
  std::vector<uint8_t> block = Block();
  // The count's low byte: three boxes were registered and two are written.
  EXPECT_EQ(block[0], 2);
  TextBoxes_UnregisterAll();

  // A row ending in "!)" comes back in the same two cells.
  CTextBox* b = Box(4, 0, 0, 640, 120);
  // Cells 46 and 47 are the last two of the 48-column row. The marks ! and ) may stand there,
  // while x goes on to cell 48, the first of the next row. Restoring has to give the same cells.
  CTextBox::SetCursor(b, 46, 0);
  CTextBox::Print(b, "!)x", true);
  ASSERT_NE(b->glyphs[46], nullptr);
  ASSERT_NE(b->glyphs[47], nullptr);
  block = Block();
  TextBoxes_UnregisterAll();
  ASSERT_EQ(TextBoxes_Restore(block.data(), static_cast<uint32_t>(block.size())), 1);
  b = TextBoxes_Find(4);
  EXPECT_EQ(b->glyphs[46]->code, '!');
  EXPECT_EQ(b->glyphs[47]->code, ')');
  EXPECT_EQ(b->glyphs[48]->code, 'x');
  EXPECT_EQ(b->cursor, 49) << "after the last character put back";
  EXPECT_EQ(b->style, 0) << "the style as stored";
  TextBoxes_UnregisterAll();

  // Snapshots: page mark 40 and cursor 100 give 60 text bytes; the ruby section stays at
  // cells + 28; a cursor before the mark gives none.
  b = Box(5, 100, 500, 640, 120);
  CTextBox::SetRubyFont(b, 12, 14);
  CTextBox::Print(b, ("\\{" + S("漢字|かんじ") + "}").c_str(), true);
  CTextBox::SetCursor(b, 40, 0);
  CTextBox::MarkPage(b);
  // Column 4 of row 2 is cell 4 + 2 * 48 = 100.
  CTextBox::SetCursor(b, 4, 2);
  ASSERT_EQ(b->cursor, 100);
  std::vector<uint8_t> snap = CTextBox_Snapshot(5, true);
  // 28 bytes of head, 192 cells, the 16-byte ruby header and three records of 24 come to 308;
  // another 24 bytes follow.
  ASSERT_EQ(snap.size(), 192u + 24 * 3 + 68);
  EXPECT_EQ(Storage_GetLe32(snap.data() + 12), 60u);
  EXPECT_EQ(Storage_GetLe32(snap.data() + 20), 192u + 28);
  EXPECT_EQ(Storage_GetLe32(snap.data() + 24), 48u);
  const uint8_t* ruby = snap.data() + 220;
  EXPECT_EQ(Storage_GetLe32(ruby), 3u);
  EXPECT_EQ(Storage_GetLe32(ruby + 4), 12u);
  EXPECT_EQ(Storage_GetLe32(ruby + 12), 14u);
  // か at x 101: its centre 107 is 7 pixels right of the first glyph: 700 / 13 = 53.
  EXPECT_EQ(Storage_GetLe16(ruby + 16), TCode("か"));
  EXPECT_EQ(Storage_GetLeI32(ruby + 16 + 4), 53);
  EXPECT_EQ(Storage_GetLeI32(ruby + 16 + 24 + 4), 184);  // ん at 118: 2400 / 13
  // Cell 10 lies before the mark at 40, so the length is 0 and not a negative difference.
  CTextBox::SetCursor(b, 10, 0);
  snap = CTextBox_Snapshot(5, true);
  EXPECT_EQ(Storage_GetLe32(snap.data() + 12), 0u);
  // With false the mark and the cursor play no part, and all 192 cells are given.
  snap = CTextBox_Snapshot(5, false);
  EXPECT_EQ(Storage_GetLe32(snap.data() + 12), 192u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(snap.data() + 28), 4), S("漢字"));
  EXPECT_TRUE(CTextBox_Snapshot(99, false).empty());
}

// The size of a damaged record decides whether the next one can still be found. A grid of 8 x 1
// has as many cells as 4 x 2, so the second box still comes back; with 0xFFFF columns nothing
// does. The bytes 7F and C0 turn the stored 13.0 into a NaN, which costs only the first box.
TEST_F(TextSaveTest, TruncatedHostileAndMismatchedRecordsAreSkipped) {
  Fixture();
  const std::vector<uint8_t> good = Block();
  TextBoxes_UnregisterAll();
  const size_t firstRecord = 100 + 8 * 21;
  struct Row {
    const char* what;
    std::vector<uint8_t> block;
    int32_t restored;
  } rows[] = {
      {"cut inside the second record", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
      {"cut inside the first head", std::vector<uint8_t>(good.begin(), good.begin() + 50), 0},
      {"a count beyond the records", [&] { auto b = good; b[0] = 9; return b; }(), 2},
      {"a grid far too large", [&] { auto b = good; b[4 + 16] = 0xFF; b[4 + 17] = 0xFF; return b; }(), 0},
      {"a stored grid the description does not make", [&] { auto b = good; b[4 + 16] = 8; b[4 + 20] = 1; return b; }(), 1},
      {"a pitch that is not a number", [&] { auto b = good; b[4 + 67] = 0x7F; b[4 + 66] = 0xC0; return b; }(), 1},
      {"empty", {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(TextBoxes_Restore(r.block.empty() ? nullptr : r.block.data(), static_cast<uint32_t>(r.block.size())),
              r.restored);
    // Clears the boxes, so each damaged block is restored into an empty set.
    TextBoxes_UnregisterAll();
  }
  (void)firstRecord;
}

}  // namespace
