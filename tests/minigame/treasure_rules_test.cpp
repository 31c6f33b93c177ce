// The treasure-hunt game's data text and rules: sections told apart by their first keyword and
// their failures, the chance of a find, the length of an expedition, the draw of the finds and
// the expedition's time on the game clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigame/mg_random.h"
#include "minigame/treasure_rules.h"

namespace {

class TreasureRules : public ::testing::Test {
 protected:
  void TearDown() override { MgRandom_SetHook(nullptr); }
  // Every draw answers from the list in turn (the last one repeats); the sizes asked are kept.
  void Draws(std::vector<uint32_t> answers) {
    answers_ = std::move(answers);
    next_ = 0;
    asked_.clear();
    MgRandom_SetHook([this](uint32_t n, bool) {
      asked_.push_back(n);
      const uint32_t a = answers_[next_ < answers_.size() ? next_ : answers_.size() - 1];
      ++next_;
      return a;
    });
  }
  std::vector<uint32_t> answers_, asked_;
  size_t next_ = 0;
};

TREASUREDATA Parse(const std::string& text) {
  TREASUREDATA d;
  EXPECT_TRUE(Treasure_ParseData(text.c_str(), &d)) << text;
  return d;
}

TEST_F(TreasureRules, SectionsFillTheirTablesByTheirFirstKeyword) {
  const TREASUREDATA d = Parse(
      "; comment\n"
      "[a]\nplaceno = 2\ntime = 7\ndrop = 3, 40\ndrop = 4, -5\nunknown = 9\n"
      "[b]\ncharano = 1\nmatchitem = 2, 5, 1\nmatchplace = 2, 10, 3\n"
      "[c]\noperationno = 3\naddtime = 1, 2, 3\nadddrop = 0x10\n"
      "[d]\nweatherno = 4\nmatchplace = 2, -10, 5\n"
      "[e]\ntreasureno = 3\nscore = 15000\nmatch = 1, 2, 20\n"
      "[other]\nstageno = 1\ntime = = =\n"  // another first keyword: passed over whole
      "[f]\nscore = 5\ntreasureno = 9\n");  // a first keyword of no table: passed over
  ASSERT_EQ(d.placeCount, 1);
  EXPECT_EQ(d.places[0].number, 2);
  EXPECT_EQ(d.places[0].minutes, 7);
  ASSERT_EQ(d.places[0].dropCount, 2);
  EXPECT_EQ(d.places[0].drops[1][0], 4);
  EXPECT_EQ(d.places[0].drops[1][1], -5);
  ASSERT_EQ(d.charaCount, 1);
  EXPECT_EQ(d.charas[0].itemCount, 1);
  EXPECT_EQ(d.charas[0].places[0].minutes, 3);
  ASSERT_EQ(d.operationCount, 1);
  EXPECT_EQ(d.operations[0].addTimeCount, 3);
  EXPECT_EQ(d.operations[0].addTime[2], 3);
  EXPECT_EQ(d.operations[0].addDropCount, 1);
  EXPECT_EQ(d.operations[0].addDrop[0], 16);
  ASSERT_EQ(d.weatherCount, 1);
  EXPECT_EQ(d.weathers[0].places[0].chance, -10);
  ASSERT_EQ(d.treasureCount, 1);
  EXPECT_EQ(d.treasures[0].score, 15000);
  EXPECT_EQ(d.treasures[0].matches[0].chance, 20);

  TREASUREDATA empty;
  EXPECT_TRUE(Treasure_ParseData("no sections at all\n", &empty));
  EXPECT_EQ(empty.placeCount + empty.treasureCount, 0);
}

TEST_F(TreasureRules, ASectionThatDoesNotParseFailsTheWholeText) {
  const char* const bad[] = {
      "[p]\nplaceno = 1\ntime 5\n",                 // no "="
      "[p]\nplaceno = x\n",                         // a value that does not parse
      "[p]\nplaceno = 1\ntime =\ndrop = 1, 50\n",   // the value looked for on the next line
      "[p]\nplaceno = 1\ndrop = 1\n",               // a drop needs both values
      "[c]\ncharano = 1\nmatchitem = 1, 2\n",       // a triple needs all three
      "[w]\nweatherno = 1\nmatchplace = 1, 2, z\n",
      "[o]\noperationno = 1\naddtime = x, 1\n",     // not even a first value
      "[t]\ntreasureno = 1\nmatch = 1, 2\n",
  };
  for (const char* text : bad) {
    TREASUREDATA d;
    EXPECT_FALSE(Treasure_ParseData(text, &d)) << text;
  }
  // A list ends at its first value that does not parse.
  const TREASUREDATA d = Parse("[o]\noperationno = 1\naddtime = 4, 5, x, 6\n");
  EXPECT_EQ(d.operations[0].addTimeCount, 2);
}

TEST_F(TreasureRules, DataPastTheTablesIsIgnored) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "[p" + std::to_string(i) + "]\nplaceno = " + std::to_string(i) + "\n";
  text += "[p1]\nplaceno = 1\n";
  for (int i = 0; i < 40; ++i) text += "drop = " + std::to_string(i + 1) + ", 1\n";
  text += "[o]\noperationno = 1\naddtime = ";
  for (int i = 0; i < 40; ++i) text += std::to_string(i) + (i < 39 ? ", " : "\n");
  const TREASUREDATA d = Parse(text);
  EXPECT_EQ(d.placeCount, 8);
  EXPECT_EQ(d.operations[0].addTimeCount, 32);
  EXPECT_EQ(d.operations[0].addTime[31], 31);
  // A bad section past a full table still fails.
  TREASUREDATA bad;
  EXPECT_FALSE(Treasure_ParseData((text + "[p9]\nplaceno = zz\n").c_str(), &bad));

  // The eleventh place record is the one with 40 drops: past the table. Its drops are tried
  // on a table of their own.
  const TREASUREDATA many = Parse(text.substr(text.find("[p1]\nplaceno = 1\ndrop")));
  ASSERT_EQ(many.places[0].dropCount, 32);
  TREASUREDROPTABLE table;
  Treasure_BuildDropTable(many, 1, &table);
  EXPECT_EQ(table.count, 30);
  EXPECT_EQ(table.entries[29].treasure, 30);
}

TREASUREDATA Drops(std::initializer_list<int> chances) {
  std::string text = "[p]\nplaceno = 1\ntime = 1\n";
  int t = 1;
  for (int c : chances) text += "drop = " + std::to_string(t++) + ", " + std::to_string(c) + "\n";
  return Parse(text);
}

TEST_F(TreasureRules, ChanceOfAnyFind) {
  struct CASE {
    std::initializer_list<int> drops;
    int32_t chance;
  };
  const CASE cases[] = {
      {{50, 50}, 75}, {{100}, 100}, {{10, 150, 0}, 100}, {{0}, 0}, {{-20, 0}, 0}, {{}, 0}, {{30}, 30}, {{99}, 99},
  };
  for (const CASE& c : cases) {
    const TREASUREDATA d = Drops(c.drops);
    TREASUREDROPTABLE table;
    Treasure_BuildDropTable(d, 1, &table);
    EXPECT_EQ(Treasure_ComputeChance(d, {1, 1, 1, 1, 1, 0}, &table), c.chance) << c.drops.size();
  }
  // A place no record carries has no drops.
  const TREASUREDATA d = Drops({50});
  TREASUREDROPTABLE table;
  Treasure_BuildDropTable(d, 2, &table);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(Treasure_ComputeChance(d, {1, 1, 1, 1, 2, 0}, &table), 0);
}

TEST_F(TreasureRules, BonusesOfPartnerOperationWeatherAndTreasure) {
  const TREASUREDATA d = Parse(
      "[p]\nplaceno = 3\ntime = 10\ndrop = 1, 10\ndrop = 2, 10\n"
      "[c]\ncharano = 2\nmatchitem = 5, 4, 1\nmatchitem = 5, 1, 1\nmatchplace = 3, 2, 2\nmatchplace = 4, 50, 50\n"
      "[c]\ncharano = 1\nmatchitem = 5, 70, 70\n"
      "[o]\noperationno = 1\naddtime = 3, 6, 9\nadddrop = 7, 8, 9\n"
      "[o]\noperationno = 2\naddtime = 4\nadddrop = 5\n"
      "[w]\nweatherno = 3\nmatchplace = 3, -3, 4\n"
      "[t]\ntreasureno = 2\nmatch = 2, 5, 11\nmatch = 2, 5, 99\n");
  TREASUREDROPTABLE table;
  Treasure_BuildDropTable(d, 3, &table);
  // Partner 2 with item 5 at place 3: 4 + 1 + 2; operation 1 at drop index 2: 9; weather 3: -3.
  const TREASURECHOICE choice{2, 3, 1, 5, 3, 2};
  const int32_t chance = Treasure_ComputeChance(d, choice, &table);
  EXPECT_EQ(table.entries[0].bonus, 13);
  EXPECT_EQ(table.entries[1].bonus, 24) << "the first matching treasure triple only";
  EXPECT_EQ(chance, static_cast<int32_t>(100.0f * (1.0f - (1.0f - 0.23f) * (1.0f - 0.34f))));
  // Operation 2 has one add-drop value: it counts whatever the drop index.
  Treasure_BuildDropTable(d, 3, &table);
  Treasure_ComputeChance(d, {2, 3, 2, 5, 3, 2}, &table);
  EXPECT_EQ(table.entries[0].bonus, 4 + 1 + 2 + 5 - 3);

  // Minutes: 10 + 1 + 1 + 2 + the add-time drawn (6) + 4; drawn anew each time.
  Draws({1, 2});
  EXPECT_EQ(Treasure_ComputeMinutes(d, choice), 24);
  EXPECT_EQ(Treasure_ComputeMinutes(d, choice), 27);
  EXPECT_EQ(asked_, (std::vector<uint32_t>{3, 3}));
  // Nothing known: at least one minute, also below zero.
  EXPECT_EQ(Treasure_ComputeMinutes(d, {4, 1, 4, 1, 9, 0}), 1);
  const TREASUREDATA negative = Parse("[p]\nplaceno = 1\ntime = -30\n");
  EXPECT_EQ(Treasure_ComputeMinutes(negative, {1, 1, 1, 1, 1, 0}), 1);
}

TEST_F(TreasureRules, PrepareSelectionDrawsWeatherAndTheLastDropIndex) {
  const TREASUREDATA d = Parse(
      "[o]\noperationno = 1\nadddrop = 1, 2, 3\n[o]\noperationno = 2\nadddrop = 4\n"
      "[o]\noperationno = 3\nadddrop = 1, 2\n");
  Draws({4, 2, 1});
  TREASURECHOICE choice{1, 0, 1, 1, 1, 9};
  Treasure_PrepareSelection(d, &choice);
  EXPECT_EQ(choice.weather, 5);
  EXPECT_EQ(choice.dropIndex, 1);
  EXPECT_EQ(asked_, (std::vector<uint32_t>{5, 3, 2}));
}

TEST_F(TreasureRules, FindsDrawEachDropByItsOwnChance) {
  const TREASUREDATA d = Drops({100, 0, -5, 40, 40, 250});
  TREASUREDROPTABLE table;
  Treasure_BuildDropTable(d, 1, &table);
  Treasure_ComputeChance(d, {1, 1, 1, 1, 1, 0}, &table);
  Draws({39, 40});  // the first 40 % drop is found, the second not
  EXPECT_EQ(Treasure_DrawFinds(&table), 3);
  const int32_t found[6] = {1, 0, 0, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table.entries[i].found, found[i]) << i;
  EXPECT_EQ(asked_, (std::vector<uint32_t>{100, 100})) << "sure and impossible drops draw nothing";
}

TEST_F(TreasureRules, ElapsedTimeOnTheGameClock) {
  struct CASE {
    uint32_t start, now;
    int32_t minutes;
    int64_t updates;
  };
  const CASE cases[] = {
      {1000, 1030, 1, 1800},                    // half of a minute
      {1000, 1000, 2, 0},
      {1000, 999, 5, 5 * 3600},                 // a clock behind the start: complete
      {1000, 1000 + 40000000u, 1000000, 2400000000},  // a long absence does not overflow
      {0x90000000u, 0x90000000u + 60, 3, 3600},       // a start after 2038 is not negative
      {5, 0xF0000000u, 2, 2 * 3600},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(Treasure_ElapsedUpdates(c.start, c.now, c.minutes), c.updates) << c.start << " " << c.now;
  EXPECT_EQ(Treasure_Percent(0, 1), 0);
  EXPECT_EQ(Treasure_Percent(1800, 1), 50);
  EXPECT_EQ(Treasure_Percent(3581, 1), 99);
  EXPECT_EQ(Treasure_Percent(3582, 1), 100) << "rounded";
  EXPECT_EQ(Treasure_Percent(int64_t{1000000} * 3600, 1000000), 100);
}

TEST_F(TreasureRules, BookShareCountsTreasuresOneToThirty) {
  int32_t counters[768] = {};
  EXPECT_EQ(Treasure_BookShare(counters), 0);
  counters[31] = 5;  // past the book
  counters[0] = 2;
  counters[101] = 1;
  EXPECT_EQ(Treasure_BookShare(counters), 0);
  counters[1] = 3;
  counters[30] = 1;
  EXPECT_EQ(Treasure_BookShare(counters), 6);
  for (int i = 1; i <= 30; ++i) counters[i] = 1;
  EXPECT_EQ(Treasure_BookShare(counters), 100);
}

}  // namespace
