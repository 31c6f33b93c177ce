// The dungeon's item rules without the board: set-up by number, the carry limit, item use with
// its effect kinds and voices, the workshop's combination and payments, the list commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "vm/variables.h"
#include "vm/system_data.h"

namespace {

// Numbers below 21 are gloves, 21 to 26 consumables, and 53 and up materials. Glove 1 carries
// skill 23, whose itemup of 20 % explains many expected values further down, and the two carry
// limits are 5 and 3.
const char* kItemsText =
    "[s]\nsettingno = 1\nmaxcarryitem = 5, 3\n"
    "[glove]\nitemno = 1\ntype = 1\nskill = 23\nhp = 100\natk = 20\ndef = 10\nspd = 5\nslot = 2\nattrib = 1\n"
    "[glove2]\nitemno = 2\ntype = 1\nskill = 24\nhp = 50\natk = 7\nattrib = 4\n"
    "[boost]\nitemno = 21\ntype = 2\nsubtype = 1\neffect = 4, 0, 50\n"
    "[forpartner2]\nitemno = 22\ntype = 2\nsubtype = 1\nrequire = 1, 2\neffect = 4, 0, 50\n"
    "[random]\nitemno = 23\ntype = 2\nsubtype = 2\neffect = 8, 0, 12\n"
    "[tiny]\nitemno = 24\ntype = 2\nsubtype = 2\neffect = 8, 0, 5\n"
    "[escape]\nitemno = 25\ntype = 2\nsubtype = 3\neffect = 15, 0, 0\neffect = 19, 0, 0\n"
    "[heal]\nitemno = 26\ntype = 2\nsubtype = 1\neffect = 1, 0, 30\n"
    "[stone]\nitemno = 53\ntype = 3\nsubtype = 1\nattrib = 2\naddhp = 10\naddatk = 5\naddslot = 1\n"
    "addpoint = 20\naddmoney = 100\n"
    "[dust]\nitemno = 54\ntype = 3\nsubtype = 1\n"
    "[skill23]\nskillno = 23\ntype = 2\neffect = 31, 0, 0\ndropupper = 1, 2, 3, 4, 5\nitemup = 1, 20\n"
    "[skill24]\nskillno = 24\ntype = 2\neffect = 39, 0, 0\n";

// The tests call the game's item methods directly, with a live item list and a parsed text but no
// started game.
class GbItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MgItem_ListCreate());
    MgRecord_Clear();
    ASSERT_TRUE(GB_ReadDataText(&game->data, kItemsText));
    // Reading fills game->data alone; the rules look at game->settings, so the copy has to be made
    // by hand here.
    game->settings = game->data.settings;
    game->partner = 1;
    GB_SetSoundObserver([this](const char* kind, const char* name) { sounds.push_back(std::string(kind) + ":" + name); });
  }
  // The sound observer captures this fixture, so it has to be removed before the fixture goes.
  // Clearing the random hook here also covers a test that stops early.
  void TearDown() override {
    GB_SetSoundObserver(nullptr);
    MgRandom_SetHook(nullptr);
    MgItem_ListDelete();
    MgRecord_Clear();
  }
  // Gives item number with the state bits and answers its serial (items renumbered).
  int32_t Give(int32_t number, int32_t itemState) {
    EXPECT_TRUE(game->GiveItem(number, itemState));
    MgItem_Renumber();
    return Serial(number, itemState);
  }
  // The state must match exactly: a glove that is carried and equipped is not found by
  // GBITEM_CARRIED alone. The first match in list order wins, and 0 means none.
  static int32_t Serial(int32_t number, int32_t itemState) {
    for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i))
      if (MgItem_Attribute(MGITEM_CAT2, i) == number && i->value2 == itemState) return i->serial;
    return 0;
  }
  int32_t Items() const {
    int32_t n = 0;
    for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) ++n;
    return n;
  }

  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
  std::vector<std::string> sounds;
};

// MgItem_Give adds a bare item, while GiveItem also fills it from its record. SetupNewItems does
// that filling later for items that are still GBKIND_NEW.
TEST_F(GbItems, SetUpByNumberAndNewItemsJoinTheStorage) {
  const int32_t glove = Give(1, GBITEM_CARRIED | GBITEM_EQUIPPED);
  CMgItem* g = MgItem_Find(MGITEM_CAT2, glove);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->value1, GBKIND_EQUIPMENT);
  EXPECT_EQ(g->GetHp(0), 100);
  EXPECT_EQ(g->GetEquip(0), 23);
  EXPECT_EQ(g->GetStatus(0), 1);
  // Items the script gave between runs: set up and stored; a number without a record is left.
  CMgItem* fresh = nullptr;
  CMgItem* unknown = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 26, &fresh));
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 60, &unknown));
  game->SetupNewItems();
  EXPECT_EQ(fresh->value1, GBKIND_CONSUMABLE);
  EXPECT_EQ(fresh->value2, GBITEM_STORED);
  EXPECT_EQ(fresh->SumByKey(1), 30);
  EXPECT_EQ(unknown->value1, GBKIND_NEW);
  EXPECT_EQ(g->value2, GBITEM_CARRIED | GBITEM_EQUIPPED) << "set up before: untouched";
  int32_t bonus[6];
  // The bonus comes from the equipped glove's skill: dropupper 1 to 5 sums to 15, and the values
  // sit at indices 1 to 5.
  EXPECT_EQ(game->GetDropBonus(bonus), 15);
  EXPECT_EQ(bonus[5], 5);
  EXPECT_TRUE(game->HasGloveEffect(31));
  EXPECT_FALSE(game->HasGloveEffect(39));
}

TEST_F(GbItems, CarryLimitKeepsTheEquippedGlove) {
  // Capacity 5 with six carried, the sixth in list order the equipped glove: the fifth goes.
  std::vector<CMgItem*> items;
  // Kind and state are set by hand, so the bag can be put over its limit before the rule runs.
  for (int32_t n = 1; n <= 6; ++n) {
    CMgItem* i = nullptr;
    ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, n, &i));
    i->value1 = GBKIND_EQUIPMENT;
    i->value2 = GBITEM_CARRIED;
    items.push_back(i);
  }
  items[5]->value2 |= GBITEM_EQUIPPED;
  EXPECT_TRUE(game->ApplyCarryLimit());
  EXPECT_EQ(items[4]->value2, GBITEM_STORED);
  EXPECT_EQ(items[5]->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
  EXPECT_EQ(items[3]->value2, GBITEM_CARRIED);
  EXPECT_TRUE(game->IsBagFull());
  // Partner 3 carries three: closing the partner screen on partner 3 stores the rest.
  game->partner = 3;
  // The limit is now 3 and the equipped glove keeps its place, so items 0, 1 and 5 stay carried
  // and the loose ones behind item 1 are stored.
  game->ClosePartner();
  EXPECT_EQ(MgItem_CountByCategory(MGITEM_CAT2, 0, GBITEM_CARRIED), 3);
  EXPECT_EQ(items[5]->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
  EXPECT_EQ(items[2]->value2, GBITEM_STORED) << "the last loose item made room for the glove";
}

TEST_F(GbItems, UseAppliesEffectsScaledByTheGloveAndFollowsTheRecord) {
  MgRecord_AddScore(7, 0, 0);
  Give(1, GBITEM_CARRIED | GBITEM_EQUIPPED);
  const int32_t boost = Give(21, GBITEM_CARRIED);
  // The boost is 50 * 120 / 100 = 60, and it reaches both the game's training value and the stored
  // record.
  game->UseItem(boost);
  EXPECT_EQ(game->training[0], 60) << "50 raised by the glove skill's itemup of 20 %";
  EXPECT_EQ(MgRecord_Find(7, 0)->best[0], 60);
  EXPECT_TRUE(sounds.back() == "voice:DUN_S20083" || sounds.back() == "voice:DUN_S20084");
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, boost), nullptr) << "used up";
  // Partner 2's drink with partner 1: gone, nothing changed, no voice.
  sounds.clear();
  const int32_t drink = Give(22, GBITEM_CARRIED);
  // The item is consumed even though its partner condition fails, so the count drops back to the
  // glove alone.
  game->UseItem(drink);
  EXPECT_EQ(game->training[0], 60);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Items(), 1);
  // A stored item is not used.
  const int32_t stored = Give(26, GBITEM_STORED);
  game->UseItem(stored);
  EXPECT_NE(MgItem_Find(MGITEM_CAT2, stored), nullptr);
}

// The expected values fit a rise of 8 plus a draw from value - 7 numbers. For 12 the range is 5
// and the hook's 4 gives 12, with no glove raise on top.
TEST_F(GbItems, RandomRisesStayInTheirRangeAndASmallValueDrawsNothing) {
  Give(1, GBITEM_CARRIED | GBITEM_EQUIPPED);
  std::vector<uint32_t> ranges;
  MgRandom_SetHook([&](uint32_t n, bool) {
    ranges.push_back(n);
    return n - 1;
  });
  game->UseItem(Give(23, GBITEM_CARRIED));
  EXPECT_EQ(ranges, std::vector<uint32_t>({5, 5, 5, 5, 2})) << "four rises, then the boost voice";
  for (int32_t t : game->training) EXPECT_EQ(t, 12);
  ranges.clear();
  game->UseItem(Give(24, GBITEM_CARRIED));  // value 5: range -2 draws 0
  // Value 5 leaves no range, so the rise is the bare 8 and 12 becomes 20. The single recorded draw
  // is the voice's.
  for (int32_t t : game->training) EXPECT_EQ(t, 20);
  EXPECT_EQ(ranges, std::vector<uint32_t>({2}));
}

TEST_F(GbItems, EscapeAndStoreTheRest) {
  const int32_t glove = Give(1, GBITEM_CARRIED | GBITEM_EQUIPPED);
  const int32_t snack = Give(26, GBITEM_CARRIED);
  const int32_t stone = Give(53, GBITEM_CARRIED);
  game->fighters[1].maxHp = 100;
  game->fighters[1].hp = 50;
  // 50 + 36 stays under maxHp, so the raised amount is seen in full.
  game->UseItem(snack);
  EXPECT_EQ(game->fighters[1].hp, 86) << "30, raised by 20 %";
  MgItem_Renumber();
  // Item 25 carries two effects, and both show: the escape count is set and the loose carried
  // items move to storage, while the equipped glove stays in the bag.
  game->UseItem(Give(25, GBITEM_CARRIED));
  EXPECT_EQ(game->fighters[1].escape, 1);
  MgItem_Renumber();
  // Using items and renumbering may have changed the serials, so the items are looked up by
  // number.
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) {
    if (MgItem_Attribute(MGITEM_CAT2, i) == 53) {
      EXPECT_EQ(i->value2, GBITEM_STORED);
    }
    if (MgItem_Attribute(MGITEM_CAT2, i) == 1) {
      EXPECT_EQ(i->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
    }
  }
  (void)glove, (void)stone;
}

TEST_F(GbItems, CombiningImprovesAAndPaysB) {
  // Int64Slots is global, so its value is kept here and put back at the end; the checks compare
  // differences.
  const int64_t before = Int64Slots[0];
  const int32_t glove = Give(1, GBITEM_CARRIED);
  const int32_t stone = Give(53, GBITEM_STORED);
  // A keeps its serial and takes on B's additions: hp 100 + 10, atk 20 + 5, places 2 + 1. B may
  // lie in storage while A is carried.
  EXPECT_TRUE(game->CombineItems(glove, stone));
  CMgItem* g = MgItem_Find(MGITEM_CAT2, glove);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetHp(0), 110);
  EXPECT_EQ(g->GetAtk(0), 25);
  EXPECT_EQ(g->Word(44), 3) << "a skill place more";
  EXPECT_EQ(Items(), 1) << "the material is used up";
  EXPECT_TRUE(sounds.back() == "voice:DUN_S20038" || sounds.back() == "voice:DUN_S20039");
  EXPECT_EQ(Int64Slots[0] - before, 20 * int64_t{RewardMultipliers[7]} + 100) << "points as reward, money as it is";
  // Two materials: only the payment, and false when nothing is paid. (A gift renumbers, so
  // serials are taken after the gifts.)
  game->GiveItem(54, GBITEM_STORED);
  game->GiveItem(53, GBITEM_CARRIED);
  MgItem_Renumber();
  EXPECT_TRUE(game->CombineItems(Serial(54, GBITEM_STORED), Serial(53, GBITEM_CARRIED)));
  EXPECT_TRUE(sounds.back() == "voice:DUN_S20040" || sounds.back() == "voice:DUN_S20041");
  game->GiveItem(54, GBITEM_CARRIED);
  MgItem_Renumber();
  sounds.clear();
  // Dust has neither addpoint nor addmoney, so there is nothing to pay: the answer is false and no
  // voice plays.
  EXPECT_FALSE(game->CombineItems(Serial(54, GBITEM_STORED), Serial(54, GBITEM_CARRIED)));
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(game->CombineItems(Serial(54, GBITEM_STORED), Serial(54, GBITEM_STORED)))
      << "an item never combines with itself";
  Int64Slots[0] = before;
}

// The commands run as one chain on two gloves, each step starting from the states the last one
// left. At most one glove is equipped after any step.
TEST_F(GbItems, ListCommandsChangeStates) {
  const int32_t g1 = Give(1, GBITEM_CARRIED | GBITEM_EQUIPPED);
  const int32_t g2 = Give(2, GBITEM_STORED);
  game->ApplyItemCommand(6, g2);  // take out
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g2)->value2, GBITEM_CARRIED);
  game->ApplyItemCommand(1, g2);  // equip: the other glove is taken off
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g2)->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g1)->value2, GBITEM_CARRIED);
  // The serial passed is g1, yet g2 comes off: unequip acts on whichever glove is worn.
  game->ApplyItemCommand(2, g1);  // unequip takes off the equipped one
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g2)->value2, GBITEM_CARRIED);
  game->ApplyItemCommand(5, g1);  // store
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g1)->value2, GBITEM_STORED);
  game->ApplyItemCommand(4, g1);  // discard
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, g1), nullptr);
  // A serial that matches no item is ignored, so the count stays at the one glove left.
  game->ApplyItemCommand(4, 999);  // no such item: nothing
  EXPECT_EQ(Items(), 1);
}

}  // namespace
