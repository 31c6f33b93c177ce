// ANM files: the header of every version, image entries and their name templates, damaged
// headers and offsets, and the walk that tells whether an animation changes the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/anm.h"
#include "graphics/graphic_cache.h"
#include "storage/def_reader.h"
#include "support/anm_writer.h"

namespace {

GRAPHICDEFPART Params(const char* def, std::initializer_list<int32_t> values) {
  GRAPHICDEFPART p{};
  std::snprintf(p.owner, sizeof p.owner, "%s", def);
  int i = 0;
  for (int32_t v : values) p.values[i++] = v;
  p.valueCount = static_cast<uint32_t>(i);
  return p;
}

struct TEMPLATECASE {
  const char* templ;
  std::initializer_list<int32_t> values;
  const char* expected;  // null: the expansion fails
};

TEST(AnmNames, TemplatesExpandTheDefaultNameAndParameters) {
  const TEMPLATECASE cases[] = {
      {"%DEF%_a", {7}, "chara01_a"},
      {"%DEFL4%", {7}, "char"},
      {"%DEFR2%", {7}, "01"},
      {"%defl20%", {7}, "chara01"},      // longer than the name: all of it, any case
      {"%DefR99%.epa", {7}, "chara01.epa"},
      {"x%P1D3%", {7}, "x007"},
      {"%P1%", {7}, "7"},
      {"%P1U1%", {4321}, "4"},
      {"%P1U3%", {4321}, "432"},
      {"%P1D2%", {4321}, "21"},
      {"%p1%-%P2%", {1, 22}, "1-22"},
      {"%P:%", {0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, "10"},
      // Negative parameters: the plain field writes the sign, the digit forms use the size.
      {"%P1%", {-5}, "-5"},
      {"%P1D3%", {-5}, "005"},
      {"%P1U1%", {-4321}, "4"},
      {"%P1D3%", {INT32_MIN}, "648"},
      {"%Q%", {7}, nullptr},
      {"%P0%", {7}, nullptr},
      {"%P1D0%", {7}, nullptr},
      {"%DEFL%", {7}, nullptr},
      {"%DEF", {7}, nullptr},
      {"50%", {7}, nullptr},
  };
  for (const TEMPLATECASE& c : cases) {
    SCOPED_TRACE(c.templ);
    const GRAPHICDEFPART p = Params("chara01", c.values);
    char out[kAnmNameBytes];
    const bool ok = Anm_ExpandName(out, c.templ, &p);
    EXPECT_EQ(ok, c.expected != nullptr);
    if (c.expected) {
      EXPECT_STREQ(out, c.expected);
    }
  }
}

TEST(AnmNames, AnExpansionThatDoesNotFitItsFieldFails) {
  const GRAPHICDEFPART p = Params("abcdefghijklmnopqrstuvwxyz01234", {1});  // 31 bytes
  char out[kAnmNameBytes];
  EXPECT_TRUE(Anm_ExpandName(out, "%DEF%%DEF%x", &p));  // 63 bytes and the NUL
  EXPECT_EQ(std::strlen(out), 63u);
  EXPECT_FALSE(Anm_ExpandName(out, "%DEF%%DEF%xy", &p));
  EXPECT_FALSE(Anm_ExpandName(out, "%DEF%%DEF%%DEF%", &p));
}

class AnmFiles : public GraphicCacheFolder {
 protected:
  void SetUp() override {
    GraphicCacheFolder::SetUp();
    StartDataFiles();
  }
  void TearDown() override {
    Anm_FreeFile(&file);
    GraphicCacheFolder::TearDown();
  }
  int32_t Load(const std::vector<uint8_t>& bytes, const GRAPHICDEFPART* params = nullptr) {
    Write("graph/t.anm", bytes);
    Anm_FreeFile(&file);
    return Anm_LoadFile("t.anm", &file, 0, params);
  }
  ANMFILE file{};
};

TEST_F(AnmFiles, EachVersionHasItsStreamsAndEntriesWhereTheHeaderSays) {
  struct CASE {
    int version;
    uint32_t entriesAt;
    int streams;
  } cases[] = {{1, 16, 2}, {2, 32, 6}, {3, 32, 6}, {4, 48, 10}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.version);
    AnmWriter w(c.version);
    w.Image(3, "cell.epa", 1);
    for (int s = 0; s < c.streams; ++s) w.Cmd(s, 11).Cmd(s, 0);
    const std::vector<uint8_t> bytes = w.Build();
    ASSERT_EQ(Load(bytes), 1);
    EXPECT_EQ(file.version, static_cast<uint32_t>(c.version));
    EXPECT_EQ(bytes[c.entriesAt] & 0x0F, 3);
    EXPECT_STREQ(file.slotNames[3], "cell.epa");
    for (int s = 0; s < kAnmStreams; ++s) {
      if (s < c.streams) EXPECT_EQ(file.streams[s], c.entriesAt + 32 + 8 * s);
      else EXPECT_EQ(file.streams[s], kAnmNoStream);
    }
    EXPECT_STREQ(file.fileName, "t.anm");
  }
  for (const char* magic : {"ANM0", "ANM5", "anm1", "ABCD"}) {
    std::vector<uint8_t> bytes = AnmWriter(1).Cmd(0, 0).Build();
    std::memcpy(bytes.data(), magic, 4);
    EXPECT_EQ(Load(bytes), 0) << magic;
    EXPECT_EQ(file.version, 0u);
  }
  Anm_FreeFile(&file);
  EXPECT_EQ(Anm_LoadFile("missing.anm", &file, 0, nullptr), 0);
  EXPECT_EQ(Anm_LoadFile(std::string(70, 'a').c_str(), &file, 0, nullptr), 0);  // name too long
}

TEST_F(AnmFiles, ImagesOfFlagZeroLoadAtOnceAndTemplatesUseTheParameters) {
  Write("graph/wing_3.bmp", TestImage_Bmp32(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u)));
  AnmWriter w(1);
  w.Image(0, "%DEF%_%P1%.bmp")
      .Image(1, "later_%P2D2%.bmp", 2)  // name only
      .Image(2, "%Q%.bmp")              // cannot be expanded: skipped
      .Image(12, "wing_3.bmp")          // there are only ten slots: skipped
      .Image(4, "missing.bmp");         // named, image not found
  w.Cmd(0, 0);
  const GRAPHICDEFPART p = Params("wing", {3, 5});
  ASSERT_EQ(Load(w.Build(), &p), 1);
  EXPECT_STREQ(file.slotNames[0], "wing_3.bmp");
  ASSERT_NE(file.slotImages[0], nullptr);
  EXPECT_EQ(file.slotImages[0]->width, 2);
  EXPECT_STREQ(file.slotNames[1], "later_05.bmp");
  EXPECT_EQ(file.slotImages[1], nullptr);
  EXPECT_STREQ(file.slotNames[2], "");
  EXPECT_STREQ(file.slotNames[4], "missing.bmp");
  EXPECT_EQ(file.slotImages[4], nullptr);
  // Without parameters the entry's text is the name as it stands.
  ASSERT_EQ(Load(w.Build()), 1);
  EXPECT_STREQ(file.slotNames[0], "%DEF%_%P1%.bmp");
}

TEST_F(AnmFiles, DamagedHeadersAndOffsetsAreCheckedAgainstTheFile) {
  // Too short for the stream offsets of its version.
  EXPECT_EQ(Load({'A', 'N', 'M', '4', 0, 0, 0, 0, 1, 0, 0, 0}), 0);
  // An entry count far past the file: only the entries inside it are read.
  AnmWriter w(1);
  w.Image(0, "a.bmp", 1).Image(1, "b.bmp", 1).EntryCount(0x7FFFFFFF);
  ASSERT_EQ(Load(w.Build()), 1);
  EXPECT_STREQ(file.slotNames[1], "b.bmp");
  // Stream offsets outside the file, or too close to its end for a command word, are absent.
  AnmWriter o(2);
  o.Cmd(0, 0).Cmd(1, 0);
  const uint32_t size = static_cast<uint32_t>(o.Build().size());
  o.StreamOffset(0, size).StreamOffset(1, size - 3).StreamOffset(2, 0xFFFFFFF0u).StreamOffset(3, size - 4);
  ASSERT_EQ(Load(o.Build()), 1);
  EXPECT_EQ(file.streams[0], kAnmNoStream);
  EXPECT_EQ(file.streams[1], kAnmNoStream);
  EXPECT_EQ(file.streams[2], kAnmNoStream);
  EXPECT_EQ(file.streams[3], size - 4);
}

TEST_F(AnmFiles, OnlyImageCommandsBeforeTheEndMarkAFileAsChangingTheImage) {
  struct CASE {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> cmds;
    int32_t changes;
  } cases[] = {
      {"moves only", {{7, {1, 2, 0}}, {5, {100}}, {0, {}}}, 0},
      {"copy", {{7, {1, 2, 0}}, {6, {0, 0, 0, 1, 1, 0, 0}}, {0, {}}}, 1},
      {"copy now", {{24, {0, 0, 0, 1, 1, 0, 0}}}, 1},
      {"blend", {{41, {0, 0, 0, 1, 1, 0, 0, 1}}}, 1},
      {"blend now", {{42, {0, 0, 0, 1, 1, 0, 0, 1}}}, 1},
      {"after the end", {{0, {}}, {6, {0, 0, 0, 1, 1, 0, 0}}}, 0},
      {"after an unknown code", {{99, {}}, {6, {0, 0, 0, 1, 1, 0, 0}}}, 0},
      {"key frame then copy", {{0x10000001, std::vector<int32_t>(15, 0)}, {6, {0, 0, 0, 1, 1, 0, 0}}}, 1},
      {"cut short", {{7, {1, 2, 0}}, {6, {0, 0}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnmWriter w(4);
    for (const auto& [code, ops] : c.cmds) {
      w.Cmd(7, code);
      for (int32_t v : ops) w.Cmd(7, static_cast<uint32_t>(v));  // operands as raw words
    }
    w.Cmd(1, 0);
    ASSERT_EQ(Load(w.Build()), 1);
    EXPECT_EQ(Anm_StreamChangesImage(&file, file.streams[7]), c.changes);
    EXPECT_EQ(Anm_ChangesImage(&file), c.changes ? 0 : 1);
  }
}

}  // namespace
