// The dungeon's item list and its pop-up on the headless board: building by state and kind,
// scrolling by the wheel, the cell and button hit tests, the pop-up's kind, side and buttons,
// the hover frame, and the items screen's commands through the game.
#include <gtest/gtest.h>

#include <vector>

#include "dungeon_fixture.h"
#include "minigame/dungeon/gb_item_list.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"
#include "vm/variables.h"
#include "vm/system_data.h"

namespace {

class GbItemList : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    ASSERT_TRUE(MgItem_ListCreate());
    for (const char* n : {"mg07_bc_file3", "mg07_bc_file5"}) WriteImage(n, 400, 700, 0xFFC0C0C0);
    WriteImage("mg07_il000", 159, 45, 0xFF806040);
    WriteImage("mg07_icon000", 72, 72, 0xFF406080);
    StartGame();
    StartGraphics();
    for (int32_t s = 266; s <= 311; ++s) MgBoard_LoadSprite(kGbOwner, GB_SpriteDef(s), s);
  }
  void TearDown() override {
    MgItem_ListDelete();
    DungeonTest::TearDown();
  }
  // n items of a kind and state (consumables of subtype 1).
  static void Add(int32_t n, int32_t kind, int32_t itemState) {
    for (int32_t i = 0; i < n; ++i) {
      CMgItem* item = nullptr;
      ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, kind == GBKIND_EQUIPMENT ? 1 : kind == GBKIND_CONSUMABLE ? 21 : 53, &item));
      item->value1 = kind;
      item->value2 = itemState;
      if (kind == GBKIND_CONSUMABLE) item->SetWord(4, 1);
    }
  }
  CMiniGameGBItemList& list() { return game->itemList; }
};

TEST_F(GbItemList, ElevenItemsScrollByNineUpToTheirMaximum) {
  Add(11, GBKIND_CONSUMABLE, GBITEM_CARRIED);
  list().SetupScrollBar(296, 297, 211.0f, 406.0f);
  list().Open(0, 0, 20);
  EXPECT_EQ(list().count, 11);
  EXPECT_EQ(list().scrollMax, 47);
  EXPECT_TRUE(MgBoard_IsVisible(297)) << "the thumb";
  for (int32_t step = 0; step < 5; ++step) list().OnWheel(-120);
  EXPECT_EQ(list().scroll, 45);
  list().OnWheel(-120);
  EXPECT_EQ(list().scroll, 47);
  EXPECT_TRUE(MgBoard_IsUsed(282 + 8)) << "a row on: the eleventh item in cell 8";
  EXPECT_FALSE(MgBoard_IsUsed(282 + 9));
  list().OnWheel(120);
  EXPECT_EQ(list().scroll, 38);
  list().Close();
  // Ten items: nothing to scroll, no thumb.
  MgItem_Remove(MgItem_First());
  list().Open(0, 0, 20);
  EXPECT_EQ(list().scrollMax, 0);
  EXPECT_FALSE(MgBoard_IsVisible(297));
  list().OnWheel(-120);
  EXPECT_EQ(list().scroll, 0);
}

TEST_F(GbItemList, BuildFiltersByStateKindAndExclusion) {
  Add(2, GBKIND_EQUIPMENT, GBITEM_CARRIED);
  Add(1, GBKIND_CONSUMABLE, GBITEM_STORED);
  Add(3, GBKIND_OTHER, GBITEM_CARRIED);
  MgItem_Renumber();
  CMiniGameGBItemList& l = list();
  l.Build(GBITEM_CARRIED, 255, 0);
  EXPECT_EQ(l.count, 5);
  l.Build(GBITEM_CARRIED, 33, 1);  // equipment and materials, the first glove excluded
  EXPECT_EQ(l.count, 4);
  EXPECT_EQ(l.entries[0].serial, 2);
  l.Build(GBITEM_STORED | GBITEM_CARRIED, 7, 0);  // equipment and consumables of subtypes 1, 2
  EXPECT_EQ(l.count, 3);
  l.Build(GBITEM_STORED, 32, 0);
  EXPECT_EQ(l.count, 0);
}

TEST_F(GbItemList, RowFiveAnswersOnlyWhenScrolledThreePixels) {
  CMiniGameGBItemList& l = list();
  for (uint8_t& p : l.cellPresent) p = 1;
  struct CASE {
    int32_t scroll, x, y, code;
  };
  const CASE cases[] = {
      {0, 20, 211, 12},  {0, 180, 255, 13}, {0, 180, 256, 0},  {0, 20, 445, 20}, {0, 20, 446, 0},
      {2, 20, 444, 0},   {2, 20, 443, 20},  {3, 20, 445, 22},  {3, 20, 444, 0},   {3, 340, 445, 0},
      {46, 200, 402, 23},
      {0, 174, 300, 0},  {47, 20, 211, 12},
  };
  for (const CASE& c : cases) {
    l.scroll = c.scroll;
    EXPECT_EQ(l.HitTest(c.x, c.y), c.code) << c.scroll << " " << c.x << "," << c.y;
  }
  l.scroll = 0;
  l.cellPresent[1] = 0;
  EXPECT_EQ(l.HitTest(180, 220), 0) << "an empty cell";
  // Buttons by mode and tab.
  l.mode = 0;
  l.tab = 0;
  EXPECT_EQ(l.HitTestButtons(200, 150), 10);
  EXPECT_EQ(l.HitTestButtons(100, 150), 0);
  l.tab = 1;
  EXPECT_EQ(l.HitTestButtons(100, 150), 11);
  EXPECT_EQ(l.HitTestButtons(72, 600), 0);
  EXPECT_EQ(l.HitTestButtons(300, 600), 8);
  l.mode = 2;
  EXPECT_EQ(l.HitTestButtons(300, 600), 0);
  EXPECT_EQ(l.HitTestButtons(150, 600), 9);
}

TEST_F(GbItemList, PopUpKindsSidesAndTheFullBag) {
  Add(2, GBKIND_CONSUMABLE, GBITEM_CARRIED);
  Add(1, GBKIND_EQUIPMENT, GBITEM_STORED);
  list().SetupScrollBar(296, 297, 211.0f, 406.0f);
  list().Open(0, 0, 2);
  // A pick in the right column opens the pop-up on the left.
  EXPECT_EQ(list().OnClick(1, 200, 220), 0);
  EXPECT_EQ(list().OnClick(0, 200, 220), 0);
  ASSERT_TRUE(list().menu.shown);
  EXPECT_EQ(list().menu.kind, 3);
  EXPECT_EQ(list().menu.side, 1);
  EXPECT_EQ(list().menu.HitTest(200, 230), 0);
  EXPECT_EQ(list().menu.HitTest(60, 230), 24);
  // The use button answers the command; the pop-up hides.
  EXPECT_EQ(list().OnClick(1, 60, 230), GBLIST_USE);
  EXPECT_FALSE(list().menu.shown);
  list().OnClick(0, 60, 230);
  // The stored tab with two carried items and a limit of two: no take-out.
  list().OnClick(1, 200, 150);
  EXPECT_EQ(list().OnClick(0, 200, 150), 0);
  EXPECT_EQ(list().tab, 1);
  list().OnClick(1, 20, 220);
  list().OnClick(0, 20, 220);
  ASSERT_TRUE(list().menu.shown);
  EXPECT_EQ(list().menu.kind, 5);
  EXPECT_EQ(list().menu.side, 0);
  EXPECT_FALSE(list().menu.enabled[2]) << "no take-out at the carry limit";
  EXPECT_EQ(list().menu.HitTest(200, 290), 0);
  // Cancel hides the pop-up and answers nothing.
  EXPECT_EQ(list().OnClick(1, 200, 320), 0);
  EXPECT_FALSE(list().menu.shown);
}

TEST_F(GbItemList, LeavingACellHidesTheHoverFrame) {
  Add(12, GBKIND_CONSUMABLE, GBITEM_CARRIED);
  list().SetupScrollBar(296, 297, 211.0f, 406.0f);
  list().Open(0, 0, 20);
  for (int32_t i = 0; i < 4; ++i) list().OnWheel(-120);  // 36: row 5 answers
  for (const int32_t y : {230, 420}) {
    list().OnMouseMove(20, y);
    EXPECT_TRUE(MgBoard_IsVisible(281)) << y;
    EXPECT_EQ(sounds.back(), "se:SE_714");
    list().OnMouseMove(20, 520);
    EXPECT_FALSE(MgBoard_IsVisible(281)) << y;
  }
}

TEST_F(GbItemList, TheItemsScreenStoresTakesOutAndEquips) {
  Add(1, GBKIND_EQUIPMENT, GBITEM_CARRIED);
  game->settings.maxCarryItem[0] = 5;
  game->state = 3;
  EXPECT_EQ(game->Update(), 4);
  EXPECT_EQ(sounds.back(), "voice:DUN_S20034");
  auto click = [this](int32_t x, int32_t y) {
    game->OnButton(1, x, y);
    game->OnButton(0, x, y);
  };
  click(20, 220);   // the glove
  click(210, 230);  // equip
  EXPECT_EQ(MgItem_First()->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
  click(20, 220);
  EXPECT_EQ(game->itemList.menu.kind, 2) << "an equipped glove offers unequip";
  click(210, 292);  // store
  EXPECT_EQ(MgItem_First()->value2, GBITEM_STORED | GBITEM_EQUIPPED);
  click(200, 150);  // the stored tab
  click(20, 220);
  click(210, 292);  // take out
  EXPECT_EQ(MgItem_First()->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
  click(20, 600);   // the menu bar: the stage list
  EXPECT_EQ(game->state, 11);
  EXPECT_FALSE(game->itemList.open);
}

}  // namespace

namespace {

// The workshop: each box's list leaves out the other box's item, the description's cells and
// scroll range, combining with its payment and the fresh start.
class GbWorkshop : public GbItemList {
 protected:
  void SetUp() override {
    GbItemList::SetUp();
    // A material whose description is 50 double-byte characters, and one cut at an odd zero.
    std::string text = "[g]\nitemno = 1\ntype = 1\nhp = 10\nslot = 1\n"
                       "[m]\nitemno = 53\ntype = 3\naddatk = 7\naddpoint = 3\ndescript = \"";
    for (int i = 0; i < 50; ++i) text += "\xE3\x81\x82";  // a full-width letter, UTF-8 here
    text += "\"\n[n]\nitemno = 54\ntype = 3\nadddef = -12345\ndescript = \"\x82\xA0" "A\"\n";
    ASSERT_TRUE(GB_ReadDataText(&game->data, text.c_str()));
    game->settings.maxCarryItem[0] = 8;
    ASSERT_TRUE(game->GiveItem(1, GBITEM_CARRIED));
    ASSERT_TRUE(game->GiveItem(53, GBITEM_STORED));
    MgItem_Renumber();
  }
  void Click(int32_t x, int32_t y) {
    game->OnButton(1, x, y);
    game->OnButton(0, x, y);
  }
};

TEST_F(GbWorkshop, BoxesExcludeEachOthersItemAndCombiningPays) {
  game->state = 9;
  EXPECT_EQ(game->Update(), 10);
  EXPECT_EQ(sounds.back(), "voice:DUN_S20037");
  EXPECT_EQ(game->HitWorkshop(180, 430), 0) << "no combine button before both boxes";
  Click(90, 200);  // box A: equipment and consumables
  ASSERT_TRUE(game->itemList.open);
  EXPECT_EQ(game->itemList.mode, 1);
  EXPECT_EQ(game->itemList.count, 1);
  Click(20, 220);  // the glove
  EXPECT_FALSE(game->itemList.open);
  EXPECT_EQ(game->workshopItems[0], 1);
  Click(260, 200);  // box B: equipment and materials, without the glove in box A
  ASSERT_TRUE(game->itemList.open);
  EXPECT_EQ(game->itemList.mode, 3);
  ASSERT_EQ(game->itemList.count, 0) << "the stone is stored: the list shows the carried tab";
  Click(180, 600);  // close
  EXPECT_FALSE(game->itemList.open);
  MgItem_Find(MGITEM_CAT2, 2)->value2 = GBITEM_CARRIED;
  Click(260, 200);
  ASSERT_EQ(game->itemList.count, 1);
  Click(20, 220);
  EXPECT_EQ(game->workshopItems[1], 2);
  EXPECT_EQ(game->panelRange, 90) << "B's preview: ATK+7 and an empty cell, then 75 pairs: 156 cells";
  EXPECT_EQ(game->HitWorkshop(180, 430), 24);
  // Box A's list now leaves out B's stone.
  Click(90, 200);
  EXPECT_EQ(game->itemList.excludedSerial, 2);
  Click(180, 600);
  const int64_t before = Int64Slots[0];
  Click(180, 430);  // combine
  EXPECT_EQ(game->workshopStep, 3);
  EXPECT_EQ(MgItem_First()->GetAtk(0), 7);
  EXPECT_EQ(Int64Slots[0] - before, 3 * int64_t{RewardMultipliers[7]});
  EXPECT_EQ(MgItem_Find(MGITEM_CAT2, 2), nullptr) << "the stone is used up";
  EXPECT_EQ(game->HitWorkshop(90, 200), 0) << "the boxes rest after combining";
  Click(180, 430);  // a fresh start
  EXPECT_EQ(game->workshopStep, 0);
  EXPECT_EQ(game->workshopItems[0], 0);
  Int64Slots[0] = before;
}

TEST_F(GbWorkshop, DescriptionCellsAndScrollRange) {
  MgItem_Renumber();
  // Preview of the stone: ATK+7 and an empty cell (6), then the text, given as UTF-8 here
  // (three bytes a letter): 150 bytes read as 75 pairs of two cells each.
  const int32_t cells = game->ShowItemInfo(0, 2);
  EXPECT_EQ(cells, 6 + 2 * 75);
  EXPECT_EQ(game->panelRange, cells - 66);
  for (int32_t i = 0; i < cells; ++i) game->ScrollItemInfo(-120);
  EXPECT_EQ(game->panelScroll, cells - 66);
  game->ScrollItemInfo(120);
  EXPECT_EQ(game->panelScroll, cells - 67);
  game->ClearItemInfo();
  EXPECT_EQ(game->panelRange, 0);
  // A magnitude past 9999 shows as 9999: DEF-9999 and an empty cell (9), made even (10); the
  // three-byte text (a double-byte letter and an "A") ends at its first zero byte: one pair.
  ASSERT_TRUE(game->GiveItem(54, GBITEM_CARRIED));
  MgItem_Renumber();
  EXPECT_EQ(game->ShowItemInfo(0, 3), 12);
  EXPECT_EQ(game->panelRange, 0);
}

}  // namespace
