// Making fonts: which installed face stands in for a name, the size range, the ascent.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

PlatFontPtr MakeFont(const char* faceUtf8, int size, int weight = 400, bool italic = false) {
  return PlatFontPtr(PlatFont_Create(PlatText_Utf8ToSjis(faceUtf8), size, weight, italic));
}

TEST(FontFace, EngineFaceNamesMapToInstalledFaces) {
  struct Case { const char* face; const char* family; };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"メイリオ", "IPAPGothic"},
      {"Meiryo UI", "IPAPGothic"},
      {"meiryo ui", "IPAPGothic"},     // face names ignore ASCII case
      {"IPAPMincho", "IPAPMincho"},    // any installed family, through fontconfig
      {"ipa p mincho", "IPAPMincho"},  // fontconfig's rule: blanks and case do not count
      {"IPA明朝", "IPAMincho"},        // a face's Japanese name; reported by its English one
      {"No Such Face 123", "IPAGothic"},
      {"", "IPAGothic"},
      {"ＭＳ ゴシック ", "IPAGothic"},  // not an engine name; unknown, so the fallback
  };
  for (const Case& c : cases) {
    for (int weight : {400, 700}) {
      PlatFontPtr f = MakeFont(c.face, 24, weight);
      ASSERT_NE(f, nullptr) << c.face;
      EXPECT_EQ(PlatFont_FamilyName(f.get()), c.family) << c.face << " weight " << weight;
      EXPECT_EQ(PlatFont_Size(f.get()), 24);
    }
  }
}

TEST(FontFace, NameEndsAtZeroByteAndBadBytesAreHarmless) {
  std::string name = PlatText_Utf8ToSjis("ＭＳ 明朝");
  name += std::string("\0garbage", 8);
  PlatFontPtr f(PlatFont_Create(name, 20, 400, false));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlatFont_FamilyName(f.get()), "IPAMincho");

  // A lead byte with no trail, bytes without a mapping: an unknown name, so the fallback.
  for (const char* raw : {"\x82", "\x85\x40\xFF\xFE", "\x81 B"}) {
    PlatFontPtr g(PlatFont_Create(raw, 20, 400, false));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(PlatFont_FamilyName(g.get()), "IPAGothic");
  }
}

TEST(FontFace, SizeOutOfRangeGivesNoFont) {
  for (int size : {0, -1, -24, kPlatFontMaxSize + 1, 1 << 30}) {
    EXPECT_EQ(PlatFont_Create(PlatText_Utf8ToSjis("ＭＳ ゴシック"), size, 400, false), nullptr) << size;
  }
  for (int size : {kPlatFontMinSize, 256, kPlatFontMaxSize}) {
    PlatFontPtr f = MakeFont("ＭＳ ゴシック", size);
    ASSERT_NE(f, nullptr) << size;
    EXPECT_EQ(PlatFont_Size(f.get()), size);
  }
}

TEST(FontFace, AscentIsTheFacesWinAscentScaled) {
  // All four IPA faces: usWinAscent 1802 of 2048 units per em.
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "メイリオ"}) {
    for (bool bold : {false, true}) {
      for (bool italic : {false, true}) {
        struct Case { int size; int ascent; };
        for (Case c : {Case{16, 14}, Case{24, 21}, Case{32, 28}, Case{1, 1}, Case{28, 25},
                       Case{100, 88}}) {
          PlatFontPtr f = MakeFont(face, c.size, bold ? 700 : 400, italic);
          ASSERT_NE(f, nullptr);
          EXPECT_EQ(PlatFont_Ascent(f.get()), c.ascent) << face << " size " << c.size;
        }
      }
    }
  }
}

// A large face's glyphs lie scattered over megabytes; a font must read them rather than map
// the file, where every glyph drawn would bring its neighbours' pages into the process.
TEST(FontFace, GlyphsAreReadWithoutMappingTheFontFile) {
  PlatFontPtr f = MakeFont("ＭＳ ゴシック", 24);
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bits(64 * 64);
  for (uint16_t code : {0x82A0, 0x889F, 0x9F40, 0x0041}) {  // あ, 亜, a kanji far along, A
    PLATGLYPHMETRICS m{};
    EXPECT_GT(PlatFont_GetGlyph(f.get(), code, &m, bits.data(), static_cast<uint32_t>(bits.size())), 0) << code;
  }
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* ext : {".ttf", ".ttc", ".otf"})
      EXPECT_EQ(line.find(ext), std::string::npos) << line;
  }
}

TEST(FontFace, NullFontAnswersNothing) {
  EXPECT_EQ(PlatFont_Ascent(nullptr), 0);
  EXPECT_EQ(PlatFont_Size(nullptr), 0);
  EXPECT_EQ(PlatFont_FamilyName(nullptr), "");
  PLATGLYPHMETRICS m{1, 2, 3, 4, 5};
  unsigned char buf[16];
  EXPECT_EQ(PlatFont_GetGlyph(nullptr, 0x82A0, &m, buf, sizeof(buf)), -1);
  EXPECT_EQ(m.blackBoxX, 0);
  EXPECT_EQ(m.advanceX, 0);
  PlatFont_Delete(nullptr);
}

}  // namespace
