// The touch definition text: every section, symbolic numbers, quoted names, missing sections,
// broken lines that fail the whole definition, and the limits of the eight-entry tables.
#include <gtest/gtest.h>

#include <string>

#include "ui/touch.h"

namespace {

// One definition that mixes good and ignorable lines, since a single refused line would fail the
// whole parse. The voice key and the area line with x must be skipped, and x must not be read as
// 0, or mask_bad would replace mask_stand in slot 0.
const char* const kFull = R"([standard]
chara = girl_stand
voice = ignored
area = 0, mask_stand
area = 2, "mask pat"
area = x, mask_bad
flagno = 12
flagmax = 30
voicechannel = 0
[head]
valuemin = -2
valuemax = 3
[head_success]
fileset = girl_smile, v_smile, 2
fileset = "girl happy", v_happy, 0
[head_failure]
fileset = girl_pout, v_pout, 0
[leave]
fileset = girl_wait, v_wait, 0
[maximum]
fileset = girl_max, v_max, 0
)";

TEST(TouchDefinition, EverySectionIntoItsTables) {
  TOUCHDEF d;
  ASSERT_TRUE(Touch_ParseDefinition(kFull, &d));
  EXPECT_STREQ(d.chara, "girl_stand");
  EXPECT_STREQ(d.areaImages[0], "mask_stand");
  EXPECT_STREQ(d.areaImages[2], "mask pat");  // quotes group and are dropped
  EXPECT_STREQ(d.areaImages[1], "");
  EXPECT_EQ(d.flagNo, 12);
  EXPECT_EQ(d.flagMax, 30);
  EXPECT_EQ(d.voiceChannel, 0);
  EXPECT_EQ(d.zones[0].valueMin, -2);
  EXPECT_EQ(d.zones[0].valueMax, 3);
  // Fatal, because the next checks read entries 0 and 1 of this list.
  ASSERT_EQ(d.zones[0].success.count, 2);
  EXPECT_STREQ(d.zones[0].success.images[1], "girl happy");
  EXPECT_STREQ(d.zones[0].success.voices[0], "v_smile");
  EXPECT_EQ(d.zones[0].success.areaSets[0], 2);
  EXPECT_EQ(d.zones[0].failure.count, 1);
  EXPECT_EQ(d.leave.count, 1);
  EXPECT_STREQ(d.maximum.images[0], "girl_max");
  // Missing sections leave their fields zero.
  EXPECT_EQ(d.zones[1].valueMax, 0);
  EXPECT_EQ(d.zones[2].success.count, 0);
}

TEST(TouchDefinition, BrokenLinesFailAndHostileOnesAreIgnored) {
  struct ROW {
    const char* what;
    std::string text;
    bool ok;
  };
  // One header and nine file sets, img0 to img8, which is one more than the table holds.
  std::string nine = "[leave]\n";
  for (int i = 0; i < 9; ++i) nine += "fileset = img" + std::to_string(i) + ", v, 0\n";
  const ROW rows[] = {
      {"a key the section reads without =", "[standard]\nflagno 3\n", false},
      {"an unclosed quote", "[standard]\nchara = \"girl\n", false},
      {"a file set without its area number", "[leave]\nfileset = img, voice\n", false},
      {"a file set whose area number is no number", "[leave]\nfileset = img, voice, ?\n", false},
      {"keys match with case", "[standard]\nChara = girl\nFLAGNO\n", true},
      {"a ninth file set is ignored", nine, true},
      {"an area outside 0-7 is ignored", "[standard]\narea = 8, far\narea = -1, before\n", true},
      {"nothing at all", "", true},
  };
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.what);
    TOUCHDEF d;
    EXPECT_EQ(Touch_ParseDefinition(r.text.c_str(), &d), r.ok);
    // Holds for each row: the unclosed quote leaves no partial name behind, and Chara with a
    // capital is not taken for chara.
    EXPECT_STREQ(d.chara, "");
    EXPECT_LE(d.leave.count, kTouchSets);
  }
  // The ninth set is parsed again to see which one was dropped. The first eight stay in order, so
  // index 7 holds img7, and img8 neither overwrites an entry nor raises the count.
  TOUCHDEF d;
  ASSERT_TRUE(Touch_ParseDefinition(nine.c_str(), &d));
  EXPECT_EQ(d.leave.count, 8);
  EXPECT_STREQ(d.leave.images[7], "img7");
}

}  // namespace
