// Text boxes: the grid, printing with the line-end rules and escapes, ruby, numbers, the
// cursor, backspace, the registry and the appearance calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "support/fontdata_writer.h"
#include "text/glyph_atlas.h"
#include "text/text_box.h"
#include "text_fixture.h"

namespace {

// What a test sees of one glyph. Only the first of the four corner colours is kept, and ruby
// glyphs carry cell -1 because they stand outside the grid.
struct TGLYPH {
  int32_t cell;
  std::string ch;  // UTF-8, or "#xxxx" for a code with no character
  int32_t x, y;
  uint32_t colour;
  bool operator==(const TGLYPH&) const = default;
};

std::ostream& operator<<(std::ostream& o, const TGLYPH& g) {
  return o << "{" << g.cell << " " << g.ch << " " << g.x << "," << g.y << " " << std::hex << g.colour << std::dec
           << "}";
}

// The first Shift-JIS byte is in the low half of the code: 0xA082 gives the bytes 82 A0, which is
// あ. A single byte from 0x80 up, or a code with high byte 0xFF, is shown as a number, so a stray
// lead byte prints as #0082.
std::string Chars(uint16_t code) {
  if ((code >> 8) == 0xFF || (code >= 0x80 && code < 0x100)) {
    char b[8];
    std::snprintf(b, sizeof b, "#%04X", code);
    return b;
  }
  std::string sjis;
  sjis.push_back(static_cast<char>(code & 0xFF));
  if (code >> 8) sjis.push_back(static_cast<char>(code >> 8));
  return PlatText_SjisToUtf8(sjis);
}

class TextBoxTest : public TextTest {
 protected:
  void Prepare() override {
    FONTDATADESC d;
    d.height = 24;
    d.glyphs = {{0xFF03, std::vector<uint8_t>(24 * 24, 255)}};
    Write("fontdata.000", FontData_Build(d));
  }
  void TearDown() override {
    SysSettings.textSpeed = 50;
    PlayerName_ClearAll();
    TextTest::TearDown();
  }
  // The box of the layout table: 640 x 120 at (100, 200), size 24, pitch 26 x 30.
  static CTextBox* Box(int32_t id = 1, int32_t style = 0, int32_t colour = 0xFFFFFF) {
    TEXTBOXDESC d{};
    d.fontType = 1;
    d.id = id;
    d.x = 100;
    d.y = 200;
    d.width = 640;
    d.height = 120;
    d.pitchX = 26;
    d.pitchY = 30;
    d.fontSize = 24;
    d.style = style;
    for (int i = 0; i < 4; ++i) {
      d.colors[i] = colour;
      d.outlineColors[i] = 0x513974;
    }
    d.rubySize = 12;
    d.rubyOffset = 14;
    EXPECT_EQ(TextBoxes_Register(d, 0), id);
    return TextBoxes_Find(id);
  }
  static std::vector<TGLYPH> Glyphs(const CTextBox* b) {
    std::vector<TGLYPH> out;
    for (int32_t c = 0; c < b->cells; ++c) {
      const GLYPHSPRITE* g = b->glyphs[static_cast<size_t>(c)];
      if (!g) continue;
      int32_t x = 0, y = 0;
      GlyphSprite_GetPosition(g, &x, &y);
      out.push_back({c, Chars(g->code), x, y, g->colors[0]});
    }
    return out;
  }
  static std::vector<TGLYPH> Ruby(const CTextBox* b) {
    std::vector<TGLYPH> out;
    for (const GLYPHSPRITE* g : b->rubyGlyphs) {
      if (!g) continue;
      int32_t x = 0, y = 0;
      GlyphSprite_GetPosition(g, &x, &y);
      out.push_back({-1, Chars(g->code), x, y, g->colors[0]});
    }
    return out;
  }
  // The code buffer from cell 0 to the cursor, as hexadecimal bytes ("." for an empty cell).
  static std::string Codes(const CTextBox* b) {
    std::string s;
    // After a box has filled up, the cursor equals cells, one past the buffer, hence the second
    // condition. A filled cell adds three characters to the string and an empty one two.
    for (int32_t c = 0; c < b->cursor && c < b->cells; ++c) {
      char h[4];
      const uint8_t v = b->codes[static_cast<size_t>(c)];
      if (v == 0)
        s += ". ";
      else {
        std::snprintf(h, sizeof h, "%02X ", v);
        s += h;
      }
    }
    return s;
  }
  static std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }
};

TEST_F(TextBoxTest, GridOfTheDescription) {
  CTextBox* b = Box();
  ASSERT_NE(b, nullptr);
  // Half of the pitch is one column: 640 / 26 = 24 double cells make 48 columns, and 120 / 30
  // makes 4 rows. Column 47 lies 47 * 13 = 611 to the right, and cell 48 is the first of row 1, at
  // 200 + 30.
  EXPECT_EQ(b->columns, 48);
  EXPECT_EQ(b->rows, 4);
  EXPECT_EQ(b->cells, 192);
  EXPECT_EQ(b->CellX(47), 100 + 611);
  EXPECT_EQ(b->CellY(48), 230);
  TEXTBOXDESC bad{};
  bad.width = bad.height = 20;
  bad.fontSize = 24;
  bad.pitchX = bad.pitchY = 10;
  EXPECT_EQ(TextBoxes_Register(bad, 0), -1) << "smaller than its font";
  // The font now fits the box, so the pitch of 0 is the one fault left. The next case repairs the
  // pitch and puts the box so far right that x plus width passes INT32_MAX.
  bad.fontSize = 10;
  bad.pitchX = 0;
  EXPECT_EQ(TextBoxes_Register(bad, 0), -1) << "a pitch of 0 makes no grid";
  bad.pitchX = 10;
  bad.x = INT32_MAX - 5;
  EXPECT_EQ(TextBoxes_Register(bad, 0), -1) << "a place no screen has";
  CTextBox::MoveBy(b, INT32_MAX, INT32_MIN);
  EXPECT_EQ(b->x, 1 << 24);
  EXPECT_EQ(b->y, -(1 << 24));
}

// One table for printing: where the cursor starts, what is printed, the result, the code
// buffer and every glyph with its cell, position and colour.
TEST_F(TextBoxTest, LayoutTable) {
  // Read by \F5 and \f5: the full-width form takes 2 cells for the sign and for each digit, 6 in
  // all, and the narrow form takes 3.
  VarBanks[0][5] = -42;
  struct Row {
    const char* what;
    // Column 46 is the last double cell of a row, at 100 + 46 * 13 = 698. An ordinary double-byte
    // character may not stand there and moves to cell 48, while 。 and the second … of a pair may.
    int32_t column, row;
    std::string text;
    // Counts printed units, not glyphs: a variable counts 1 however many digits it has, and a line
    // break, a colour escape or an escape out of range counts 0.
    int32_t result;
    std::string codes;  // from the start column on
    std::vector<TGLYPH> glyphs;
  } rows[] = {
      {"。 stays in the last double cell", 46, 0, S("。"), 1, "81 42 ", {{46, "。", 698, 200, 0xFFFFFF}}},
      {"あ moves to the next row", 46, 0, S("あ"), 1, ". . 82 A0 ", {{48, "あ", 100, 230, 0xFFFFFF}}},
      {"two … stay together", 44, 0, S("……"), 2, "81 63 81 63 ",
       {{44, "…", 672, 200, 0xFFFFFF}, {46, "…", 698, 200, 0xFFFFFF}}},
      {"… after another character wraps", 44, 0, S("あ…"), 2, "82 A0 . . 81 63 ",
       {{44, "あ", 672, 200, 0xFFFFFF}, {48, "…", 100, 230, 0xFFFFFF}}},
      {"a narrow ) stays, a narrow b wraps", 45, 0, "a)b", 3, "61 29 . 62 ",
       {{45, "a", 685, 200, 0xFFFFFF}, {46, ")", 698, 200, 0xFFFFFF}, {48, "b", 100, 230, 0xFFFFFF}}},
      {"a doubled backslash and n", 0, 0, "a\\\\nb", 4, "61 5C 6E 62 ",
       {{0, "a", 100, 200, 0xFFFFFF}, {1, "\\", 113, 200, 0xFFFFFF}, {2, "n", 126, 200, 0xFFFFFF},
        {3, "b", 139, 200, 0xFFFFFF}}},
      {"a backslash and n breaks the line", 0, 0, "a\\nb", 2, "61 " + std::string(47 * 2, '.').replace(0, 0, "") , {}},
      {"the colour escape", 0, 0, "\\C00FF00" + S("あ") + "\\cz" + S("い"), 3, "82 A0 7A 82 A2 ",
       {{0, "あ", 100, 200, 0x00FF00}, {2, "z", 126, 200, 0}, {3, "い", 139, 200, 0}}},
      {"a variable, full and half width", 0, 0, "\\F5\\f5", 2, "81 7C 82 53 82 51 2D 34 32 ",
       {{0, "－", 100, 200, 0xFFFFFF}, {2, "４", 126, 200, 0xFFFFFF}, {4, "２", 152, 200, 0xFFFFFF},
        {6, "-", 178, 200, 0xFFFFFF}, {7, "4", 191, 200, 0xFFFFFF}, {8, "2", 204, 200, 0xFFFFFF}}},
      {"an external glyph", 0, 0, "\\G3x", 2, "03 FF 78 ", {{0, "#FF03", 100, 200, 0xFFFFFF}, {2, "x", 126, 200, 0xFFFFFF}}},
      {"escapes out of range place nothing", 0, 0, "\\F2000\\G256\\F99999999999999999999\\S" "x", 1, "78 ",
       {{0, "x", 100, 200, 0xFFFFFF}}},
      {"a lone backslash at the end", 0, 0, "a\\", 2, "61 5C ", {{0, "a", 100, 200, 0xFFFFFF}, {1, "\\", 113, 200, 0xFFFFFF}}},
      {"a lead byte at the end", 0, 0, "a\x82", 2, "61 82 ", {{0, "a", 100, 200, 0xFFFFFF}, {1, "#0082", 113, 200, 0xFFFFFF}}},
  };
  // The row that breaks the line: a in cell 0, then the rest of row 0 empty, then b.
  rows[6].codes = "61 " + [] {
    std::string s;
    for (int i = 0; i < 47; ++i) s += ". ";
    return s;
  }() + "62 ";
  // Index 6 is the place of the line-break row in the table, so a row put in before it shifts the
  // index.
  rows[6].glyphs = {{0, "a", 100, 200, 0xFFFFFF}, {48, "b", 100, 230, 0xFFFFFF}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CTextBox* b = Box();
    CTextBox::SetCursor(b, r.column, r.row);
    const int32_t start = b->cursor;
    EXPECT_EQ(CTextBox::Print(b, r.text.c_str(), true), r.result);
    std::string codes = Codes(b);
    codes = codes.substr(static_cast<size_t>(start) * (codes.empty() ? 0 : 1) * 0 + 0);
    // Cells before the start column are empty in a fresh box.
    std::string skip;
    for (int i = 0; i < start; ++i) skip += ". ";
    EXPECT_EQ(codes.substr(0, skip.size()), skip);
    EXPECT_EQ(codes.substr(skip.size()), r.codes);
    EXPECT_EQ(Glyphs(b), r.glyphs);
    TextBoxes_UnregisterAll();
    GlyphSprites_FlushDeleted();
  }
}

TEST_F(TextBoxTest, AFullBoxReturnsZeroAndKeepsWhatFitted) {
  CTextBox* b = Box();
  std::string text;
  // 100 characters stand against 4 * 23 = 92 places. Print returns 0 once the text does not fit,
  // although 92 glyphs stay in the box, so the result cannot be used as a count here.
  for (int i = 0; i < 100; ++i) text += S("あ");
  EXPECT_EQ(CTextBox::Print(b, text.c_str(), true), 0);
  EXPECT_EQ(Glyphs(b).size(), 92u) << "23 a row: あ never stands in a row's last double cell";
  EXPECT_EQ(CTextBox::PutWide(b, 0xA082, b->colors), 0);
  EXPECT_EQ(CTextBox::PutNarrow(b, 'a', b->colors), 0);
}

TEST_F(TextBoxTest, Ruby) {
  struct Row {
    const char* what;
    bool rubyOn;
    std::string text;
    // Counts base characters and the text after the ruby, not the ruby itself: 漢字 and x make 3.
    // Malformed ruby gives 0 and leaves the box empty.
    int32_t result;
    std::vector<TGLYPH> base, ruby;
  } rows[] = {
      // step = 52 / 3 = 17; x from 100 + (24 - 12 - 26 + 17) / 2 = 101, y = 200 - 14.
      {"three over two", true, "\\{" + S("漢字|かんじ") + "}x", 3,
       {{0, "漢", 100, 200, 0xFFFFFF}, {2, "字", 126, 200, 0xFFFFFF}, {4, "x", 152, 200, 0xFFFFFF}},
       {{-1, "か", 101, 186, 0xFFFFFF}, {-1, "ん", 118, 186, 0xFFFFFF}, {-1, "じ", 135, 186, 0xFFFFFF}}},
      // step = 52 / 4 = 13 = pitch x * 2 / 4; x from 100 + (24 - 12 - 26 + 13) / 2 = 100.
      {"four over two", true, "\\{" + S("漢字|ふりがな") + "}", 2,
       {{0, "漢", 100, 200, 0xFFFFFF}, {2, "字", 126, 200, 0xFFFFFF}},
       {{-1, "ふ", 100, 186, 0xFFFFFF}, {-1, "り", 113, 186, 0xFFFFFF}, {-1, "が", 126, 186, 0xFFFFFF},
        {-1, "な", 139, 186, 0xFFFFFF}}},
      {"ruby off", false, "\\{" + S("漢字|かんじ") + "}x", 3,
       {{0, "漢", 100, 200, 0xFFFFFF}, {2, "字", 126, 200, 0xFFFFFF}, {4, "x", 152, 200, 0xFFFFFF}}, {}},
      {"an empty ruby part prints the base", true, "\\{" + S("漢|") + "}x", 2,
       {{0, "漢", 100, 200, 0xFFFFFF}, {2, "x", 126, 200, 0xFFFFFF}}, {}},
      {"an empty base prints nothing", true, "\\{|" + S("かな") + "}x", 1, {{0, "x", 100, 200, 0xFFFFFF}}, {}},
      {"no closing brace", true, "\\{" + S("漢|かん"), 0, {{0, "漢", 100, 200, 0xFFFFFF}}, {}},
      {"no bar", true, "\\{" + S("漢") + "}x", 0, {}, {}},
  };
  // The malformed ruby without a closing brace prints its base before it fails? No: it fails
  // while reading, before anything is printed.
  rows[5].base = {};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CTextBox* b = Box();
    // Box fills in rubySize and rubyOffset, yet ruby glyphs appear only after SetRubyFont has
    // switched them on.
    if (r.rubyOn) CTextBox::SetRubyFont(b, 12, 14);
    EXPECT_EQ(CTextBox::Print(b, r.text.c_str(), true), r.result);
    EXPECT_EQ(Glyphs(b), r.base);
    EXPECT_EQ(Ruby(b), r.ruby);
    TextBoxes_UnregisterAll();
    GlyphSprites_FlushDeleted();
  }
  // A base longer than its buffer is printed without ruby, and printing goes on.
  CTextBox* b = Box();
  CTextBox::SetRubyFont(b, 12, 14);
  std::string longBase;  // 211 bytes: colour escapes place nothing, the Q does
  // 70 escapes of 3 bytes plus the Q make 211 bytes with one visible character, so the base is too
  // long while the box is far from full. The result 2 below counts Q and z.
  for (int i = 0; i < 70; ++i) longBase += "\\C0";
  longBase += "Q";
  EXPECT_EQ(CTextBox::Print(b, ("\\{" + longBase + "|" + S("な") + "}z").c_str(), true), 2);
  EXPECT_TRUE(Ruby(b).empty());
  EXPECT_EQ(Glyphs(b).back().ch, "z");
}

TEST_F(TextBoxTest, NumbersCursorAndBackspace) {
  // The width includes the sign and is filled with zeros: -5 in 3 gives -05. A longer number keeps
  // its last digits, so 12345 in 3 gives 345. A width that leaves no digit, such as 0, or 1 for a
  // negative value, prints nothing and returns 0.
  struct Row {
    int32_t value, digits;
    bool full;
    int32_t result;
    std::string text;
  } rows[] = {
      {-5, 3, true, 3, "－０５"},   {-5, 3, false, 3, "-05"},      {7, 1, false, 1, "7"},
      {12345, 3, false, 3, "345"}, {42, 12, false, 12, "000000000042"}, {-5, 1, false, 0, ""},
      {5, 0, false, 0, ""},        {INT32_MIN, 11, false, 11, "-0147483648"},
  };
  for (const Row& r : rows) {
    CTextBox* b = Box();
    EXPECT_EQ(CTextBox::PrintNumberWidth(b, r.value, r.digits, r.full), r.result) << r.value << " " << r.digits;
    std::string sjis;
    for (const TGLYPH& g : Glyphs(b)) sjis += g.ch;
    EXPECT_EQ(sjis, r.text) << r.value << " " << r.digits;
    TextBoxes_UnregisterAll();
  }
  CTextBox* b = Box();
  EXPECT_EQ(CTextBox::PrintNumber(b, INT32_MIN, false), 1);
  EXPECT_EQ(b->cursor, 11);
  CTextBox::Clear(b);
  EXPECT_EQ(CTextBox::PrintNumber(b, 0, true), 1);
  EXPECT_EQ(b->cursor, 2);

  // Backspace after a double-byte character removes its glyph and leaves the cursor on its
  // first cell; after a narrow one, on its cell.
  CTextBox::Clear(b);
  CTextBox::Print(b, ("a" + S("漢")).c_str(), true);
  // The cursor stands at 3: cell 0 holds a, cells 1 and 2 hold 漢. Backspace must step back over
  // both bytes, since stopping at 2 would leave half a character.
  CTextBox::Backspace(b);
  EXPECT_EQ(b->cursor, 1);
  EXPECT_EQ(Glyphs(b), (std::vector<TGLYPH>{{0, "a", 100, 200, 0xFFFFFF}}));
  CTextBox::Backspace(b);
  EXPECT_EQ(b->cursor, 0);
  EXPECT_TRUE(Glyphs(b).empty());
  CTextBox::Backspace(b);
  EXPECT_EQ(b->cursor, 0);

  CTextBox::SetCursor(b, -5, -1);
  EXPECT_EQ(b->cursor, 0) << "a position before the grid counts as its start";
  // A column past the end is held at 48, not 47, so the cursor lands on cell 2 * 48 + 48 = 144,
  // the first of row 3.
  CTextBox::SetCursor(b, 100, 2);
  EXPECT_EQ(b->cursor, 48 + 96);
  CTextBox::SetCursor(b, 0, 3);
  // 192 equals cells, so it is a legal cursor value but no index into codes or glyphs.
  CTextBox::NewLine(b);
  EXPECT_EQ(b->cursor, 192) << "a new line on the last row goes to the end";
  EXPECT_EQ(CTextBox::GetCursor(nullptr), -1);
}

TEST_F(TextBoxTest, PlayerNameAndCodesOnly) {
  PlayerName_Set(false, "Def");
  // The name itself contains \Y at both ends. Expanding it again while printing would insert the
  // name into itself without end; instead the inner escapes place nothing and 4 characters come
  // out: <, 花, 子 and >.
  PlayerName_Set(true, ("\\Y" + S("花子") + "\\Y").c_str());
  CTextBox* b = Box();
  EXPECT_EQ(CTextBox::Print(b, "<\\Y>", true), 4) << "the name's own escapes are not expanded again";
  std::string text;
  for (const TGLYPH& g : Glyphs(b)) text += g.ch;
  EXPECT_EQ(text, "<花子>");

  std::string longName;
  for (int i = 0; i < 20; ++i) longName += S("名");
  PlayerName_Set(true, longName.c_str());
  EXPECT_EQ(std::strlen(PlayerName_Current()), 30u) << "cut on a whole character";

  CTextBox* codes = Box(2, kTextStyleCodesOnly);
  EXPECT_EQ(CTextBox::Print(codes, S("漢a").c_str(), true), 2);
  EXPECT_TRUE(Glyphs(codes).empty());
  EXPECT_EQ(Codes(codes), "8A BF 61 ");
  // With this style no sprites exist, so Backspace has to find the double-byte pair from the
  // codes: the cursor goes from 3 to 2 for the a, then from 2 to 0.
  CTextBox::Backspace(codes);
  CTextBox::Backspace(codes);
  EXPECT_EQ(codes->cursor, 0);
  EXPECT_EQ(codes->codes[0], 0);
}

TEST_F(TextBoxTest, RegistryAndAppearance) {
  CTextBox* a = Box(10);
  Box(11);
  CTextBox* c = Box(12);
  EXPECT_EQ(TextBoxes_Count(), 3);
  CTextBox* again = Box(11, 0, 0xFF0000);
  EXPECT_EQ(TextBoxes_Count(), 3);
  EXPECT_EQ(TextBoxes_At(1), again) << "replaced in its slot";
  // c moves from slot 2 to slot 1 but stays the same object, so pointers to the remaining boxes
  // hold while their index does not.
  TextBoxes_Unregister(again);
  EXPECT_EQ(TextBoxes_At(1), c) << "the gap closes";
  EXPECT_EQ(TextBoxes_Find(11), nullptr);
  TextBoxes_UnregisterAll();
  for (int i = 0; i < kTextBoxMax; ++i) ASSERT_NE(Box(100 + i), nullptr);
  TEXTBOXDESC d{};
  // Id 100 belongs to one of the boxes just made, so this would be a replacement; the full
  // registry counts for more than the matching id.
  d.id = 100;
  d.width = d.height = d.fontSize = d.pitchX = d.pitchY = 24;
  EXPECT_EQ(TextBoxes_Register(d, 0), -1) << "a 128th box fails even when it would replace one";
  TextBoxes_UnregisterAll();

  a = Box(1);
  CTextBox::Print(a, S("あい").c_str(), true);
  CTextBox::MoveTo(a, 110, 190);
  EXPECT_EQ(Glyphs(a)[1].x, 136);
  EXPECT_EQ(Glyphs(a)[1].y, 190);
  CTextBox::Show(a, 0);
  EXPECT_EQ(a->glyphs[0]->state, kGlyphSpriteVisible & ~kGlyphHiddenBox);
  CTextBox::Print(a, S("う").c_str(), true);
  EXPECT_EQ(a->glyphs[4]->state, kGlyphSpriteVisible & ~kGlyphHiddenBox) << "printed into a hidden box";
  CTextBox::Show(a, 1);
  EXPECT_EQ(a->glyphs[4]->state, kGlyphSpriteVisible);
  // The box keeps the unclamped sum while the sprites get it held to 0 to 255: 255 - 300 = -45
  // shows as 0, and adding 145 gives 100, which is 0x64 in the four corners. Clamping the stored
  // value would give 145 instead.
  CTextBox::AddAlpha(a, -300);
  EXPECT_EQ(CTextBox::GetAlpha(a), -45);
  EXPECT_EQ(a->glyphs[0]->alpha, 0u);
  CTextBox::AddAlpha(a, 145);
  EXPECT_EQ(a->glyphs[2]->alpha, 0x64646464u);
  CTextBox::SetAlpha(a, 255);
  EXPECT_EQ(a->glyphs[2]->alpha, 0xFFFFFFFFu);
}

TEST_F(TextBoxTest, Alignment) {
  // Alignment moves the sprites and not the cells, so the cell numbers stay 0, 2 and 48. The
  // expected x are 100 + 295 = 395, one pitch of 26 more for い, and 100 + 308 = 408; the y are 200
  // + 27 = 227 and 30 below that.
  CTextBox* b = Box(1, kTextStyleCentreRows | kTextStyleCentreBlock);
  CTextBox::Print(b, (S("あい") + "\\n" + S("う")).c_str(), true);
  // Row 0: span 2 cells, width 13 * 2 + 24 = 50, shift (640 - 50) / 2 = 295; row 1: 24 wide,
  // shift 308. Two of four rows used: k = 2, down by (6 * 1 + 24 * 2) / 2 = 27.
  EXPECT_EQ(Glyphs(b), (std::vector<TGLYPH>{{0, "あ", 395, 227, 0xFFFFFF},
                                            {2, "い", 421, 227, 0xFFFFFF},
                                            {48, "う", 408, 257, 0xFFFFFF}}));
}

}  // namespace
