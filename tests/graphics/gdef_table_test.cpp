#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/graphic_def.h"
#include "core/bytes.h"
#include "support/archive_writer.h"
#include "support/graphic_bin_writer.h"

namespace {

using GraphicDefs = GraphicsFolder;

// Packs label and text pairs in the order given. A refused pair is reported by its label and the
// loop goes on; ASSERT_TRUE cannot be used here because the function returns a value.
std::vector<uint8_t> BinOf(const std::vector<std::pair<std::string, std::string>>& defs) {
  GraphicBinWriter w;
  for (const auto& [label, text] : defs) EXPECT_TRUE(w.Add(label, text)) << label;
  return w.Build();
}

TEST_F(GraphicDefs, GraphicBinRecordsAreFoundByLabelWithoutRegardToCase) {
  Write("graphic.bin", BinOf({{"bg01", "src = bg01.epa\nxpos = 12\n"}, {"chara", "type = 7\n"}}));
  GraphicDefs_LoadFile();
  EXPECT_EQ(GraphicDefs_Count(), 2u);
  // Room is taken in blocks of 1024 records, so two records already hold a full block.
  EXPECT_EQ(GraphicDefs_Capacity(), 1024u);
  GRAPHICDEF def;
  ASSERT_TRUE(GraphicDefs_Find("BG01", &def));
  EXPECT_STREQ(def.src, "bg01.epa");
  // The record keeps its own spelling of the label, not the one asked for.
  EXPECT_STREQ(def.label, "bg01");
  EXPECT_EQ(def.xpos, 12.0f);
  ASSERT_TRUE(GraphicDefs_Find("Chara", &def));
  EXPECT_EQ(def.objectLayer, 7u);
  // "chara" is in the table, so this false comes from the missing output alone.
  EXPECT_FALSE(GraphicDefs_Find("chara", nullptr));
  EXPECT_FALSE(GraphicDefs_Find(nullptr, &def));
}

TEST_F(GraphicDefs, GraphicBinInsideTheArchiveIsRead) {
  // No loose graphic.bin is written, so the record can come only from the archive.
  Write("archive.dat", ArchiveWriter().Add("graphic.bin", BinOf({{"packed", "src = a.tga\n"}})).Build());
  StartDataFiles();
  GraphicDefs_LoadFile();
  GRAPHICDEF def;
  ASSERT_TRUE(GraphicDefs_Find("PACKED", &def));
  EXPECT_STREQ(def.src, "a.tga");
}

TEST_F(GraphicDefs, DoubleByteCharactersCompareExactly) {
  // Fullwidth letters: the second byte of a double-byte character is never case-folded.
  GraphicDefs_Init();
  ASSERT_TRUE(GraphicDefs_Append("\x82\x61x", "type = 1\n"));
  GRAPHICDEF def;
  EXPECT_TRUE(GraphicDefs_Find("\x82\x61X", &def));
  // Taken alone, 0x61 and 0x41 are a and A; folding byte by byte would wrongly match here.
  EXPECT_FALSE(GraphicDefs_Find("\x82\x41X", &def));
  EXPECT_TRUE(Gfx_NamesEqualNoCase("abc", "ABC"));
  EXPECT_FALSE(Gfx_NamesEqualNoCase("abc", "abcd"));
  // The first string ends right after a lead byte: its terminator stands where the second byte
  // would be and must count as a difference.
  EXPECT_FALSE(Gfx_NamesEqualNoCase("\x82", "\x82\x41"));
}

TEST_F(GraphicDefs, TheEarlierOfTwoEqualLabelsWins) {
  Write("graphic.bin", BinOf({{"same", "type = 1\n"}, {"SAME", "type = 2\n"}}));
  GraphicDefs_LoadFile();
  GRAPHICDEF def;
  ASSERT_TRUE(GraphicDefs_Find("same", &def));
  EXPECT_EQ(def.objectLayer, 1u);
  // The exact spelling of the second record gives it no preference; file order decides.
  ASSERT_TRUE(GraphicDefs_Find("SAME", &def));
  EXPECT_EQ(def.objectLayer, 1u);
}

TEST_F(GraphicDefs, DefTextsAreReadOnDemandAndKeptUnderTheRequestedName) {
  Write("graph/Door.def", "[ignored]\nsrc = door.tga\nalpha = 128\n");
  GraphicDefs_LoadFile();  // no graphic.bin: empty table
  EXPECT_EQ(GraphicDefs_Capacity(), 0u);
  GRAPHICDEF def;
  ASSERT_TRUE(GraphicDefs_Find("Door", &def));
  EXPECT_STREQ(def.src, "door.tga");
  EXPECT_EQ(def.alpha, 128);
  // The label comes from the requested name; the text itself holds none.
  EXPECT_STREQ(def.label, "Door");
  EXPECT_EQ(GraphicDefs_Count(), 1u);
  EXPECT_EQ(GraphicDefs_Capacity(), 1024u);
  // Later requests in any case find the record; the file is not needed again.
  Remove("graph/Door.def");
  ASSERT_TRUE(GraphicDefs_Find("DOOR", &def));
  EXPECT_EQ(GraphicDefs_Count(), 1u);
  EXPECT_FALSE(GraphicDefs_Find("Window", &def));
}

TEST_F(GraphicDefs, AFailingDefTextIsNotAddedAndIsReadAgainNextTime) {
  // A key without a value fails the whole text, although the src line before it is good.
  Write("graph/bad.def", "src = bad.tga\nxpos\n");
  GraphicDefs_Init();
  GRAPHICDEF def;
  EXPECT_FALSE(GraphicDefs_Find("bad", &def));
  EXPECT_EQ(GraphicDefs_Count(), 0u);
  Write("graph/bad.def", "src = bad.tga\nxpos = 3\n");
  // The failure was not remembered, so this miss opens the corrected file.
  ASSERT_TRUE(GraphicDefs_Find("bad", &def));
  EXPECT_EQ(def.xpos, 3.0f);
}

TEST_F(GraphicDefs, TheTableGrowsInSteps) {
  GraphicBinWriter w;
  GRAPHICDEF blank{};
  // Blank records just fill slots: 1500 of them need two blocks, 2048.
  for (int i = 0; i < 1500; ++i) w.AddRecord(blank);
  const std::vector<uint8_t> bin = w.Build();
  ASSERT_TRUE(GraphicDefs_LoadTable(bin.data(), bin.size()));
  EXPECT_EQ(GraphicDefs_Count(), 1500u);
  EXPECT_EQ(GraphicDefs_Capacity(), 2048u);
  // 1500 + 548 = 2048 fills the table exactly, so it must not grow yet; the next append is record
  // 2049 and takes a third block, 3072.
  for (int i = 0; i < 548; ++i) ASSERT_TRUE(GraphicDefs_Append(("d" + std::to_string(i)).c_str(), "type = 1\n"));
  EXPECT_EQ(GraphicDefs_Capacity(), 2048u);
  GRAPHICDEF def;
  ASSERT_TRUE(GraphicDefs_Append("last", "type = 9\n", &def));
  EXPECT_EQ(GraphicDefs_Capacity(), 3072u);
  EXPECT_EQ(GraphicDefs_Count(), 2049u);
  ASSERT_TRUE(GraphicDefs_Find("d0", &def));  // records survive the move
  EXPECT_EQ(def.objectLayer, 1u);
  ASSERT_TRUE(GraphicDefs_Find("LAST", &def));
  EXPECT_EQ(def.objectLayer, 9u);
}

TEST_F(GraphicDefs, ALabelIsCutTo31Bytes) {
  GraphicDefs_Init();
  const std::string longName(40, 'n');
  GRAPHICDEF def;
  // The optional last argument receives the finished record, here with the cut label: 31 bytes and
  // a terminator fill the field.
  ASSERT_TRUE(GraphicDefs_Append(longName.c_str(), "type = 1\n", &def));
  EXPECT_EQ(std::string(def.label), std::string(31, 'n'));
}

// graphic.bin is outside data: a damaged file never yields a record that reads past its fields.
TEST_F(GraphicDefs, DamagedGraphicBinFilesAreReadSafely) {
  struct Case {
    const char* what;
    size_t cut;          // bytes kept of a two-record file (0: all)
    uint32_t count;      // header count
    uint32_t expected;   // records in the table
  } cases[] = {
      {"shorter than its header", 10, 2, 0},
      {"header only", 16, 2, 0},
      {"count beyond the file", 0, 1000000, 2},
      {"last record cut short", 16 + kGraphicDefBytes + 100, 2, 1},
      {"count of 0xFFFFFFFF", 0, 0xFFFFFFFFu, 2},
  };
  for (const Case& c : cases) {
    GraphicBinWriter w;
    ASSERT_TRUE(w.Add("one", "type = 1\n"));
    ASSERT_TRUE(w.Add("two", "type = 2\n"));
    // The header count is set apart from the records, so it can claim more than the file holds.
    w.SetCount(c.count);
    std::vector<uint8_t> bin = w.Build();
    if (c.cut) bin.resize(c.cut);
    // Damage is not an error: the load succeeds with the whole records present. It also replaces
    // the table, or the counts of successive cases would add up.
    ASSERT_TRUE(GraphicDefs_LoadTable(bin.data(), bin.size())) << c.what;
    EXPECT_EQ(GraphicDefs_Count(), c.expected) << c.what;
  }
}

TEST_F(GraphicDefs, RecordsFromGraphicBinAreMadeSafe) {
  GRAPHICDEF def{};
  std::memset(def.label, 'L', sizeof def.label);  // no terminator anywhere
  std::memset(def.src, 'S', sizeof def.src);
  std::memset(def.thumb, 'T', sizeof def.thumb);
  std::memset(def.name, 'N', sizeof def.name);
  std::memset(def.anime[3].name, 'A', sizeof def.anime[3].name);
  std::memset(def.child[9].owner, 'O', sizeof def.child[9].owner);
  def.animeCount = 200;
  def.childCount = 11;
  def.blendCount = 0xFFFFFFFFu;
  def.anime[0].valueCount = 99;
  def.shapeKind = 2;
  def.shapeCount = 1000;
  std::vector<uint8_t> bin = GraphicBinWriter().AddRecord(def).Build();
  ASSERT_TRUE(GraphicDefs_LoadTable(bin.data(), bin.size()));
  GRAPHICDEF out;
  // The terminator takes the last of the label's 32 bytes, which leaves 31 to search by.
  ASSERT_TRUE(GraphicDefs_Find(std::string(31, 'L').c_str(), &out));
  EXPECT_EQ(std::strlen(out.src), 31u);
  EXPECT_EQ(std::strlen(out.thumb), 31u);
  EXPECT_EQ(std::strlen(out.name), 31u);
  EXPECT_EQ(std::strlen(out.anime[3].name), 34u);
  EXPECT_EQ(std::strlen(out.child[9].owner), 31u);
  EXPECT_EQ(out.animeCount, 10u);
  EXPECT_EQ(out.childCount, 10u);
  // The count is compared as unsigned; read as -1 it would slip under the limit of 10.
  EXPECT_EQ(out.blendCount, 10u);
  EXPECT_EQ(out.anime[0].valueCount, 10u);
  EXPECT_EQ(out.shapeCount, 42u);

  // The limit on shapeCount depends on shapeKind: the same 1000 becomes 42 for kind 2 and 256 for
  // kind 1.
  def.shapeKind = 1;
  bin = GraphicBinWriter().AddRecord(def).Build();
  ASSERT_TRUE(GraphicDefs_LoadTable(bin.data(), bin.size()));
  ASSERT_TRUE(GraphicDefs_Find(std::string(31, 'L').c_str(), &out));
  EXPECT_EQ(out.shapeCount, 256u);
}

TEST_F(GraphicDefs, TwoThreadsAskingForOneMissingNameReadItOnce) {
  Write("graph/shared.def", "src = shared.tga\n");
  GraphicDefs_Init();
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      GRAPHICDEF def;
      for (int i = 0; i < 20; ++i)
        if (GraphicDefs_Find("shared", &def) && std::strcmp(def.src, "shared.tga") == 0) ++found;
    });
  for (std::thread& t : threads) t.join();
  // Four threads with 20 lookups each make 80, so no thread may see a miss or a half-filled record
  // while another is adding it.
  EXPECT_EQ(found.load(), 80);
  EXPECT_EQ(GraphicDefs_Count(), 1u);
}

}  // namespace
