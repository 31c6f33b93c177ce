// Glyph bitmaps: which codes draw, their metrics, the grey levels, the size-then-data call
// pair, synthetic bold and italic, and two threads rasterising at once.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

PlatFontPtr MakeFont(const char* faceUtf8, int size, int weight = 400, bool italic = false) {
  return PlatFontPtr(PlatFont_Create(PlatText_Utf8ToSjis(faceUtf8), size, weight, italic));
}

struct GLYPH {
  int32_t result = -1;
  PLATGLYPHMETRICS m{};
  std::vector<uint8_t> bits;
  uint32_t rowBytes = 0;

  uint8_t At(int x, int y) const { return bits[static_cast<size_t>(y) * rowBytes + x]; }
  bool operator==(const GLYPH& o) const {
    return result == o.result && std::memcmp(&m, &o.m, sizeof(m)) == 0 && bits == o.bits;
  }
};

// The size query, then the data call, as the glyph rasteriser does.
GLYPH Rasterize(CPlatFont* font, uint16_t code) {
  GLYPH g;
  g.result = PlatFont_GetGlyph(font, code, &g.m, nullptr, 0);
  if (g.result > 0) {
    g.bits.assign(static_cast<size_t>(g.result), 0xCD);
    PLATGLYPHMETRICS again{};
    EXPECT_EQ(PlatFont_GetGlyph(font, code, &again, g.bits.data(), g.result), g.result);
    EXPECT_EQ(std::memcmp(&again, &g.m, sizeof(again)), 0);
    g.rowBytes = PlatFont_RowBytes(g.m.blackBoxX);
  }
  return g;
}

constexpr uint16_t kHiraganaA = 0x82A0;  // あ
constexpr uint16_t kKanji = 0x8ABF;      // 漢
constexpr uint16_t kLetterA = 0x41;
constexpr uint16_t kHalfKatakanaA = 0xB1;  // ｱ
constexpr uint16_t kCircledOne = 0x8740;   // NEC row 13
constexpr uint16_t kVerticalBar = 0x7C;

TEST(FontGlyph, WhichCodesGiveABitmap) {
  PlatFontPtr f = MakeFont("ＭＳ ゴシック", 24);
  ASSERT_NE(f, nullptr);
  struct Case { uint16_t code; int expect; const char* what; };  // 1 bitmap, 0 empty, -1 none
  const Case cases[] = {
      {kHiraganaA, 1, "double-byte hiragana"},
      {kKanji, 1, "level-1 kanji"},
      {kLetterA, 1, "single-byte letter"},
      {kHalfKatakanaA, 1, "half-width katakana"},
      {kCircledOne, 1, "NEC extension"},
      {0xED40, 1, "NEC-selected IBM extension"},
      {0xFA40, 1, "IBM extension"},
      {0x20, 0, "space"},
      {0x8140, 0, "ideographic space"},
      {0x8540, -1, "unused row"},
      {0xF040, -1, "user-defined area"},
      {0xF9FC, -1, "user-defined area, last"},
      {0x82, -1, "lead byte alone"},
      {0x4142, -1, "not a lead byte"},
      {0xA0, -1, "unmapped single byte"},
      {0x00, -1, "zero"},
      {0x0A, -1, "control character"},
  };
  for (const Case& c : cases) {
    PLATGLYPHMETRICS m{7, 7, 7, 7, 7};
    int32_t r = PlatFont_GetGlyph(f.get(), c.code, &m, nullptr, 0);
    if (c.expect > 0) {
      EXPECT_GT(r, 0) << c.what;
      EXPECT_GT(m.blackBoxX, 0) << c.what;
    } else if (c.expect == 0) {
      EXPECT_EQ(r, 0) << c.what;
      EXPECT_EQ(m.blackBoxX, 0) << c.what;
      EXPECT_GT(m.advanceX, 0) << c.what;  // a space still moves the pen
    } else {
      EXPECT_EQ(r, -1) << c.what;
      EXPECT_EQ(m.blackBoxX, 0) << c.what;
      EXPECT_EQ(m.advanceX, 0) << c.what;
    }
    // No bitmap means nothing is written, whatever buffer is offered.
    if (c.expect <= 0) {
      std::vector<uint8_t> buf(64, 0xCD);
      EXPECT_EQ(PlatFont_GetGlyph(f.get(), c.code, nullptr, buf.data(), 64), r) << c.what;
      EXPECT_EQ(buf, std::vector<uint8_t>(64, 0xCD)) << c.what;
    }
  }
}

TEST(FontGlyph, MetricsAreStableAndFitTheCell) {
  for (int size : {16, 24, 32}) {
    PlatFontPtr f = MakeFont("ＭＳ ゴシック", size);
    ASSERT_NE(f, nullptr);
    const int ascent = PlatFont_Ascent(f.get());
    const int descent = size - ascent;
    for (uint16_t code : {kHiraganaA, kKanji, kLetterA, kHalfKatakanaA, kVerticalBar}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " code " << std::hex << code);
      GLYPH g = Rasterize(f.get(), code);
      ASSERT_GT(g.result, 0);
      const PLATGLYPHMETRICS& m = g.m;
      EXPECT_EQ(g.result, static_cast<int32_t>(g.rowBytes) * m.blackBoxY);
      EXPECT_EQ(g.rowBytes % 4, 0u);
      // The fixed-pitch face: full-width advances by the em, half-width by half of it.
      const bool fullWidth = code > 0xFF;
      EXPECT_EQ(m.advanceX, fullWidth ? size : size / 2);
      // Ink lies inside the pen's cell: right of the pen, within the advance, between the
      // cell's top (the ascent) and its bottom (the descent below the baseline).
      EXPECT_GE(m.originX, 0);
      EXPECT_LE(m.originX + m.blackBoxX, m.advanceX);
      // (Hinting may round a full-height stroke such as the bar one pixel further.)
      EXPECT_LE(m.originY, ascent + 1);
      EXPECT_GE(m.originY - m.blackBoxY, -descent - 1);
      EXPECT_GE(m.blackBoxY, size / 2);  // each of these is a tall character

      // Stable: the same again from the same font, and from a new font.
      EXPECT_EQ(Rasterize(f.get(), code), g);
      PlatFontPtr g2 = MakeFont("ＭＳ ゴシック", size);
      EXPECT_EQ(Rasterize(g2.get(), code), g);
    }
  }
  // Bigger sizes give bigger boxes.
  int last = 0;
  for (int size : {16, 24, 32}) {
    PlatFontPtr f = MakeFont("ＭＳ 明朝", size);
    GLYPH g = Rasterize(f.get(), kKanji);
    EXPECT_GT(g.m.blackBoxX, last);
    last = g.m.blackBoxX;
  }
}

TEST(FontGlyph, GreyLevelsStayWithin64AndPaddingIsZero) {
  std::vector<uint16_t> codes;
  for (uint16_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);  // hiragana
  for (uint16_t c = 0x889F; c <= 0x88FC; ++c) codes.push_back(c);  // first kanji row
  for (uint16_t c = 0x21; c <= 0x7E; ++c) codes.push_back(c);
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐ明朝"}) {
    for (int size : {16, 24, 32}) {
      for (int style = 0; style < 4; ++style) {
        PlatFontPtr f = MakeFont(face, size, (style & 1) ? 700 : 400, (style & 2) != 0);
        ASSERT_NE(f, nullptr);
        bool sawFull = false;
        bool sawPartial = false;
        for (uint16_t code : codes) {
          GLYPH g = Rasterize(f.get(), code);
          ASSERT_GT(g.result, 0) << std::hex << code;
          for (int y = 0; y < g.m.blackBoxY; ++y) {
            for (uint32_t x = 0; x < g.rowBytes; ++x) {
              const uint8_t v = g.At(static_cast<int>(x), y);
              ASSERT_LE(v, 64) << std::hex << code;
              if (x >= static_cast<uint32_t>(g.m.blackBoxX)) {
                ASSERT_EQ(v, 0) << "padding";
              }
              sawFull = sawFull || v == 64;
              sawPartial = sawPartial || (v > 0 && v < 64);
            }
          }
        }
        EXPECT_TRUE(sawFull) << face << " " << size << " style " << style;
        EXPECT_TRUE(sawPartial) << face << " " << size << " style " << style;
      }
    }
  }
}

TEST(FontGlyph, SizeThenDataCallPair) {
  PlatFontPtr f = MakeFont("ＭＳ ゴシック", 24);
  ASSERT_NE(f, nullptr);
  PlatFontPtr reference = MakeFont("ＭＳ ゴシック", 24);
  const GLYPH kanji = Rasterize(reference.get(), kKanji);
  const GLYPH hira = Rasterize(reference.get(), kHiraganaA);
  ASSERT_GT(kanji.result, 0);
  const int32_t n = kanji.result;

  PLATGLYPHMETRICS m{};
  ASSERT_EQ(PlatFont_GetGlyph(f.get(), kKanji, &m, nullptr, 0), n);
  // A buffer pointer with size 0 is also a size query.
  std::vector<uint8_t> buf(static_cast<size_t>(n) + 8, 0xCD);
  EXPECT_EQ(PlatFont_GetGlyph(f.get(), kKanji, nullptr, buf.data(), 0), n);
  EXPECT_EQ(buf[0], 0xCD);

  // Too small: -1, nothing written, metrics cleared.
  EXPECT_EQ(PlatFont_GetGlyph(f.get(), kKanji, &m, buf.data(), static_cast<uint32_t>(n - 1)), -1);
  EXPECT_EQ(buf, std::vector<uint8_t>(buf.size(), 0xCD));
  EXPECT_EQ(m.blackBoxX, 0);

  // Large enough: exactly n bytes written.
  const auto bufSize = static_cast<uint32_t>(buf.size());
  EXPECT_EQ(PlatFont_GetGlyph(f.get(), kKanji, &m, buf.data(), bufSize), n);
  EXPECT_TRUE(std::equal(kanji.bits.begin(), kanji.bits.end(), buf.begin()));
  EXPECT_EQ(buf[static_cast<size_t>(n)], 0xCD);
  EXPECT_EQ(m.blackBoxX, kanji.m.blackBoxX);

  // A data call without its size query, and one whose query was for another code.
  std::vector<uint8_t> h(static_cast<size_t>(hira.result));
  EXPECT_EQ(PlatFont_GetGlyph(f.get(), kHiraganaA, nullptr, h.data(), hira.result), hira.result);
  EXPECT_EQ(h, hira.bits);
  ASSERT_EQ(PlatFont_GetGlyph(f.get(), kKanji, nullptr, nullptr, 0), n);
  EXPECT_EQ(PlatFont_GetGlyph(f.get(), kHiraganaA, &m, h.data(), hira.result), hira.result);
  EXPECT_EQ(h, hira.bits);
  EXPECT_EQ(m.blackBoxY, hira.m.blackBoxY);
}

// Mean column of the ink in one row of a glyph.
double InkCentre(const GLYPH& g, int y) {
  double sum = 0, weight = 0;
  for (int x = 0; x < g.m.blackBoxX; ++x) {
    sum += x * g.At(x, y);
    weight += g.At(x, y);
  }
  return weight > 0 ? sum / weight : -1;
}

TEST(FontGlyph, BoldIsWiderAndItalicLeans) {
  for (int size : {16, 24, 32}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    PlatFontPtr regular = MakeFont("ＭＳ ゴシック", size);
    PlatFontPtr bold = MakeFont("ＭＳ ゴシック", size, 700);
    PlatFontPtr italic = MakeFont("ＭＳ ゴシック", size, 400, true);
    for (uint16_t code : {kKanji, kHiraganaA, kLetterA}) {
      GLYPH r = Rasterize(regular.get(), code);
      GLYPH b = Rasterize(bold.get(), code);
      EXPECT_GT(b.m.blackBoxX, r.m.blackBoxX);
      EXPECT_GT(b.m.advanceX, r.m.advanceX);
      // Bold widens only: rows stay where they were.
      EXPECT_EQ(b.m.blackBoxY, r.m.blackBoxY);
      EXPECT_EQ(b.m.originY, r.m.originY);
      int inkR = 0, inkB = 0;
      for (uint8_t v : r.bits) inkR += v;
      for (uint8_t v : b.bits) inkB += v;
      EXPECT_GT(inkB, inkR + inkR / 8);

      GLYPH i = Rasterize(italic.get(), code);
      EXPECT_EQ(i.m.advanceX, r.m.advanceX);
      EXPECT_EQ(i.m.blackBoxY, r.m.blackBoxY);
      if (code == kKanji) {
        EXPECT_GT(i.m.blackBoxX, r.m.blackBoxX);  // a square glyph: the shear widens it
      }
    }
    // A vertical bar stands upright in the regular face and leans right in italic.
    GLYPH r = Rasterize(regular.get(), kVerticalBar);
    GLYPH i = Rasterize(italic.get(), kVerticalBar);
    const int lastR = r.m.blackBoxY - 1, lastI = i.m.blackBoxY - 1;
    EXPECT_NEAR(InkCentre(r, 0), InkCentre(r, lastR), 0.01);
    const double lean = InkCentre(i, 0) - InkCentre(i, lastI);
    EXPECT_GT(lean, 0.15 * lastI);
    EXPECT_LT(lean, 0.3 * lastI);
  }
}

// ------------------------------------------------------------------------------------------
// Threads

uint64_t Digest(const GLYPH& g) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<const uint8_t*>(p)[k]) * 1099511628211ull;
  };
  mix(&g.result, sizeof(g.result));
  mix(&g.m, sizeof(g.m));
  mix(g.bits.data(), g.bits.size());
  return h;
}

// 10,000 codes: every code of the kana, symbol and level-1 kanji rows (unused ones too), the
// single bytes, over again.
std::vector<uint16_t> ManyCodes() {
  std::vector<uint16_t> all;
  for (int c = 0x20; c <= 0xDF; ++c) all.push_back(static_cast<uint16_t>(c));
  for (int lead = 0x81; lead <= 0x9F; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) all.push_back(static_cast<uint16_t>(lead << 8 | trail));
    }
  }
  std::vector<uint16_t> codes;
  for (size_t k = 0; codes.size() < 10000; ++k) codes.push_back(all[(k * 7919) % all.size()]);
  return codes;
}

std::vector<uint64_t> RasterizeAll(CPlatFont* font, const std::vector<uint16_t>& codes) {
  std::vector<uint64_t> out;
  out.reserve(codes.size());
  for (uint16_t code : codes) out.push_back(Digest(Rasterize(font, code)));
  return out;
}

struct WORKLOAD {
  const char* face;
  int size;
  int weight;
  bool italic;
};

TEST(FontGlyph, TwoThreadsGiveTheSameBitmapsAsOne) {
  const std::vector<uint16_t> codes = ManyCodes();
  const WORKLOAD loads[2] = {{"ＭＳ ゴシック", 24, 400, false}, {"ＭＳ Ｐ明朝", 32, 700, true}};

  // One thread, both workloads in turn.
  std::vector<uint64_t> expected[2];
  for (int t = 0; t < 2; ++t) {
    PlatFontPtr f = MakeFont(loads[t].face, loads[t].size, loads[t].weight, loads[t].italic);
    ASSERT_NE(f, nullptr);
    expected[t] = RasterizeAll(f.get(), codes);
  }

  // Two threads at once, each making its own font.
  std::vector<uint64_t> got[2];
  {
    std::thread workers[2];
    for (int t = 0; t < 2; ++t) {
      workers[t] = std::thread([&, t] {
        PlatFontPtr f = MakeFont(loads[t].face, loads[t].size, loads[t].weight, loads[t].italic);
        if (f) got[t] = RasterizeAll(f.get(), codes);
      });
    }
    for (std::thread& w : workers) w.join();
  }
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(got[t].size(), codes.size()) << t;
    for (size_t k = 0; k < codes.size(); ++k) {
      ASSERT_EQ(got[t][k], expected[t][k]) << "thread " << t << " code " << std::hex << codes[k];
    }
  }
}

TEST(FontGlyph, OneFontSharedByTwoThreadsKeepsEachCallPairWhole) {
  // The second thread asks for other codes between the first one's size and data calls;
  // every answer must still be the bitmap of the code asked for.
  const std::vector<uint16_t> codes = ManyCodes();
  PlatFontPtr reference = MakeFont("ＭＳ Ｐゴシック", 20);
  const std::vector<uint64_t> expected = RasterizeAll(reference.get(), codes);
  std::vector<uint16_t> reversed(codes.rbegin(), codes.rend());
  std::vector<uint64_t> expectedReversed(expected.rbegin(), expected.rend());

  PlatFontPtr shared = MakeFont("ＭＳ Ｐゴシック", 20);
  std::vector<uint64_t> got[2];
  std::thread a([&] { got[0] = RasterizeAll(shared.get(), codes); });
  std::thread b([&] { got[1] = RasterizeAll(shared.get(), reversed); });
  a.join();
  b.join();
  EXPECT_EQ(got[0], expected);
  EXPECT_EQ(got[1], expectedReversed);
}

// A dropped font's face is kept for the next font of the same file and size, which may want it
// bold or slanted where the last did not: every font draws as one made from a fresh face.
TEST(FontGlyph, FontsMadeAgainDrawAsFreshOnes) {
  const std::vector<uint16_t> all = ManyCodes();
  const std::vector<uint16_t> codes(all.begin(), all.begin() + 600);
  constexpr int kSize = 37;  // no other test uses it: the first two fonts open fresh faces
  PlatFontPtr plain = MakeFont("ＭＳ ゴシック", kSize);
  PlatFontPtr boldItalic = MakeFont("ＭＳ ゴシック", kSize, 700, true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(boldItalic, nullptr);
  const std::vector<uint64_t> expectPlain = RasterizeAll(plain.get(), codes);
  const std::vector<uint64_t> expectBoldItalic = RasterizeAll(boldItalic.get(), codes);
  const int ascent = PlatFont_Ascent(plain.get());
  plain.reset();
  boldItalic.reset();
  for (int round = 0; round < 3; ++round) {
    PlatFontPtr other = MakeFont("ＭＳ ゴシック", 16 + round);  // a face of another size between
    PlatFontPtr b = MakeFont("ＭＳ ゴシック", kSize, 700, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(RasterizeAll(b.get(), codes), expectBoldItalic) << round;
    b.reset();
    PlatFontPtr p = MakeFont("ＭＳ ゴシック", kSize);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PlatFont_Ascent(p.get()), ascent);
    EXPECT_EQ(PlatFont_Size(p.get()), kSize);
    EXPECT_EQ(RasterizeAll(p.get(), codes), expectPlain) << round;
  }
}

}  // namespace
