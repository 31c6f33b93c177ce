// The dungeon game's menu rules: menu bar, stage list, fog, hit tests, partners, digit rows and
// the player's stats.
#include <gtest/gtest.h>

#include <memory>

#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/mg_item.h"

namespace {

// Checks the menu rules as plain functions: a test passes coordinates, flags or a value in and
// compares the code, offset or digits that come back. The hit tests return 0 for a point that hits
// nothing. The stage list is laid out in map coordinates, where map y is board y minus the scroll
// position. GbStats instead builds a game object and an item list and lets ComputePlayerStats add
// up level, glove and training.
constexpr uint32_t kAllStages = 0x7FEu;  // bits 1-10

TEST(GbRules, MenuBarCodesAndTheirStates) {
  struct Case {
    int32_t x, y, code, state;
  };
  // The points sit on the edges: the bar spans y 565 to 638, and x 72, 144, 216 and 288 are
  // one-pixel gaps between buttons. Code 0, no button, maps to state 0.
  const Case cases[] = {
      {0, 565, 4, 11},  {71, 638, 4, 11}, {72, 600, 0, 0},  {73, 600, 5, 5},   {143, 600, 5, 5},
      {144, 600, 0, 0}, {145, 600, 6, 7}, {216, 600, 0, 0}, {217, 600, 7, 3},  {288, 600, 0, 0},
      {289, 600, 8, 9}, {359, 600, 8, 9}, {100, 564, 0, 0}, {100, 639, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GB_HitMenuBar(c.x, c.y), c.code) << c.x << "," << c.y;
    EXPECT_EQ(GB_MenuBarState(c.code), c.state) << c.code;
  }
}

TEST(GbRules, StageListReactsToOpenStagesOnly) {
  const int32_t pos = kGbStageListLower;  // the list opens at the bottom: map y = board y + 750
  const float thumb = GB_StageListThumbY(pos);
  // Nothing cleared: only stage 1 (map y 1155-1299 = board y 405-549).
  int32_t none[12] = {1};
  // Board y 450 is map y 450 + 750 = 1200, inside stage 1. An open stage's code is 34 plus its
  // number, so stage 1 gives 35 and stage 5 gives 39.
  EXPECT_EQ(GB_HitStageList(100, 450, none, kAllStages, pos, thumb), 35);
  EXPECT_EQ(GB_HitStageList(250, 350, none, kAllStages, pos, thumb), 0) << "stage 2 is closed";
  // 1-3 cleared: stages 1-4 react.
  int32_t three[12] = {1, 1, 1, 1};
  EXPECT_EQ(GB_HitStageList(250, 350, three, kAllStages, pos, thumb), 36);
  EXPECT_EQ(GB_HitStageList(250, 100 + 40, three, kAllStages, pos, thumb), 38);  // map 890: stage 4
  // 1, 2 and 4 cleared: stage 5 is open too (its flag is stage 4's).
  int32_t gap[12] = {1, 1, 1, 0, 1};
  // Counting stops at the first uncleared stage, so stage 4's flag adds nothing and the result is
  // 2. Entry 0 is set in all these arrays and is not counted.
  EXPECT_EQ(GB_FogCount(gap), 2);
  EXPECT_EQ(GB_HitStageList(100, 200, gap, kAllStages, -500, thumb), 39);  // map 700: stage 5
  // x 180 with a map y inside both stage 1 and stage 2: the left column wins.
  int32_t two[12] = {1, 1};
  EXPECT_EQ(GB_HitStageList(180, 1160 + pos, two, kAllStages, pos, thumb), 35);
  // At x 180 the point stays with the left column even where map y 1100 misses stage 1; it is not
  // passed on to stage 2.
  EXPECT_EQ(GB_HitStageList(180, 1100 + pos, two, kAllStages, pos, thumb), 0) << "stage 2's part of the overlap";
  EXPECT_EQ(GB_HitStageList(300, 1100 + pos, two, kAllStages, pos, thumb), 36);
  // A stage the data has no section for stays closed.
  EXPECT_EQ(GB_HitStageList(300, 1100 + pos, two, kAllStages & ~(1u << 2), pos, thumb), 0);
  // The menu bar and the scroll bar.
  EXPECT_EQ(GB_HitStageList(50, 600, none, kAllStages, pos, thumb), 4);
  EXPECT_EQ(thumb, 362.0f);
  // The track runs from y 144 to 538. Above the thumb gives 60, on it 62 and below it 61, so the
  // code for a given y depends on where the thumb is.
  EXPECT_EQ(GB_HitStageList(345, 200, none, kAllStages, pos, thumb), 60);
  EXPECT_EQ(GB_HitStageList(345, 362, none, kAllStages, pos, thumb), 62);
  EXPECT_EQ(GB_HitStageList(345, 538, none, kAllStages, pos, thumb), 62);
  EXPECT_EQ(GB_HitStageList(353, 400, none, kAllStages, pos, thumb), 0);
  const float top = GB_StageListThumbY(kGbStageListUpper);
  EXPECT_EQ(top, 144.0f);
  EXPECT_EQ(GB_HitStageList(341, 330, none, kAllStages, kGbStageListUpper, top), 61);
  EXPECT_EQ(GB_HitStageList(341, 539, none, kAllStages, kGbStageListUpper, top), 0);
  EXPECT_EQ(GB_HitStageList(341, 143, none, kAllStages, kGbStageListUpper, top), 0);
}

TEST(GbRules, ScrollDragAndFog) {
  // The thumb travels 218 pixels, from 144 to 362, while the list travels 840, from 90 to -750.
  // The full way down is therefore -840, and -300 - 840 = -1140 is held at -750.
  EXPECT_EQ(GB_StageListDragStep(362, 362 + 218), -840);
  EXPECT_EQ(GB_ScrollStageList(-300, GB_StageListDragStep(362, 580)), -750);
  EXPECT_EQ(GB_ScrollStageList(0, 120), 90);
  EXPECT_EQ(GB_ScrollStageList(-700, 0), -700);
  EXPECT_EQ(GB_ScrollStageList(-700, -120), -750);
  struct Case {
    int32_t flags[12];
    int32_t k;
    bool fog;
    int32_t slot, y;
  };
  // The mask's y moves by -247 for each two stages counted, so 2 and 3 share -247 and 8 gives 4 *
  // -247 = -988. The slot is 227 for the even counts here and 228 for 3. At 9 and 10 there is no
  // fog.
  const Case cases[] = {
      {{1}, 0, true, 227, 0},
      {{1, 1, 1, 1}, 3, true, 228, -247},
      {{1, 1, 1, 0, 1}, 2, true, 227, -247},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, true, 227, -988},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, false, 0, 0},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GB_FogCount(c.flags), c.k);
    int32_t slot = 0, y = 0;
    EXPECT_EQ(GB_FogMask(c.k, &slot, &y), c.fog) << c.k;
    EXPECT_EQ(slot, c.slot) << c.k;
    EXPECT_EQ(y, c.y) << c.k;
  }
}

TEST(GbRules, ConfirmStatusAndPartnerHitTests) {
  EXPECT_EQ(GB_HitConfirm(37, 479), 1);
  EXPECT_EQ(GB_HitConfirm(157, 564), 1);
  EXPECT_EQ(GB_HitConfirm(157, 587), 6) << "the menu bar comes first where they overlap";
  EXPECT_EQ(GB_HitConfirm(209, 500), 2);
  EXPECT_EQ(GB_HitConfirm(180, 500), 0);
  EXPECT_EQ(GB_HitConfirm(300, 600), 8) << "the menu bar comes first";
  EXPECT_EQ(GB_HitStatus(false, 150, 600), 6);
  // With true the menu bar is gone: the same point gives code 9, and x 300, a menu button
  // otherwise, hits nothing.
  EXPECT_EQ(GB_HitStatus(true, 150, 600), 9);
  EXPECT_EQ(GB_HitStatus(true, 300, 600), 0);
  EXPECT_EQ(GB_HitPartner(10, 250, 0), 28);
  EXPECT_EQ(GB_HitPartner(330, 250, 0), 29);
  // Tab codes are 30 plus the page, so page 4 gives 34; the tab of the page passed last does not
  // react.
  EXPECT_EQ(GB_HitPartner(10, 400, 0), 0) << "the shown page's tab";
  EXPECT_EQ(GB_HitPartner(10, 400, 2), 30);
  EXPECT_EQ(GB_HitPartner(300, 400, 2), 34);
  EXPECT_EQ(GB_HitPartner(150, 451, 2), 0);
  EXPECT_EQ(GB_HitPartner(72, 400, 1), 0);
  EXPECT_EQ(GB_HitPartner(10, 600, 1), 4);
  EXPECT_EQ(GB_NextPartner(3), 1);
  EXPECT_EQ(GB_NextPartner(1), 2);
  EXPECT_EQ(GB_PreviousPartner(1), 3);
  EXPECT_EQ(GB_PreviousPartner(3), 2);
}

TEST(GbRules, DigitRows) {
  struct Case {
    int64_t value;
    int32_t positions;
    bool isSigned;
    int32_t first;
    int32_t digits[6];
    bool negative;
  };
  // A value too big for its positions becomes all nines: 123456 on five gives 99999. Positions
  // before first are hidden leading zeros, but the last digit stays, so 0 still shows one digit.
  const Case cases[] = {
      {40, 5, false, 3, {0, 0, 0, 4, 0}, false},
      {123456, 5, false, 0, {9, 9, 9, 9, 9}, false},
      {0, 3, false, 2, {0, 0, 0}, false},
      {-25, 4, false, 3, {0, 0, 0, 0}, false},  // shown as 0
      {-25, 4, true, 2, {0, 0, 2, 5}, true},    // the glove row shows the magnitude
      {1000000, 6, false, 0, {9, 9, 9, 9, 9, 9}, false},
      {7, 6, false, 5, {0, 0, 0, 0, 0, 7}, false},
  };
  for (const Case& c : cases) {
    const GBDIGITROW row = GB_DigitRow(c.value, c.positions, c.isSigned);
    EXPECT_EQ(row.firstShown, c.first) << c.value;
    EXPECT_EQ(row.negative, c.negative) << c.value;
    for (int32_t i = 0; i < c.positions; ++i) {
      EXPECT_EQ(row.digits[i], c.digits[i]) << c.value << " position " << i;
      EXPECT_EQ(row.shown[i], i >= c.first) << c.value << " position " << i;
    }
  }
}

class GbStats : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MgItem_ListCreate()); }
  void TearDown() override { MgItem_ListDelete(); }
  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
};

TEST_F(GbStats, LevelGloveAndTraining) {
  ASSERT_TRUE(GB_ReadDataText(&game->data, "[p]\ncharano = 0\nhp = 100,110,120,130,140,150,160\n"
                                           "atk = 10,11,12,13,14,15,16\ndef = 20,21,22,23,24,25,26\n"
                                           "spd = 30,31,32,33,34,35,36\n"));
  // An extra of 3 reads entry 2 of each table, and a number past the table stays on its last
  // entry: 9 below gives 6.
  game->extra = 3;
  game->training[0] = 10;
  game->training[1] = 2;
  game->training[2] = 3;
  CMgItem* glove = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 1, &glove));
  ASSERT_NE(glove, nullptr);
  glove->value1 = 1;
  glove->value2 = 4;
  glove->SetBase(120, 30, 20, 5, 8);
  int32_t hp = 0, atk = 0, def = 0, spd = 0, bits = 0, j = -1;
  game->ComputePlayerStats(&hp, &atk, &def, &spd, &bits, &j, true);
  EXPECT_EQ(j, 2);
  // The level's 120, then the glove's 120 plus 10 from training. Attack is likewise 12 + 30 + 2,
  // and speed 32 + 5 with no training.
  EXPECT_EQ(hp, 120 + 130);
  EXPECT_EQ(atk, 12 + 32);
  EXPECT_EQ(def, 22 + 23);
  EXPECT_EQ(spd, 32 + 5);
  EXPECT_EQ(bits, 8);
  // Null is accepted for results the caller does not want. The final false leaves training out, so
  // the 10 is missing here.
  game->ComputePlayerStats(&hp, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(hp, 120 + 120);
  glove->value2 = 0;  // taken off
  game->extra = 9;
  game->ComputePlayerStats(&hp, nullptr, nullptr, &spd, &bits, &j, false);
  EXPECT_EQ(j, 6);
  EXPECT_EQ(hp, 160);
  EXPECT_EQ(spd, 36);
  EXPECT_EQ(bits, 0);
}

TEST_F(GbStats, WithoutAPlayerRecordTrainingCountsOnce) {
  game->training[0] = 10;
  game->training[3] = 4;
  int32_t hp = 0, spd = 0, j = -1;
  game->ComputePlayerStats(&hp, nullptr, nullptr, &spd, nullptr, &j, true);
  // No data was read, so defaults of 500 hit points and 100 speed apply: 500 + 10 and 100 + 4.
  EXPECT_EQ(hp, 510);
  EXPECT_EQ(spd, 104);
  EXPECT_EQ(j, 0);
  game->ComputePlayerStats(&hp, nullptr, nullptr, &spd, nullptr, nullptr, false);
  EXPECT_EQ(hp, 500);
  EXPECT_EQ(spd, 100);
}

}  // namespace
