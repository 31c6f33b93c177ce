// The mini-game data texts: keywords, values, times, the section walker and the file lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "minigame/mg_data.h"
#include "support/archive_writer.h"
#include "support/game_folder.h"

namespace {

TEST(MgDataWords, KeywordsMatchWithoutRegardToCaseAndWhole) {
  struct Case {
    const char* word;
    int32_t keyword;
  };
  // Spelling counts: the table knows "satuety" as 59, while "satiety" gives 0, the answer for any
  // word that is not a keyword. A longer or shorter word, such as "map2" or "ma", does not match
  // either.
  const Case cases[] = {
      {"map", 1},           {"MAP", 1},     {"Map", 1},     {"map2", 0},       {"ma", 0},
      {"REM", 0},           {"rem", 0},     {"clearpoint", 11}, {"stagesetting", 14}, {"message", 23},
      {"match", 35},        {"movevalue", 46}, {"clearscore", 49}, {"itemno", 50}, {"satuety", 59},
      {"satiety", 0},       {"weekpoint", 88}, {"recoverothersan", 134}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MgData_Keyword(c.word), c.keyword) << c.word;
  // A null entry closes the table one past the last keyword number.
  EXPECT_EQ(MgKeywords[kMgKeywordCount + 1], nullptr);
  EXPECT_EQ(MgData_Keyword(nullptr), 0);
}

TEST(MgDataWords, ValuesAreNumbersOrNamedConstants) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // A named constant may be followed by a comma, an equals sign or a space, but not by more
  // letters, so "fire," is 1 and "firework" fails. Numbers may be decimal, hexadecimal with 0x or
  // binary with b: b101 is 4 + 1 = 5.
  const Case cases[] = {
      {"12", true, 12},          {"0x1F", true, 31},      {"b101", true, 5},     {"-1", true, -1},
      {"reset", true, -10000},   {"fire,", true, 1},      {"fire=", true, 1},    {"FIRE", true, 1},
      {"fire 2", true, 1},       {"firework", false, 7},  {"recoversan", true, 2}, {"hitension", true, 256},
      {"addatk", true, 5},       {"unknown", false, 7},   {"", false, 7},        {"bogus", false, 7},
  };
  for (const Case& c : cases) {
    // Starting at 7 shows that a failed parse leaves the caller's value untouched.
    int32_t v = 7;
    EXPECT_EQ(MgData_ParseValue(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(MgDataWords, TimesCountWholeMillisecondsAfterThePoint) {
  struct Case {
    const char* text;
    int32_t ms;
  };
  // The digits after the point are a count, not a fraction: "1.5" is 1000 + 5, and only "1.500" is
  // one and a half seconds. Without a point or colon the number is plain milliseconds. "1:2:3:4"
  // gives 3600000 + 120000 + 3000, so the fourth part adds nothing.
  const Case cases[] = {
      {"12", 12},          {"1.5", 1005},          {"1.500", 1500},    {"2.250", 2250},
      {"1:02.500", 62500}, {"1:00:00", 3600000},   {"0:0:1.2", 1002},  {":5", 5000},
      {"", 0},             {"7x", 7},              {"1:2:3:4", 3723000},
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_TRUE(MgData_ParseTime(c.text, &v));
    EXPECT_EQ(v, c.ms) << c.text;
  }
}

TEST(MgDataWalker, SectionsAreCutToTheirBuffersAndResumed) {
  // "\x83\x5B" is a double-byte character whose trail byte is "[".
  const std::string text =
      "; a comment with [brackets]\n"
      "// another [one]\n"
      "[first]\nmap = 1 // trailing [x]\nname = \"\x83\x5B\"\n"
      "[a_very_long_section_name]\ncargo = 2\n"
      "[third]\n0123456789ABCDEF\n";
  // Eight bytes hold seven characters and the terminator, which is why the second section's name
  // comes back as "a_very_".
  char name[8], body[64];
  const char* p = MgData_NextSection(text.c_str(), name, sizeof name, body, sizeof body);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "first");
  EXPECT_EQ(std::string(body), "\nmap = 1 \nname = \"\x83\x5B\"\n");
  p = MgData_NextSection(p, name, sizeof name, body, sizeof body);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "a_very_");  // the name's own buffer bounds it
  EXPECT_EQ(std::string(body), "\ncargo = 2\n");
  // A body longer than its room: cut at size - 1, and the walk goes on from there.
  char small[6];
  // Six bytes take the line break, "0123" and the terminator. The returned pointer then stands at
  // "4", so a caller can tell a cut body by the text left over.
  p = MgData_NextSection(p, name, sizeof name, small, sizeof small);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(small, "\n0123");
  EXPECT_EQ(std::string(p), "456789ABCDEF\n");
  // The rest holds no further section header, so the walk ends with null.
  EXPECT_EQ(MgData_NextSection(p, name, sizeof name, body, sizeof body), nullptr);
  // A double-byte character is never split at the end of the room.
  const char kanji[] = "[k]\x88\x9F\x88\x9F";
  // Three bytes are free beside the terminator. The first character takes two, and the second
  // would need two more, so it is left out whole.
  char three[4];
  p = MgData_NextSection(kanji, name, sizeof name, three, sizeof three);
  EXPECT_STREQ(three, "\x88\x9F");
}

class MgDataFiles : public GameFolder {};

TEST_F(MgDataFiles, LooseTextWinsOverTheGameDataEntryAndSectionsAreFound) {
  const std::string packed = "[stage1]\nstageno = 1\n[stage2]\nstageno = 2\ntime = 5\n";
  ArchiveWriter archive;
  archive.Add("mg06_ini.txt", packed).Add("mg05_ini.txt", packed);
  ASSERT_TRUE(archive.WriteTo((root_ / "GameData.dat").string()));
  Write("mg05_ini.txt", "[Loose]\nstageno = 9\n");
  StartDataFiles();

  uint32_t size = 0;
  char* text = MgData_LoadFile("mg06_ini.txt", &size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(size, packed.size());
  EXPECT_EQ(std::string(text), packed);
  // The buffer is still zero at the fourth byte past the text, beyond a single terminator.
  EXPECT_EQ(text[size + 3], '\0');
  EXPECT_EQ(MgData_Free(text), 1);
  EXPECT_EQ(MgData_Free(nullptr), 0);

  // The section is written "[Loose]" in the file, so section names match without regard to case.
  char* loose = MgData_LoadSection("mg05_ini.txt", "loose");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(std::string(loose), "\nstageno = 9\n");
  MgData_Free(loose);
  // A loose file replaces the packed entry as a whole: stage1 exists only in the packed text and
  // is not found.
  EXPECT_EQ(MgData_LoadSection("mg05_ini.txt", "stage1"), nullptr);
  EXPECT_EQ(MgData_LoadFile("missing.txt"), nullptr);

  char found[128] = {};
  // The search goes by a value inside the section and hands back the section's name: stageno = 2
  // stands in stage2.
  ASSERT_TRUE(MgData_FindSection("mg06_ini.txt", MgData_Keyword("stageno"), 2, found, sizeof found));
  EXPECT_STREQ(found, "stage2");
  EXPECT_FALSE(MgData_FindSection("mg06_ini.txt", MgData_Keyword("stageno"), 3, found, sizeof found));
  // Only the first value after the equals sign is compared, so "2,3" matches 2 and "3, 2" does
  // not.
  EXPECT_TRUE(MgData_SectionHas("  time = 5\n stageno=2,3", MgData_Keyword("stageno"), 2));
  EXPECT_FALSE(MgData_SectionHas("stageno = 3, 2", MgData_Keyword("stageno"), 2));
  EXPECT_FALSE(MgData_SectionHas("stageno =\n2\n", MgData_Keyword("stageno"), 2)) << "no value of its own";
  EXPECT_FALSE(MgData_SectionHas("stageno = \t\r\n2\n", MgData_Keyword("stageno"), 2));
}

}  // namespace
