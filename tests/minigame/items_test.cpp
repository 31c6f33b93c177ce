// The item inventory: gives, counts, removals, the catalogue's bounds, the stored block, the
// parameter block's operations, the element affinity and the action list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net_time.h"
#include "minigame/mg_item.h"
#include "minigame/mg_playdata.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "core/bytes.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"
#include "support/game_folder.h"

namespace {

// These tests drive the real inventory list, a process-wide list that gives extend in id order and
// that counts, removals, finds and the stored block then read. The fixture makes an empty list for
// each test and deletes it afterwards, so the nodes a test holds belong to that test alone. The
// parameter block, the element affinity and the action list are tried on objects or numbers of
// their own. The play data fixture at the end sends the same list through a save and a load in a
// game folder.
class Items : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs without a list.
  void SetUp() override { ASSERT_TRUE(MgItem_ListCreate()); }
  void TearDown() override {
    MgItem_ListDelete();
    // The hook is global and one test's hook captures a local by reference, so it must be dropped
    // before another test draws.
    MgRandom_SetHook(nullptr);
  }
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) ids.push_back(i->id);
    return ids;
  }
};

TEST_F(Items, GivesAreSortedByIdAndCarryEveryCategoryOfTheId) {
  struct Case {
    int32_t category, index;
    bool given;
    int32_t id, bits;
  };
  // Id 39 is index 21 of category 1 and also index 19 of category 2, so either give sets both
  // bits, 1 | 2 = 3. Category 4 starts at id 145. The refused rows sit just past an end: 78 in
  // category 1, 31 in category 8, id 276 in category 0.
  const Case cases[] = {
      {1, 21, true, 39, 3},   {2, 19, true, 39, 3},   {1, 1, true, 1, 1},     {2, 100, true, 144, 2},
      {4, 1, true, 145, 4},   {8, 30, true, 274, 8},  {0, 275, true, 275, 0}, {1, 78, false, 0, 0},
      {8, 31, false, 0, 0},   {2, -1, false, 0, 0},   {1, 0, false, 0, 0},    {0, 276, false, 0, 0},
      {0, -5, false, 0, 0},   {3, 5, true, 5, 1},     // any other category: the index is the id
  };
  for (const Case& c : cases) {
    CMgItem* item = nullptr;
    EXPECT_EQ(MgItem_Give(c.category, c.index, &item), c.given) << c.category << "/" << c.index;
    if (!c.given) continue;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->id, c.id);
    EXPECT_EQ(item->categories, c.bits);
  }
  // Each give adds its own node, so 39 stands twice, and the order is by id although 39 was given
  // before 1.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 5, 39, 39, 144, 145, 274, 275}));
  EXPECT_EQ(MgItem_Attribute(2, MgItem_First()->next->next), 19);
  EXPECT_EQ(MgItem_Attribute(4, MgItem_First()), 0);
  EXPECT_EQ(MgItem_IdOf(5, 3), 0);
  // The bare lookup does not check the table's end: 999 comes back as it is, while a give refuses
  // 276.
  EXPECT_EQ(MgItem_IdOf(0, 999), 999);
}

TEST_F(Items, CountsAndRemovalsFollowTheCatalogue) {
  CMgItem *first = nullptr, *second = nullptr;
  ASSERT_TRUE(MgItem_Give(1, 21, &first));
  ASSERT_TRUE(MgItem_Give(4, 2, nullptr));
  ASSERT_TRUE(MgItem_Give(1, 21, &second));
  EXPECT_EQ(first->next, second);  // side by side, in the order given
  EXPECT_EQ(MgItem_Count(1, 21), 2);
  EXPECT_EQ(MgItem_Count(2, 19), 2);
  EXPECT_EQ(MgItem_Count(8, 0), 3);   // index 0 counts all, whatever the category
  EXPECT_EQ(MgItem_Count(1, 500), 0); // outside the table: nothing
  EXPECT_TRUE(MgItem_Has(4, 2));
  EXPECT_FALSE(MgItem_Has(4, 3));
  EXPECT_EQ(MgItem_RemoveById(1, 500, 0), 0);
  EXPECT_EQ(MgItem_RemoveById(1, 21, 1), 1);
  EXPECT_EQ(MgItem_First(), first);  // the later copy went
  EXPECT_EQ(MgItem_Count(1, 21), 1);
  ASSERT_TRUE(MgItem_Give(1, 21, nullptr));
  EXPECT_EQ(MgItem_RemoveById(1, 21, 0), 2);  // 0: all of them

  MgItem_Give(1, 2, &first);
  MgItem_Give(2, 3, &second);
  MgItem_Give(8, 4, nullptr);
  first->value1 = 1;
  first->value2 = 6;
  second->value1 = 1;
  second->value2 = 1;
  // A 0 for value1 or value2 filters nothing. Both items have value1 = 1, and of their value2, 6
  // and 1, just the 6 passes a filter of 4.
  EXPECT_EQ(MgItem_CountByCategory(1 | 2, 0, 0), 2);
  EXPECT_EQ(MgItem_CountByCategory(1 | 2, 1, 4), 1);
  EXPECT_EQ(MgItem_CountByCategory(8, 1, 0), 0);
  MgItem_Renumber();
  // Renumbering gives serials in list order, so second is number 2. The category mask must fit as
  // well, which is why the same serial under category 1 finds nothing.
  EXPECT_EQ(MgItem_Find(2, 2), second);
  EXPECT_EQ(MgItem_Find(1, 2), nullptr);
  second->SetEntry(0, 55, 0, 1);
  // Both items fit mask 3 and value1 = 1, and first stands earlier in the list; the entry key 55
  // is what selects second.
  EXPECT_EQ(MgItem_FindEx(3, 1, 0, 55), second);
  EXPECT_EQ(MgItem_FindEx(3, 1, 6, 0), first);
  EXPECT_EQ(MgItem_FindEx(3, 1, 8, 0), nullptr);
  // A 1 resets the walk and returns no item; calls with 0 then step on from a position kept
  // between calls. At the end it keeps answering null until it is reset.
  EXPECT_EQ(MgItem_Iterate(8 | 2, 1), nullptr);
  EXPECT_EQ(MgItem_Iterate(8 | 2, 0), second);
  EXPECT_EQ(MgItem_Iterate(8 | 2, 0)->id, 245 + 3);
  EXPECT_EQ(MgItem_Iterate(8 | 2, 0), nullptr);
  EXPECT_EQ(MgItem_Iterate(8 | 2, 0), nullptr);
  MgItem_Remove(first);
  EXPECT_EQ(MgItem_Count(0, 0), 3);  // 23, 147 (left from above) and 248
  EXPECT_FALSE(MgItem_Has(1, 2));

  MgItem_ListDelete();
  EXPECT_FALSE(MgItem_Give(1, 1, nullptr));
  EXPECT_EQ(MgItem_Count(0, 0), 0);
  // Without a list the size is still that of the 16-byte header with no records.
  EXPECT_EQ(MgItem_ListSave(nullptr, 0), 16u);
}

TEST_F(Items, TheBlockLoadsOnlyWholeRecordsItHolds) {
  for (int32_t i = 1; i <= 5; ++i) MgItem_Give(4, i, nullptr);
  // The last parameter byte shows that a record is stored to its very end.
  MgItem_First()->params[2099] = 0xAB;
  // A null buffer only asks for the size.
  std::vector<uint8_t> block(MgItem_ListSave(nullptr, 0));
  ASSERT_EQ(block.size(), 16u + 5u * 2128u);
  ASSERT_EQ(MgItem_ListSave(block.data(), static_cast<uint32_t>(block.size())), block.size());
  EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "ItemList");
  EXPECT_EQ(Storage_GetLe32(&block[8]), 5u);
  EXPECT_EQ(Storage_GetLe32(&block[12]), block.size());
  EXPECT_EQ(Storage_GetLeI32(&block[16 + 8]), 145);  // the first record's id
  struct Case {
    uint32_t count, stated, given;
    size_t loaded;
  };
  // The smallest of three bounds wins: the count, the records in the stated size, and those in the
  // bytes given. In the third row (6500 - 16) / 2128 leaves 3 whole records, and the 100 bytes
  // over are dropped.
  const Case cases[] = {
      {5, 16 + 5 * 2128, 16 + 5 * 2128, 5},
      {900, 16 + 5 * 2128, 16 + 5 * 2128, 5},  // a count claiming more than the block holds
      {5, 16 + 5 * 2128, 16 + 3 * 2128 + 100, 3},  // a short stored block: whole records only
      {5, 16 + 2 * 2128, 16 + 5 * 2128, 2},    // the block's own size bounds it too
      {5, 16, 16, 0},
      {5, 8, 8, 0},                            // not even a header
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = block;
    Storage_PutLe32(&b[8], c.count);
    Storage_PutLe32(&b[12], c.stated);
    MgItem_ListLoad(b.data(), c.given);
    EXPECT_TRUE(MgItem_ListExists());
    // A load replaces the list: the records of the row before do not add to the count.
    EXPECT_EQ(Ids().size(), c.loaded) << c.count << " " << c.given;
  }
  MgItem_ListLoad(block.data(), static_cast<uint32_t>(block.size()));
  EXPECT_EQ(MgItem_First()->params[2099], 0xAB);
  EXPECT_EQ(MgItem_First()->serial, 1);
}

TEST_F(Items, ParameterBlockStatsSkillsAndEntries) {
  CMgItem item;
  item.Init(7, 30, 9, 111, 222);
  EXPECT_EQ(item.GetAtk(1), 2);
  EXPECT_EQ(item.GetDef(1), 7);
  EXPECT_EQ(item.GetHp(1), 30);
  EXPECT_EQ(item.GetSpd(1), 9);
  EXPECT_EQ(item.Word(276), 111);
  EXPECT_EQ(item.Word(280), 222);
  item.SetBase(40, 5, 6, 7, 0x1);
  // Result bit 1 tells that a stat grew and bit 2 that a status bit is new, so the third call
  // answers 3 and the fourth, with 0x2 already held, just 1.
  EXPECT_EQ(item.AddBonus(0, 0, 0, 0, 0x1), 2);  // a new bonus status bit
  EXPECT_EQ(item.AddBonus(0, 0, 0, 0, 0x1), 0);
  EXPECT_EQ(item.AddBonus(2, 3, 0, 0, 0x2), 3);
  EXPECT_EQ(item.AddBonus(1, 0, 0, 0, 0x2), 1);
  EXPECT_EQ(item.Word(20), 4);  // applications counted
  // Part 0 is base plus bonus, 40 + 3; part 2 is the bonus alone, and an unknown part such as 5
  // reads 0.
  EXPECT_EQ(item.GetHp(0), 43);
  EXPECT_EQ(item.GetAtk(2), 3);
  EXPECT_EQ(item.GetSpd(5), 0);
  EXPECT_TRUE(item.SetExtra(10, 0, 0x100, 0));
  EXPECT_EQ(item.AddSkill(11, 0, 0x10, 0), 0);  // no skill place yet
  // Each call opens one more skill place; 8 is its result bit, not the count.
  EXPECT_EQ(item.IncCounter(), 8);
  EXPECT_EQ(item.IncCounter(), 8);
  EXPECT_EQ(item.AddSkill(10, 0, 0x20, 0), 0);  // entry 0's key is refused
  EXPECT_EQ(item.AddSkill(11, 0, 0x10, 0), 4);
  EXPECT_EQ(item.AddSkill(11, 0, 0x10, 0), 0);
  // Part 1 joins the base's 0x1 with the extra's 0x100, part 2 the bonus's 0x1 | 0x2 with the
  // skill's 0x10, and part 0 is both together.
  EXPECT_EQ(item.GetStatus(0), 0x1 | 0x2 | 0x100 | 0x10);
  EXPECT_EQ(item.GetStatus(1), 0x1 | 0x100);
  EXPECT_EQ(item.GetStatus(2), 0x1 | 0x2 | 0x10);
  EXPECT_EQ(item.GetEquip(0), 10);
  EXPECT_EQ(item.GetEquip(1), 11);
  EXPECT_EQ(item.GetEquip(2), 0);
  EXPECT_EQ(item.ClearStatus(0x10), 0);  // only items with value 1 = 1
  item.value1 = 1;
  // 0x1 is held by base and bonus alike and must leave both, or the total below would still show
  // it.
  EXPECT_EQ(item.ClearStatus(0x10 | 0x1), 0x10000);
  EXPECT_EQ(item.GetStatus(0), 0x2 | 0x100);
  EXPECT_EQ(item.ClearStatus(0x1000), 0);
  // Word 44 holds the number of skill places; at 127 it grows no further and the call answers 0.
  item.SetWord(44, 127);
  EXPECT_EQ(item.IncCounter(), 0);
  item.SetWord(48, 100000);  // a damaged count stays inside the block
  EXPECT_EQ(item.GetEquip(126), 0);
  EXPECT_EQ(item.AddSkill(99, 0, 0, 0), 0);

  CMgItem e;
  EXPECT_EQ(e.SetEntry(0, 5, 0, 100), 1);
  EXPECT_EQ(e.SetEntry(1, 5, 2, 40), 2);
  EXPECT_EQ(e.SetEntry(2, 6, 1, -30), 3);
  EXPECT_EQ(e.SetEntry(16, 1, 1, 1), 3);  // outside the view
  // 15 percent is added to the entries whose third argument is 0 or 1: 100 gains 15 and -30 gains
  // -4.5, cut to -4. The 40, set with 2, stays.
  EXPECT_EQ(e.Regenerate(15), 0x10);
  EXPECT_EQ(e.SumByKey(5), 100 + 15 + 40);
  EXPECT_EQ(e.SumByKey(6), -30 - 4);  // toward zero
  CMgItem none;
  EXPECT_EQ(none.Regenerate(50), 0);
}

TEST_F(Items, ElementAffinityReducesSetsToOneElementEach) {
  struct Case {
    int32_t attack, defence, percent, out;
  };
  const Case cases[] = {
      {1, 6, 50, 1},    // fire against water and thunder: the defence takes water
      {8, 16, 130, 8},  {32, 1, 100, 0}, {2, 1, 150, 2}, {4, 2, 150, 4}, {16, 7, 110, 16},
      {3, 1, 150, 2},   // fire and water against fire: water
      {24, 4, 110, 8},  // light and dark: light
      {0, 0, 100, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the call itself writes the 0 in the rows that expect it.
    int32_t out = -1;
    EXPECT_EQ(MgItem_ElementAffinity(c.attack, c.defence, &out), c.percent) << c.attack << " vs " << c.defence;
    EXPECT_EQ(out, c.out) << c.attack << " vs " << c.defence;
  }
  MgRandom_SetHook([](uint32_t, bool) { return 0u; });  // names fire, then fire again
  EXPECT_EQ(MgItem_PickRandomBit(0x1 | 0x10), 1);
  int calls = 0;
  MgRandom_SetHook([&calls](uint32_t, bool) { return static_cast<uint32_t>(calls++); });
  EXPECT_EQ(MgItem_PickRandomBit(0x8), 8);  // draws until it names a set bit
  // Draws 0, 1 and 2 name bits that are not set; draw 3 names 1 << 3 = 8.
  EXPECT_EQ(calls, 4);
  // No element bit is set, so the answer is 0 instead of draws without end.
  EXPECT_EQ(MgItem_PickRandomBit(0x20), 0);
}

TEST(ActionList, AddModesPlaceNodes) {
  CActionList list;
  list.Add(1, 0, 0, 0, 0);
  list.Add(2, 0, 0, 0, 1);  // front
  list.Add(3, 0, 0, 0, 2);  // after the first
  list.Add(4, 0, 0, 0, 7);  // back
  std::vector<int32_t> order;
  for (MGACTIONNODE* n = list.First(); n; n = list.Next(n)) order.push_back(n->a);
  // The list grows as 1, then 2 1, then 2 3 1, then 2 3 1 4.
  EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1, 4}));
  list.PopLast();
  EXPECT_EQ(list.Last()->a, 1);
  list.Remove(list.First());
  EXPECT_EQ(list.Count(), 2);
  CActionList empty;
  empty.Add(9, 0, 0, 0, 2);  // after the first of none: at the back
  EXPECT_EQ(empty.First()->a, 9);
  EXPECT_EQ(empty.First()->state, 1);
}

class ItemsPlayData : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    NetTime_SetServer(nullptr, 0);
    SaveFolder_Init();
    MgRecord_Clear();
    MgPlayData_Register();
  }
  void TearDown() override {
    // The owners are unregistered before the list and records they serve are cleared.
    PlayData_SetOwners({}, {});
    MgItem_ListDelete();
    MgRecord_Clear();
    GameFolder::TearDown();
  }
};

TEST_F(ItemsPlayData, InventoryOfThreeHundredItemsRoundTrips) {
  ASSERT_TRUE(MgItem_ListCreate());
  for (int32_t i = 0; i < 300; ++i) {
    CMgItem* item = nullptr;
    // Indices 1 to 100 come round three times, so value3 and one parameter byte tell the copies
    // apart.
    ASSERT_TRUE(MgItem_Give(4, 1 + i % 100, &item));
    item->value3 = i;
    item->params[i % 2100] = static_cast<uint8_t>(i);
  }
  MgItem_Renumber();
  ASSERT_EQ(PlayData_Save(), 1);
  auto decoded = [this] {
    const std::string bytes = ReadBack("save/syssvkw.dat");
    std::vector<uint8_t> plain(SaveCodec_DecodedSize(bytes.size()));
    // The buffer is sized from the encoded length first, then cut to what the decoder really
    // wrote.
    plain.resize(SaveCodec_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), plain.data(), bytes.size()));
    return plain;
  };
  const std::vector<uint8_t> first = decoded();
  // The item block follows a 16-byte header and the 327200 bytes of records.
  const size_t items = 16 + 327200;
  ASSERT_GE(first.size(), items + 16 + 300 * 2128);
  EXPECT_EQ(Storage_GetLe32(&first[12]), 16u + 300u * 2128u);
  EXPECT_EQ(Storage_GetLe32(&first[items + 8]), 300u);
  // With the list gone, the 300 items counted below can only come from the file.
  MgItem_ListDelete();
  ASSERT_EQ(PlayData_Load(), 1);
  EXPECT_EQ(MgItem_Count(0, 0), 300);
  ASSERT_EQ(PlayData_Save(), 1);
  const std::vector<uint8_t> second = decoded();
  ASSERT_EQ(second.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin() + items, first.begin() + items + 16 + 300 * 2128, second.begin() + items));
  // An unreadable play data leaves an empty list.
  Write("save/syssvkw.dat", "garbage");
  // The backup goes too, so that the garbage is the only play data left to read.
  Remove("save/syssvkw.dat.BAK");
  EXPECT_EQ(PlayData_Load(), 0);
  EXPECT_TRUE(MgItem_ListExists());
  EXPECT_EQ(MgItem_Count(0, 0), 0);
}

}  // namespace
