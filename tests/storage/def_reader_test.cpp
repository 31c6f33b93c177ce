/*
 * Pins down the reader of the text definition files, from single tokens up to whole records. The
 * token tests cover numbers, symbols, strings and steps from line to line; the table tests hold
 * each constant to its place and value. The record tests feed texts to the graphic, music and game
 * readers and inspect the fields, and for graphics also the stored byte image. The last groups
 * cover splitting a text into named sections and the Shift-JIS helpers. Where a test is a table, a
 * new case is one more row.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "storage/def_reader.h"

namespace {

TEST(DefTokens, IntegersAndSymbols) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;  // nullopt: the parse fails
  };
  // A leading b starts a binary number only when a binary digit follows: b102 fails at its 2,
  // while b_add is looked up as a symbol. A hex number may end at a comma, a binary one may not.
  const Case cases[] = {
      {"12", 12},
      {"  0x1F,", 0x1F},
      {"0XfF", 0xFF},
      {"0x", 0},                       // hex prefix without digits is 0
      {"4294967297", 1},               // modulo 2^32
      {"-5", -5},
      {"- 0x10", -16},
      {"b11111111", 255},
      {"b11111111,", std::nullopt},    // a binary number must end at a blank or the end
      {"b102", std::nullopt},
      {"p_add", 0x13010005},
      {"P_ADD", 0x13010005},           // symbols ignore the case of the text
      {"0x13010005", 0x13010005},
      {"button", 29},
      {"button2", 31},                 // a longer name is not shadowed by its prefix
      {"buttonx", std::nullopt},
      {"b_add,1", 5},                  // not binary: a symbol, ended by the comma
      {"charactor", 4},
      {"normal=", 5},
      {"v_alphainvert", 0x20000404},
      {"eraseborder", 4},
      {"xyz", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // An odd starting value, so a success that writes nothing is caught.
    int32_t v = 0x5A5A5A5A;
    bool ok = Def_ParseIntOrSymbol(c.text, &v);
    EXPECT_EQ(ok, c.value.has_value()) << c.text;
    if (ok && c.value) {
      EXPECT_EQ(v, *c.value) << c.text;
    }
  }

  int32_t s;
  // The signed reader wants at least one digit; the unsigned one below takes none as 0.
  EXPECT_FALSE(Def_ParseSignedInt("-", &s));
  EXPECT_FALSE(Def_ParseSignedInt("abc", &s));
  uint32_t u = 7;
  EXPECT_TRUE(Def_ParseUnsignedInt("abc", &u));  // no digits: 0 and success
  EXPECT_EQ(u, 0u);
  EXPECT_FALSE(Def_ParseIntOrSymbol(nullptr, &s));
}

TEST(DefTokens, FloatsRoundAtEveryStep) {
  struct Case {
    const char* text;
    uint32_t bits;
  };
  // Expected values are bit patterns, since 1.9 comes out one unit in the last place off and a
  // tolerant comparison would hide that. The last row turns a symbol into a float: 0x13010005
  // needs 29 bits and a float holds 24, so it becomes 0x13010000.
  const Case cases[] = {
      {"-12.5", std::bit_cast<uint32_t>(-12.5f)},
      {".5", std::bit_cast<uint32_t>(0.5f)},
      {"1e3", std::bit_cast<uint32_t>(1.0f)},  // no exponent
      {"0x10", std::bit_cast<uint32_t>(16.0f)},
      {"1.9", 0x3FF33334u},  // nearest float to 1.9 is 0x3FF33333; stepwise rounding gives ...34
      {"- 2", std::bit_cast<uint32_t>(-2.0f)},
      {"true", std::bit_cast<uint32_t>(1.0f)},
      {"p_add", std::bit_cast<uint32_t>(static_cast<float>(0x13010005u))},
  };
  for (const Case& c : cases) {
    float f = 0;
    ASSERT_TRUE(Def_ParseFloatOrSymbol(c.text, &f)) << c.text;
    EXPECT_EQ(std::bit_cast<uint32_t>(f), c.bits) << c.text;
  }
  float f;
  EXPECT_FALSE(Def_ParseFloatOrSymbol("nothing", &f));
  EXPECT_TRUE(Def_ParseFloat("junk", &f));  // the plain reader never fails
  EXPECT_EQ(f, 0.0f);
}

TEST(DefTokens, StringsAndLines) {
  char buf[8];
  const char* end = nullptr;
  // Quotes keep the inner blank, and end is left just behind the closing quote, ready for the next
  // value.
  EXPECT_TRUE(Def_ParseString(buf, sizeof buf, "  \"a b\" c", &end));
  EXPECT_STREQ(buf, "a b");
  EXPECT_STREQ(end, " c");
  EXPECT_TRUE(Def_ParseString(buf, sizeof buf, "a,b"));
  EXPECT_STREQ(buf, "a");
  EXPECT_FALSE(Def_ParseString(buf, sizeof buf, "\"open ended"));
  // Cutting is no failure: seven characters and the terminator fill the eight bytes.
  EXPECT_TRUE(Def_ParseString(buf, sizeof buf, "0123456789"));
  EXPECT_STREQ(buf, "0123456");  // cut to the buffer
  EXPECT_FALSE(Def_ParseString(nullptr, 4, "x"));

  // Offsets used below: the equals sign is at 4, the digit at 6, the first CR at 7 and the n of
  // "next" at 11.
  const char* text = "key = 1\r\n\r\nnext\tline";
  EXPECT_EQ(Def_FindEquals(text), text + 4);
  EXPECT_EQ(Def_FindEquals(text + 9), nullptr);
  EXPECT_EQ(Def_EndOfLine(text), text + 7);
  EXPECT_EQ(Def_NextLine(text), text + 11);  // the whole run of CR and LF
  EXPECT_EQ(Def_NextLine(text + 11), nullptr);
  EXPECT_EQ(Def_FindCharInLine(text, '1'), text + 6);
  EXPECT_EQ(Def_FindCharInLine(text, 'n'), text + 7);  // not on this line: the line end
  // Wrapping one side in std::string compares the characters; two char pointers would be compared
  // by address.
  EXPECT_EQ(Def_SkipBlanks("\t\r\n x"), std::string("x"));
  EXPECT_EQ(*Def_SkipBlanks("\v"), '\v');  // vertical tab is no blank
  EXPECT_EQ(Def_SkipBlanks(nullptr), nullptr);

  EXPECT_EQ(Def_KeywordIndex("label"), 1);
  EXPECT_EQ(Def_KeywordIndex("srclist"), 40);
  EXPECT_EQ(Def_KeywordIndex("module"), 53);
  EXPECT_EQ(Def_KeywordIndex("Label"), 0);  // keywords are exact
  EXPECT_EQ(DefConstantTable[kDefConstantCount - 1].value, 4);
  for (int i = 0; i < kDefKeywordCount; ++i) ASSERT_NE(DefKeywordTable[i], nullptr) << i;
  for (const DEFCONSTANT& c : DefConstantTable) {
    ASSERT_NE(c.name, nullptr);
    int32_t v;
    EXPECT_TRUE(Def_ParseIntOrSymbol(c.name, &v)) << c.name;  // every name reaches some entry
  }
}

// Every constant in its place with its value: data files name draw modes and layers by these
// words, so a changed value silently changes what a picture does.
TEST(DefTables, TheConstantTableInOrderWithItsValues) {
  struct PAIR {
    const char* name;
    int32_t value;
  };
  // A second copy of the table, to be changed together with it. Related modes share their low
  // byte: l_add is 5, p_add 0x13010005, v_add 0x20000005 and v_alphaadd 0x20000105. Both character
  // and the spelling charactor give 4, and b_none and b_normal both give 0, so a value cannot be
  // turned back into one name.
  const PAIR want[] = {
      {"background", 1}, {"bgfilter", 2}, {"bgcolor", 3}, {"character", 4}, {"charactor", 4},
      {"normal", 5}, {"filter", 6}, {"color", 7}, {"forward", 8}, {"forwardfilter", 9},
      {"forwardcolor", 10}, {"backface", 17}, {"face", 18}, {"forwardface", 19},
      {"backwindow", 11}, {"backncwindow", 12}, {"window", 13}, {"ncwindow", 14}, {"button", 29},
      {"button2", 31}, {"clickmark", 28}, {"selectwindow", 32}, {"allfilter", 33},
      {"allcolor", 34}, {"otback", 35}, {"otnormal", 36}, {"otforward", 37}, {"otbutton", 38},
      {"otwindow", 39}, {"l_none", 0}, {"l_multi", 1}, {"l_screen", 2}, {"l_dodge", 3},
      {"l_invert", 4}, {"l_add", 5}, {"l_sub", 6}, {"l_trueadd", 7},
      {"l_alphamulti", static_cast<int32_t>(0x201u)},
      {"l_alphascreen", static_cast<int32_t>(0x102u)},
      {"l_alphadodge", static_cast<int32_t>(0x303u)}, {"l_alphaadd", static_cast<int32_t>(0x105u)},
      {"l_alphasub", static_cast<int32_t>(0x206u)},
      {"l_alphatrueadd", static_cast<int32_t>(0x107u)}, {"l_rgbadd", static_cast<int32_t>(0x700u)},
      {"p_none", static_cast<int32_t>(0x13010000u)},
      {"p_multi", static_cast<int32_t>(0x13010001u)},
      {"p_screen", static_cast<int32_t>(0x13010002u)},
      {"p_dodge", static_cast<int32_t>(0x13010003u)},
      {"p_invert", static_cast<int32_t>(0x13010004u)},
      {"p_add", static_cast<int32_t>(0x13010005u)}, {"p_sub", static_cast<int32_t>(0x13010006u)},
      {"p_trueadd", static_cast<int32_t>(0x13010007u)},
      {"v_none", static_cast<int32_t>(0x20000000u)},
      {"v_multi", static_cast<int32_t>(0x20000001u)},
      {"v_screen", static_cast<int32_t>(0x20000002u)},
      {"v_dodge", static_cast<int32_t>(0x20000003u)},
      {"v_invert", static_cast<int32_t>(0x20000004u)},
      {"v_add", static_cast<int32_t>(0x20000005u)}, {"v_sub", static_cast<int32_t>(0x20000006u)},
      {"v_trueadd", static_cast<int32_t>(0x20000007u)},
      {"v_alphamulti", static_cast<int32_t>(0x20000201u)},
      {"v_alphascreen", static_cast<int32_t>(0x20000102u)},
      {"v_alphadodge", static_cast<int32_t>(0x20000303u)},
      {"v_alphainvert", static_cast<int32_t>(0x20000404u)},
      {"v_alphaadd", static_cast<int32_t>(0x20000105u)},
      {"v_alphasub", static_cast<int32_t>(0x20000206u)},
      {"v_alphatrueadd", static_cast<int32_t>(0x20000107u)}, {"b_none", 0}, {"b_normal", 0},
      {"b_multi", 1}, {"b_screen", 2}, {"b_dodge", 3}, {"b_invert", 4}, {"b_add", 5}, {"b_sub", 6},
      {"b_trueadd", 7}, {"b_back", 8}, {"b_write", 9}, {"ba_write", 10}, {"ba_multi", 11},
      {"c_normal", 0}, {"c_mono", 1}, {"c_sepia", 2}, {"invert", 1}, {"true", 1}, {"false", 0},
      {"xchain", 1}, {"ychain", 2}, {"xychain", 3}, {"point", static_cast<int32_t>(0x3000000u)},
      {"liner", 0}, {"eraseborder", 4},
  };
  // Must hold before the loop, which indexes both tables with the same i.
  ASSERT_EQ(std::size(want), static_cast<size_t>(kDefConstantCount));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(DefConstantTable[i].name, want[i].name);
    EXPECT_EQ(DefConstantTable[i].value, want[i].value);
  }
}

// ---- graphic definitions -----------------------------------------------------------------

struct GraphicCase {
  const char* text;
  bool ok;
  // Runs on the record even when the result was wrong; null in rows where only the result counts.
  void (*check)(const GRAPHICDEF&);
};

TEST(GraphicDef, OneLineTexts) {
  // Repeated type lines add up, 1 and 0x100 making 0x101, while layer overwrites the draw mode and
  // samplingmode adds to it, so the order of those two matters. An unknown, commented or
  // differently cased key is skipped and is no error, whereas xpos without an equals sign or
  // without a value fails the whole text. The given field has a bit for some keys only, and a pair
  // or triple must be complete to set it.
  const GraphicCase cases[] = {
      {"layer = p_add", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.drawMode, 0x13010005u); }},
      {"layer = P_ADD", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.drawMode, 0x13010005u); }},
      {"layer = 0x13010005", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.drawMode, 0x13010005u); }},
      {"alpha = b11111111", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.alpha, 255);
         EXPECT_EQ(d.given, GDEF_ALPHA);
       }},
      {"alpha = b11111111,", false, nullptr},
      {"xpos = -12.5", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.xpos, -12.5f);
         EXPECT_EQ(d.given, GDEF_XPOS);
       }},
      {"xpos = .5", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.xpos, 0.5f); }},
      {"xpos = 1e3", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.xpos, 1.0f); }},
      {"xpos 5", false, nullptr},
      {"xpos =", false, nullptr},
      {"comb = 1", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.given, 0u); }},
      {"// xpos = 1", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.given, 0u); }},
      {"Xpos = 1", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.given, 0u); }},
      {"scale = 2", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.scale, 2.0f);
         // scaleY has its own bit, so one value leaves it unset and a reader can tell that it was
         // not given.
         EXPECT_EQ(d.given, GDEF_SCALE);
       }},
      {"scale = 2, 3", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.scaleY, 3.0f);
         EXPECT_EQ(d.given, GDEF_SCALE | GDEF_SCALEY);
       }},
      {"scale = 2,", false, nullptr},
      {"zoomcenter = 4", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.zoomCenter[0], 4.0f);
         // The single value is stored, but the bit needs both, so test the bit before using the
         // pair.
         EXPECT_EQ(d.given, 0u);
       }},
      {"zoomcenter = 4, 5", true, [](const GRAPHICDEF& d) { EXPECT_EQ(d.given, GDEF_ZOOMCENTER); }},
      {"raster = 1.5, 2", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.rasterB, 2.0f);
         EXPECT_EQ(d.given, 0u);
       }},
      {"raster = 1.5, 2, 7", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.rasterC, 7);
         EXPECT_EQ(d.given, GDEF_RASTER);
       }},
      {"raster = ", false, nullptr},
      {"src = \"my file.epa\"", true, [](const GRAPHICDEF& d) { EXPECT_STREQ(d.src, "my file.epa"); }},
      {"src = a,b", true, [](const GRAPHICDEF& d) { EXPECT_STREQ(d.src, "a"); }},
      {"src = \"unclosed", true, [](const GRAPHICDEF& d) { EXPECT_STREQ(d.src, "unclosed"); }},
      {"src = 0123456789012345678901234567890123456789", true,
       [](const GRAPHICDEF& d) { EXPECT_EQ(std::strlen(d.src), 31u); }},
      {"srclist = list.txt", true,
       [](const GRAPHICDEF& d) {
         // srclist shares the src field with the src key, and srcList tells the two apart.
         EXPECT_STREQ(d.src, "list.txt");
         EXPECT_EQ(d.srcList, 1u);
       }},
      // Shift-JIS trail bytes 0x5B, 0x5C and 0x5D are kept as they are.
      {"src = \x83\x5C\x83\x5B\x83\x5D.epa", true,
       [](const GRAPHICDEF& d) { EXPECT_STREQ(d.src, "\x83\x5C\x83\x5B\x83\x5D.epa"); }},
      {"type = background\ntype = 0x100", true,
       [](const GRAPHICDEF& d) { EXPECT_EQ(d.objectLayer, 0x101u); }},
      {"samplingmode = point\nlayer = l_add", true,
       [](const GRAPHICDEF& d) { EXPECT_EQ(d.drawMode, 5u); }},  // layer replaces
      {"layer = l_add\nsamplingmode = point", true,
       [](const GRAPHICDEF& d) { EXPECT_EQ(d.drawMode, 0x3000005u); }},
      {"filepos = 1, 2, 3, 4", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.filePos[3], 4);
         EXPECT_EQ(d.given, GDEF_FILEPOS);
       }},
      {"clip = 1, 2, 3", false, nullptr},
      {"anime = walk, 1,2,3,4,5,6,7,8,9,10,11,12", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.animeCount, 1u);
         EXPECT_EQ(d.anime[0].used, 1);
         EXPECT_STREQ(d.anime[0].name, "walk");
         // Twelve values were given; the record keeps ten and ignores the rest without failing.
         EXPECT_EQ(d.anime[0].valueCount, 10u);
         EXPECT_EQ(d.anime[0].values[9], 10);
       }},
      {"anime = idle", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.animeCount, 1u);
         EXPECT_EQ(d.anime[0].valueCount, 0u);
       }},
      {"anime = a, 1\ncolor = 2", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.anime[0].valueCount, 1u);
         EXPECT_EQ(d.colorFilter, 2u);
       }},
      {"anime = a, 1,\ncolor = 2", true,  // a trailing comma does not reach the next line
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.anime[0].valueCount, 1u);
         EXPECT_EQ(d.colorFilter, 2u);
       }},
      {"blend = over, b_add, 1, 2, 3, 4, 5, 6, 7, 8", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.blendCount, 1u);
         // Unlike anime, blend leaves the used mark at 0, so blendCount is what tells that the
         // record is filled.
         EXPECT_EQ(d.blend[0].used, 0);
         // Nine values follow the name and seven are kept, the first being b_add, which reads as
         // 5.
         EXPECT_EQ(d.blend[0].valueCount, 7u);
         EXPECT_EQ(d.blend[0].values[0], 5);
       }},
      {"vertex = 1,2,3, 4,5,6, 7,8,9, 10,11,12", true,
       [](const GRAPHICDEF& d) {
         // The text gives four points as x, y, z; the record keeps the four x, y pairs first and
         // then the four z values: 1,2 4,5 7,8 10,11 and 3 6 9 12.
         const int32_t want[12] = {1, 2, 4, 5, 7, 8, 10, 11, 3, 6, 9, 12};
         EXPECT_EQ(d.shapeKind, 2u);
         EXPECT_EQ(d.shapeCount, 1u);
         for (int i = 0; i < 12; ++i) EXPECT_EQ(d.shape[i], want[i]) << i;
       }},
      {"vertex = 1,2,3,4,5,6,7,8,9,10,11", false, nullptr},
      {"polygonmask = 9, 1,2, 3,4, 5", true,
       [](const GRAPHICDEF& d) {
         EXPECT_EQ(d.shapeKind, 1u);
         EXPECT_EQ(d.maskLead, 9);
         // After the lead 9 come five numbers: two pairs, and a last 5 without a partner that is
         // dropped.
         EXPECT_EQ(d.shapeCount, 2u);
         EXPECT_EQ(d.shape[3], 4);
       }},
      {"polygonmask = oops", false, nullptr},
  };
  for (const GraphicCase& c : cases) {
    GRAPHICDEF d;
    std::memset(&d, 0xCC, sizeof d);  // the reader clears the record first
    EXPECT_EQ(Def_ReadGraphicDef(c.text, &d), c.ok) << c.text;
    if (c.check) {
      SCOPED_TRACE(c.text);
      c.check(d);
    }
  }
}

TEST(GraphicDef, SurplusPartsAndRecordsAreIgnored) {
  std::string text;
  for (int i = 0; i < 11; ++i) text += "anime = a" + std::to_string(i) + ", " + std::to_string(i) + "\n";
  for (int i = 0; i < 44; ++i) text += "vertex = 1,2,3,4,5,6,7,8,9,10,11," + std::to_string(i) + "\n";
  text += "polygonmask = 1";
  for (int i = 0; i < 300; ++i) text += ", " + std::to_string(i);
  text += "\n";
  GRAPHICDEF d;
  ASSERT_TRUE(Def_ReadGraphicDef(text.c_str(), &d));
  EXPECT_EQ(d.animeCount, 10u);
  EXPECT_STREQ(d.anime[9].name, "a9");
  EXPECT_EQ(d.shapeKind, 1u);           // the mask came last
  EXPECT_EQ(d.shapeCount, 150u);        // 300 values after the lead: 150 pairs
  EXPECT_EQ(d.shape[299], 299);

  // Read on its own, since in the text above the mask replaced the vertices.
  GRAPHICDEF v;
  std::string vertices;
  for (int i = 0; i < 44; ++i) vertices += "vertex = 1,2,3,4,5,6,7,8,9,10,11," + std::to_string(i) + "\n";
  ASSERT_TRUE(Def_ReadGraphicDef(vertices.c_str(), &v));
  // 42 records of 12 values are 504. The byte offsets below, 3564 for the first shape value and
  // 5612 for xsize, leave room for 512 at most, and a 43rd record would need 516.
  EXPECT_EQ(v.shapeCount, 42u);
  EXPECT_EQ(v.shape[12 * 41 + 11], 41);
}

// Expected stored bytes, built field by field at the documented offsets.
struct Image {
  // Starts as zeros, so each byte a test does not set is expected to be zero in the output too.
  std::vector<uint8_t> b = std::vector<uint8_t>(kGraphicDefBytes, 0);
  void U32(size_t at, uint32_t v) { Storage_PutLe32(&b[at], v); }
  void F32(size_t at, float v) { Storage_PutLeF32(&b[at], v); }
  void Str(size_t at, const char* s) { std::memcpy(&b[at], s, std::strlen(s)); }
};

std::vector<uint8_t> Stored(const GRAPHICDEF& d) {
  std::vector<uint8_t> out(kGraphicDefBytes);
  GraphicDef_ToBytes(d, out.data());
  return out;
}

TEST(GraphicDef, ByteExactCharacterSprite) {
  // CR LF line ends, a comment line and a label key are mixed in and must leave no trace in the
  // bytes.
  const char* text =
      "// standing picture\r\n"
      "type = character\r\n"
      "layer = l_alphamulti\r\n"
      "samplingmode = point\r\n"
      "src = \"chara a.epa\"\r\n"
      "name = \x83\x5C\x83\x5D\r\n"
      "xpos = 640\r\n"
      "ypos = -12.5\r\n"
      "xcenter = 0.5\r\n"
      "scale = 1.9, 2\r\n"
      "rotate = 45\r\n"
      "alpha = 200\r\n"
      "show = true\r\n"
      "anime = blink, 1, 2\r\n"
      "child = shadow, 3\r\n"
      "clip = 0, 0, 1280, 720\r\n"
      "label = ignored\r\n";
  GRAPHICDEF d;
  ASSERT_TRUE(Def_ReadGraphicDef(text, &d));

  Image e;
  e.U32(0, 4);
  // l_alphamulti is 0x201 and point adds 0x3000000; the text names the layer first, as it would
  // otherwise wipe the sampling bits.
  e.U32(4, 0x3000201);
  // rotate, src, name, anime and child were given too but set no bit; a reader sees them only
  // through their own values.
  e.U32(20, GDEF_XPOS | GDEF_YPOS | GDEF_XCENTER | GDEF_SCALE | GDEF_SCALEY | GDEF_ALPHA |
                GDEF_SHOW | GDEF_CLIP);
  e.Str(100, "chara a.epa");
  // A part record takes 112 bytes: the used mark at 0, the name at 33, the value count at 68 and
  // ten values from 72. Ten records reach from 164 to 1284, where the child records begin.
  e.b[164] = 1;
  e.Str(164 + 33, "blink");
  e.U32(164 + 68, 2);
  e.U32(164 + 72, 1);
  e.U32(164 + 76, 2);
  e.b[1284] = 1;
  e.Str(1284 + 33, "shadow");
  e.U32(1284 + 68, 1);
  e.U32(1284 + 72, 3);
  e.Str(3524, "\x83\x5C\x83\x5D");
  e.F32(5620, 640.0f);
  e.F32(5624, -12.5f);
  e.F32(5628, 0.5f);
  e.U32(5636, 0x3FF33334u);  // 1.9 rounded step by step
  e.F32(5640, 2.0f);
  e.F32(5652, 45.0f);
  e.U32(5656, 200);
  e.U32(5660, 1);
  e.U32(5664, 1);
  e.U32(5672, 1);
  e.U32(5728, 1280);
  e.U32(5732, 720);
  EXPECT_EQ(Stored(d), e.b);

  GRAPHICDEF back;
  // back is not cleared beforehand, so a field that the conversion skipped could show when the
  // record is written out again.
  GraphicDef_FromBytes(e.b.data(), &back);
  EXPECT_EQ(Stored(back), e.b);
}

TEST(GraphicDef, ByteExactPolygonAndBlend) {
  const char* text =
      "type = forwardcolor\n"
      "layer = p_multi\n"
      "rgbcolor = 0xFF8000\n"
      "fillcolor = 0x80000000\n"
      "xsize = 1280\n"
      "ysize = 720\n"
      "thumb = thumb01.epa\n"
      "polygonmask = -1, 10, 20, 30, 40\n"
      "blend = light.epa, b_screen, 8, 16\n"
      "chain = xychain\n"
      "mapmode = 2\n"
      "funcpass = 3\n"
      "raster = 0.25, 4, 9\n"
      "zoomcenter = 640, 360\n"
      "filepos = 1, -2, 3, -4\n"
      "loop = -1\n";
  GRAPHICDEF d;
  ASSERT_TRUE(Def_ReadGraphicDef(text, &d));

  Image e;
  e.U32(0, 10);
  e.U32(4, 0x13010001);
  e.U32(8, 3);
  e.U32(16, 2);
  e.U32(20, GDEF_RGBCOLOR | GDEF_CHAIN | GDEF_MAPMODE | GDEF_FUNCPASS | GDEF_RASTER |
                GDEF_ZOOMCENTER | GDEF_FILEPOS);
  e.Str(132, "thumb01.epa");
  e.Str(2404 + 33, "light.epa");
  // Three values: b_screen, stored as 2, then 8 and 16. The used mark at 2404 is not set, as blend
  // leaves it 0.
  e.U32(2404 + 68, 3);
  e.U32(2404 + 72, 2);
  e.U32(2404 + 76, 8);
  e.U32(2404 + 80, 16);
  // Shape kind 1 is a mask; its lead -1 is stored as 0xFFFFFFFF, followed by the pairs 10, 20 and
  // 30, 40.
  e.U32(3556, 1);
  e.U32(3560, 0xFFFFFFFFu);
  e.U32(3564, 10);
  e.U32(3568, 20);
  e.U32(3572, 30);
  e.U32(3576, 40);
  e.U32(5612, 1280);
  e.U32(5616, 720);
  e.U32(5668, 1);
  e.U32(5676, 0xFFFFFFFFu);
  e.U32(5680, 2);
  e.U32(5684, 0xFF8000);
  e.U32(5688, 3);
  e.F32(5692, 0.25f);
  // The second raster value is a float and the third an integer, although the text writes both as
  // whole numbers.
  e.F32(5696, 4.0f);
  e.U32(5700, 9);
  e.U32(5704, 1);
  e.U32(5708, 0xFFFFFFFEu);
  e.U32(5712, 3);
  e.U32(5716, 0xFFFFFFFCu);
  e.F32(5736, 640.0f);
  e.F32(5740, 360.0f);
  // The top bit has to survive: 0x80000000 does not fit a signed 32-bit number as a positive
  // value.
  e.U32(5744, 0x80000000u);
  EXPECT_EQ(Stored(d), e.b);
}

// ---- music entries and the game record ------------------------------------------------------

TEST(BgmDef, ReadsASectionBody) {
  BGMDEF d;
  ASSERT_EQ(Def_ReadBgmDef("\nsrc = title.wav\nlcount = -1\nstart = 44\nloop = 0x100\n"
                           "end = 9000\nis_ogg = 5\nogg_intro_src = in.ogg\n"
                           "ogg_loop_src = \"lo op.ogg\"\nogg_outro_src = out.ogg\nxpos = 3\n",
                           &d),
            1);
  EXPECT_STREQ(d.src, "title.wav");
  EXPECT_EQ(d.loopCount, -1);
  EXPECT_EQ(d.start, 44);
  EXPECT_EQ(d.loopPoint, 0x100);
  EXPECT_EQ(d.end, 9000);
  // is_ogg = 5 is stored as 1: the field is a plain yes or no.
  EXPECT_EQ(d.isOgg, 1);
  EXPECT_STREQ(d.oggIntroSrc, "in.ogg");
  EXPECT_STREQ(d.oggLoopSrc, "lo op.ogg");
  EXPECT_STREQ(d.oggOutroSrc, "out.ogg");

  EXPECT_EQ(Def_ReadBgmDef("start 5", &d), 0);
  EXPECT_EQ(Def_ReadBgmDef("start = soon", &d), 0);
  // An unclosed quote fails here, while src in a graphic definition accepts one.
  EXPECT_EQ(Def_ReadBgmDef("src = \"open", &d), 0);
  EXPECT_EQ(Def_ReadBgmDef("xpos 5", &d), 1);  // not a music keyword: skipped
}

TEST(GameInfo, TitleIconAndModules) {
  GAMEINFO g;
  // gametitle and title fill the same field. The lines with module 40 and with module 3, which has
  // no file name, do not fail the record.
  ASSERT_EQ(Def_ReadGameInfo("gametitle = First\ntitle = \"\x83\x5C Second\"\nicon = game.ico\n"
                             "module = 2, fx.so\nmodule = 40, far.so\nmodule = 3\n"
                             "module = 4,\nsrc = x\n",
                             &g),
            1);
  EXPECT_STREQ(g.title, "\x83\x5C Second");  // the later line wins
  EXPECT_STREQ(g.icon, "game.ico");
  EXPECT_STREQ(g.modules[2], "fx.so");
  // g is not initialised here, so an empty name means that the reader cleared the slot itself.
  EXPECT_STREQ(g.modules[3], "");
  EXPECT_STREQ(g.modules[4], "");

  EXPECT_EQ(Def_ReadGameInfo("module = two, fx.so", &g), 0);
  EXPECT_EQ(Def_ReadGameInfo("title = \"open", &g), 0);
  EXPECT_EQ(Def_ReadGameInfo("title", &g), 0);
}

// ---- sections ---------------------------------------------------------------------------------

TEST(DefSections, FindSectionIgnoresCaseAndShiftJisTrailBytes) {
  // 0x815B (long vowel mark) carries a "[" trail byte, 0x835D a "]" one.
  const char* text =
      "; [music] in a comment is no section\n"
      "[Other]\nsrc = o.ogg\n"
      "[Music]\r\nsrc = \x83\x5C\x81\x5B.ogg // note\r\n"
      "[\x83\x5D]\nsrc = z.ogg\n"
      "[\x81\x5B\x81\x5D]\nsrc = w.ogg\n";
  char body[64];
  ASSERT_TRUE(Def_FindSection(text, "music", body, sizeof body));
  // The body runs from just after the closing bracket up to the next section, with line ends and
  // comments kept. The 0x5B inside 0x815B must not be taken for that next section.
  EXPECT_STREQ(body, "\r\nsrc = \x83\x5C\x81\x5B.ogg // note\r\n");
  // A bytewise search for the closing bracket would stop inside this name's only character and
  // leave a lone 0x83.
  ASSERT_TRUE(Def_FindSection(text, "\x83\x5D", body, sizeof body));
  EXPECT_STREQ(body, "\nsrc = z.ogg\n");
  ASSERT_TRUE(Def_FindSection(text, "\x81\x5B\x81\x5D", body, sizeof body));
  EXPECT_STREQ(body, "\nsrc = w.ogg\n");
  EXPECT_FALSE(Def_FindSection(text, "missing", body, sizeof body));

  char small[6];
  ASSERT_TRUE(Def_FindSection(text, "other", small, sizeof small));
  // Five characters and the terminator fill the six bytes; a cut body still counts as found.
  EXPECT_STREQ(small, "\nsrc ");

  // A comment running to the end of the text ends the search.
  EXPECT_FALSE(Def_FindSection("// [a]", "a", body, sizeof body));
}

TEST(DefSections, NextSectionWalksAndStripsComments) {
  const char* text =
      "header line\n"
      "[one]\nkey = 1 ; trailing\n// whole line\nkey2 = \x81\x5B\n"
      "[two]key = 2";
  char name[kDefSectionNameSize];
  char body[kDefSectionBodySize];
  // Text before the first section is passed over. The result is where the next call has to start.
  const char* p = Def_NextSection(text, name, body);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "one");
  // Unlike Def_FindSection, this strips comments but keeps their line ends, and the blank before
  // the semicolon stays.
  EXPECT_STREQ(body, "\nkey = 1 \n\nkey2 = \x81\x5B\n");
  p = Def_NextSection(p, name, body);
  // Not null although the text is used up: the section just read is valid, and only the following
  // call gives null.
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "two");
  EXPECT_STREQ(body, "key = 2");
  EXPECT_EQ(Def_NextSection(p, name, body), nullptr);

  // Over-long names and bodies are cut; the walk still ends at the next section.
  std::string longText = "[" + std::string(300, 'n') + "]" + std::string(3000, 'b') + "[next]";
  p = Def_NextSection(longText.c_str(), name, body);
  EXPECT_EQ(std::strlen(name), 127u);
  EXPECT_EQ(std::strlen(body), 1023u);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, '[');
}

// ---- Shift-JIS helpers -----------------------------------------------------------------------

TEST(SjisHelpers, CountSplitAndEscape) {
  // The literal is split because a b right after \xA0 would be read as another hex digit.
  EXPECT_EQ(Sjis_CountChars("a\x82\xA0" "b"), 3);
  EXPECT_EQ(Sjis_CountChars("\x82"), 1);  // a lone lead byte at the end
  EXPECT_EQ(Sjis_CountChars(nullptr), 0);

  const char* line = "\x83\x5C\x83\x5C\x81\x97\x82\xA0";  // name, mark, text
  // Part 0 is the text before the mark and part 1 the text behind it; without a mark both give the
  // whole line.
  EXPECT_STREQ(Sjis_SplitAtNameMark(line, 0), "\x83\x5C\x83\x5C");
  EXPECT_STREQ(Sjis_SplitAtNameMark(line, 1), "\x82\xA0");
  EXPECT_STREQ(Sjis_SplitAtNameMark("plain", 0), "plain");
  EXPECT_STREQ(Sjis_SplitAtNameMark("plain", 1), "plain");
  // 0x81 as a trail byte followed by 0x97 is no mark.
  EXPECT_STREQ(Sjis_SplitAtNameMark("\x82\x81\x97", 1), "\x82\x81\x97");
  std::string longLine(400, 'x');
  EXPECT_EQ(std::strlen(Sjis_SplitAtNameMark(longLine.c_str(), 0)), 259u);

  EXPECT_TRUE(Sjis_HasNameEscape("Hello \\y!"));
  EXPECT_TRUE(Sjis_HasNameEscape("\\Y"));
  EXPECT_FALSE(Sjis_HasNameEscape("\x95\x5CY"));  // the trail byte of 0x955C is no escape
  EXPECT_FALSE(Sjis_HasNameEscape("\\n"));
}

}  // namespace
