// Text labels: where the name, the message and the ruby of a snapshot land, as tables of glyph
// positions, and two labels laid out from snapshots as a golden frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "core/bytes.h"
#include "support/golden.h"
#include "text/text_box.h"
#include "text/text_label.h"
#include "text/text_save.h"
#include "text_fixture.h"

namespace {

// A glyph's index in the label's array and its pixel position. The slot is compared too, so a
// glyph at the right place in the wrong slot still fails.
struct TPOS {
  int32_t slot;
  int32_t x, y;
  bool operator==(const TPOS&) const = default;
};
// Lets gtest print readable positions when two tables differ.
std::ostream& operator<<(std::ostream& o, const TPOS& p) { return o << "{" << p.slot << " " << p.x << "," << p.y << "}"; }

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

// The tables below rest on these numbers: a full-width character advances 26 pixels, a half cell
// is 13, rows are 30 apart, and the rectangle starts at 100,100. A width of 640 holds 24
// full-width characters, and a height of 120 holds four rows.
TEXTLABELDESC Desc(uint32_t nameFlags, uint32_t messageFlags, int32_t height = 120) {
  TEXTLABELDESC d{};
  d.nameFlags = nameFlags;
  d.messageFlags = messageFlags;
  d.nameColor = 0xFFE080;
  d.messageColor = 0xFFFFFF;
  d.rubyColor = 0x80C0FF;
  d.namePitchX = d.messagePitchX = 26;
  d.namePitchY = d.messagePitchY = 30;
  d.x = 100;
  d.y = 100;
  d.width = 640;
  d.height = height;
  d.nameFontType = d.messageFontType = 1;
  d.nameSize = d.messageSize = 24;
  return d;
}

// A ruby section: header (count, ruby size 12, font type 1, offset 14) and records.
std::vector<uint8_t> RubySection(const std::vector<std::pair<uint16_t, int32_t>>& records) {
  // Sixteen bytes of header, then 24 bytes per record with the character code at 0 and the
  // position at 4. The position counts hundredths of a half cell, so 150 means 19.5 pixels. The
  // other bytes of a record stay zero.
  std::vector<uint8_t> b(16 + 24 * records.size(), 0);
  Storage_PutLe32(b.data(), static_cast<uint32_t>(records.size()));
  Storage_PutLe32(b.data() + 4, 12);
  Storage_PutLe32(b.data() + 8, 1);
  Storage_PutLe32(b.data() + 12, 14);
  for (size_t i = 0; i < records.size(); ++i) {
    Storage_PutLe16(b.data() + 16 + 24 * i, records[i].first);
    Storage_PutLeI32(b.data() + 16 + 24 * i + 4, records[i].second);
  }
  return b;
}

// Owns one label at a time. TearDown destroys it before the base class shuts the text system down,
// so the label never outlives what its glyphs rest on.
class LabelTest : public TextTest {
 protected:
  void TearDown() override {
    CTextLabel::Destroy(label_);
    label_ = nullptr;
    TextTest::TearDown();
  }
  // Destroys the label made before, so a pointer from an earlier call is dead once this returns.
  CTextLabel* Make(const TEXTLABELDESC& d) {
    CTextLabel::Destroy(label_);
    label_ = CTextLabel::Create(d, 0);
    EXPECT_NE(label_, nullptr);
    return label_;
  }
  // Walks the slots in order and leaves out the empty ones. A full-width character takes two slots
  // and sits in the first, which is why message slots in the tables go up by 2.
  static std::vector<TPOS> Positions(const CTextLabel* l) {
    std::vector<TPOS> out;
    for (int32_t i = 0; i < l->capacity; ++i)
      if (const GLYPHSPRITE* g = l->glyphs[static_cast<size_t>(i)]) {
        int32_t x = 0, y = 0;
        GlyphSprite_GetPosition(g, &x, &y);
        out.push_back({i, x, y});
      }
    return out;
  }
  CTextLabel* label_ = nullptr;
};

// Layout returns the bottom of the last row it used, the row's y plus the font size: 100 + 24 =
// 124 for one row, 130 + 24 = 154 when the message moves down a row.
TEST_F(LabelTest, NamesAndWhereTheMessageStarts) {
  const std::string name = S("花子さん"), message = S("はい");
  struct Row {
    const char* what;
    uint32_t nameFlags, messageFlags;
    int32_t result;
    std::vector<TPOS> glyphs;
  } rows[] = {
      {"【name】 and the message right after it", kLabelNameBrackets, 0, 124,
       {{0, 100, 100}, {2, 126, 100}, {4, 152, 100}, {6, 178, 100}, {8, 204, 100}, {10, 230, 100},
        {12, 256, 100}, {14, 282, 100}}},
      // Twelve bytes with the brackets: 6 characters of 13 pixels back from the field's middle.
      {"the name centred in a field of 200", kLabelNameBrackets | kLabelNameField | 200, 0, 124,
       {{0, 122, 100}, {2, 148, 100}, {4, 174, 100}, {6, 200, 100}, {8, 226, 100}, {10, 252, 100},
        {12, 300, 100}, {14, 326, 100}}},
      {"the message on the next row", kLabelNameNewRow, 0, 154,
       {{0, 100, 100}, {2, 126, 100}, {4, 152, 100}, {6, 178, 100}, {8, 100, 130}, {10, 126, 130}}},
      {"the message 300 pixels in", 0, 300, 124,
       {{0, 100, 100}, {2, 126, 100}, {4, 152, 100}, {6, 178, 100}, {8, 400, 100}, {10, 426, 100}}},
      {"the name at its own start", kLabelOwnStart, kLabelOwnStart, 144,
       {{0, 110, 50}, {2, 136, 50}, {4, 162, 50}, {6, 188, 50}, {8, 120, 120}, {10, 146, 120}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The offsets below are the same for all rows, yet only the row with kLabelOwnStart shows
    // them. There the name goes to 100 + 10 and y 50 as given, and the message to 100 + 20 on both
    // axes, so the result is 120 + 24 = 144.
    TEXTLABELDESC d = Desc(r.nameFlags, r.messageFlags);
    d.nameOffsetX = 10;
    d.nameY = 50;
    d.messageOffsetX = 20;
    d.messageOffsetY = 20;
    CTextLabel* l = Make(d);
    EXPECT_EQ(CTextLabel::Layout(l, static_cast<int32_t>(name.size()), name.c_str(),
                                 static_cast<int32_t>(message.size()), message.c_str(), nullptr, 0, nullptr, 0),
              r.result);
    EXPECT_EQ(Positions(l), r.glyphs);
  }
  // A name field of width 0 fails the layout.
  CTextLabel* l = Make(Desc(kLabelNameField, 0));
  // Only the first 4 bytes of the name, two characters, are passed; the result 0 reports the
  // failure.
  EXPECT_EQ(CTextLabel::Layout(l, 4, name.c_str(), 0, nullptr, nullptr, 0, nullptr, 0), 0);
  // Without a name, bit 16 indents the message by one character.
  l = Make(Desc(0, kLabelIndent));
  EXPECT_EQ(CTextLabel::Layout(l, 0, nullptr, 4, message.c_str(), nullptr, 0, nullptr, 0), 124);
  EXPECT_EQ(Positions(l), (std::vector<TPOS>{{0, 126, 100}, {2, 152, 100}}));
}

// The 120 characters are 240 bytes, but four rows of 24 take 96. The last one has slot 95 * 2 =
// 190, x 100 + 23 * 26 = 698 and y 100 + 3 * 30 = 190.
TEST_F(LabelTest, AMessageLongerThanTheRectangleStopsAtTheLastRowThatFits) {
  std::string message;
  for (int i = 0; i < 120; ++i) message += S("あ");
  CTextLabel* l = Make(Desc(0, 0));
  EXPECT_EQ(CTextLabel::Layout(l, 0, nullptr, static_cast<int32_t>(message.size()), message.c_str(), nullptr, 0,
                               nullptr, 0),
            190 + 24);
  const std::vector<TPOS> p = Positions(l);
  ASSERT_EQ(p.size(), 96u) << "four rows of 24";
  EXPECT_EQ(p.back(), (TPOS{190, 698, 190}));
}

TEST_F(LabelTest, LineModeKeepsTheSourceRowsAndGaps) {
  // A 48-column source: ten characters, the rest of the row empty; then a one-cell gap and two
  // characters on its second row.
  std::string message;
  for (int i = 0; i < 10; ++i) message += S("字");
  // Ten characters fill 20 bytes, and 28 zeros complete the 48-byte source row. The two zeros
  // after them are columns 0 and 1 of the next row, so あ lands at 100 + 2 * 13 = 126.
  message += std::string(28, '\0');
  message += std::string(2, '\0') + S("あい");
  CTextLabel* l = Make(Desc(0, kLabelLineMode));
  // The text holds zero bytes, so its length has to come from size(). The last argument, 48, is
  // the source's row width.
  EXPECT_EQ(CTextLabel::Layout(l, 0, nullptr, static_cast<int32_t>(message.size()), message.data(), nullptr, 0,
                               nullptr, 48),
            154);
  const std::vector<TPOS> p = Positions(l);
  ASSERT_EQ(p.size(), 12u);
  // Slots count placed characters and not source columns: the eleventh glyph has slot 20 although
  // its bytes start at offset 50.
  EXPECT_EQ(p[9], (TPOS{18, 334, 100}));
  EXPECT_EQ(p[10], (TPOS{20, 126, 130}));
  EXPECT_EQ(p[11], (TPOS{22, 152, 130}));
  // Without line mode the empty cells are skipped.
  l = Make(Desc(0, 0));
  CTextLabel::Layout(l, 0, nullptr, static_cast<int32_t>(message.size()), message.data(), nullptr, 0, nullptr, 48);
  // With the zeros skipped the text runs on in the same row, so あ follows the tenth character at
  // 100 + 10 * 26 = 360.
  EXPECT_EQ(Positions(l)[10], (TPOS{20, 360, 100}));
}

TEST_F(LabelTest, RubyFromASnapshotSection) {
  const std::string message = S("漢字");
  // 150: 1.5 half cells right of 漢's left edge, less half the ruby size; 350: over 字; 600
  // walks past the message's end and stops the rest.
  const std::vector<uint8_t> ruby =
      RubySection({{TCode("か"), 150}, {TCode("じ"), 350}, {TCode("x"), 600}, {TCode("y"), 0}});
  CTextLabel* l = Make(Desc(0, 0));
  EXPECT_EQ(CTextLabel::Layout(l, 0, nullptr, 4, message.c_str(), ruby.data(), static_cast<uint32_t>(ruby.size()),
                               nullptr, 0),
            124);
  // For か, 19.5 is cut to 19, and 100 + 19 - 6 = 113; for じ, 100 + 45 - 6 = 139. Both sit 14 above
  // the row, at 86. The four message bytes use slots 0 to 3, so ruby starts at 4 and takes one
  // slot each. The y record would fit the message, but it comes after the one that ends the walk.
  EXPECT_EQ(Positions(l), (std::vector<TPOS>{{0, 100, 100}, {2, 126, 100}, {4, 113, 86}, {5, 139, 86}}));
  EXPECT_EQ(l->glyphs[4]->colors[0], 0x80C0FFu);
  // With no message to stand on: the rectangle's left edge, on the message's first row.
  l = Make(Desc(0, 0));
  const std::vector<uint8_t> one = RubySection({{TCode("か"), 150}});
  CTextLabel::Layout(l, 0, nullptr, 0, nullptr, one.data(), static_cast<uint32_t>(one.size()), nullptr, 0);
  // The stored position 150 is not used here: x is 100 less half the ruby size, 94.
  EXPECT_EQ(Positions(l), (std::vector<TPOS>{{0, 94, 86}}));
  // A section cut short is read only as far as it goes.
  l = Make(Desc(0, 0));
  // The length covers the header, one whole record and 10 bytes of the second, so one ruby glyph
  // joins the two message glyphs even though the header counts four.
  EXPECT_EQ(CTextLabel::Layout(l, 0, nullptr, 4, message.c_str(), ruby.data(), 16 + 24 + 10, nullptr, 0), 124);
  EXPECT_EQ(Positions(l).size(), 3u);
}

TEST_F(LabelTest, AFullGlyphArrayStopsPlacing) {
  TEXTLABELDESC d = Desc(0, 0, 24);
  d.width = 50;  // 4 message cells: 4 + 8 + 1 = 13 slots
  CTextLabel* l = Make(d);
  ASSERT_EQ(l->capacity, 13);
  std::vector<std::pair<uint16_t, int32_t>> many(40, {TCode("な"), 0});
  const std::vector<uint8_t> ruby = RubySection(many);
  const std::string message = S("あい");
  CTextLabel::Layout(l, 0, nullptr, 4, message.c_str(), ruby.data(), static_cast<uint32_t>(ruby.size()), nullptr, 0);
  // The two message characters use 4 of the 13 slots, which leaves 9 for the 40 ruby records.
  EXPECT_EQ(Positions(l).size(), 2u + 9u);
}

TEST_F(LabelTest, TwoLabelsFromSnapshotsGolden) {
  TEXTBOXDESC bd{};
  bd.fontType = 1;
  bd.id = 1;
  bd.width = 640;
  bd.height = 120;
  bd.pitchX = 26;
  bd.pitchY = 30;
  bd.fontSize = 24;
  bd.rubySize = 12;
  bd.rubyOffset = 14;
  bd.rubyOn = 1;
  ASSERT_EQ(TextBoxes_Register(bd, 5), 1);
  CTextBox* box = TextBoxes_Find(1);
  CTextBox::Print(box, (S("今日は") + "\\{" + S("夕映|ゆうば") + "}" + S("えがきれいだ。") + "\\n" + S("また明日。")).c_str(),
                  true);
  // The snapshot is a byte vector of its own, so the box can be removed before the labels are laid
  // out. The value at 20 is the offset of its ruby section, and the text cells start at 28.
  const std::vector<uint8_t> snap = CTextBox_Snapshot(1, false);
  const uint32_t rubyAt = Storage_GetLe32(snap.data() + 20);
  ASSERT_NE(rubyAt, 0u);
  TextBoxes_UnregisterAll();
  GlyphSprites_FlushDeleted();

  const std::string name = S("少女");
  // Both labels get all 192 cells, 48 columns by 4 rows, empty ones included. This one uses line
  // mode and keeps the box's row break; the second does not, so its text runs on across the break.
  TEXTLABELDESC d = Desc(kLabelNameBrackets | kLabelNameNewRow, kLabelLineMode);
  d.x = 10;
  d.y = 20;
  CTextLabel* a = CTextLabel::Create(d, 0);
  ASSERT_GT(CTextLabel::Layout(a, static_cast<int32_t>(name.size()), name.c_str(), 192,
                               reinterpret_cast<const char*>(snap.data() + 28), snap.data() + rubyAt,
                               static_cast<uint32_t>(snap.size() - rubyAt), nullptr, 48),
            0);
  d = Desc(0, 0);
  d.x = 10;
  // Starts where the first label's rectangle ends, 20 + 120.
  d.y = 140;
  d.messageColor = 0xC0FFC0;
  CTextLabel* b = CTextLabel::Create(d, 0);
  ASSERT_GT(CTextLabel::Layout(b, 0, nullptr, 192, reinterpret_cast<const char*>(snap.data() + 28),
                               snap.data() + rubyAt, static_cast<uint32_t>(snap.size() - rubyAt), nullptr, 48),
            0);
  // Comes after Layout, so the golden frame shows the new colours on glyphs that were already
  // placed.
  CTextLabel::SetColors(b, 0xFFFFFF, 0xFFC0C0);
  DrawGlyphLayer(0, true, 0xFF202838u);
  EXPECT_TRUE(Golden_Match("text/labels_from_snapshots", Crop(Screen(), 0, 0, 420, 190)));
  // These two are not held in label_, so TearDown does not destroy them.
  CTextLabel::Destroy(a);
  CTextLabel::Destroy(b);
}

}  // namespace
