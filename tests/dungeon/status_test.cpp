// The status screen and its scroll panel.
#include <gtest/gtest.h>

#include "dungeon_fixture.h"
#include "minigame/board.h"
#include "minigame/mg_item.h"

namespace {

// Drives the status screen, its scroll panel and the confirmation screen through the game object,
// and checks which board slots show, which state follows and which sound came last. Prepare comes
// first in a test, as it puts the digit sprites, the data and a glove in place. The screen tests
// then set the state by hand, open the screen through Update or OpenStatus, and work it with mouse
// moves and a press followed by a release.
class DungeonStatus : public DungeonTest {
 protected:
  // The item list is made after the base set-up and deleted before the base tear-down, so it
  // exists for the whole test body.
  void SetUp() override {
    DungeonTest::SetUp();
    ASSERT_TRUE(MgItem_ListCreate());
  }
  void TearDown() override {
    MgItem_ListDelete();
    DungeonTest::TearDown();
  }
  // Graphics, the data, the status sprites (digits on the board) and a glove.
  CMgItem* Prepare() {
    StartGame(3);
    // The third entries, 120 hit points and 3 defence, are the level's share in the sums below.
    // Prepare uses EXPECT because ASSERT needs a function that returns void.
    EXPECT_TRUE(GB_ReadDataText(&game->data, "[p]\ncharano = 0\nhp = 100,110,120,130,140,150,160\n"
                                             "def = 1,2,3,4,5,6,7\n"));
    for (int32_t s = 112; s <= 159; ++s) Solid(7, s, 16, 24, 0xFFFFFFFF, 0, 0);
    for (int32_t s = 266; s <= 270; ++s) Solid(7, s, 71, 74, 0xFF808080, 0, 0);
    for (int32_t s : {310, 311}) Solid(7, s, 71, 74, 0xFF808080, 0, 0);
    WriteImage("mg07_st_panel", 360, 154, 0xFF303030);
    CMgItem* glove = nullptr;
    EXPECT_TRUE(MgItem_Give(MGITEM_CAT2, 1, &glove));
    glove->value1 = 1;
    glove->value2 = 4;
    glove->SetBase(120, 30, 20, 5, 2);
    game->training[0] = 10;
    game->training[1] = 2;
    game->training[2] = 3;
    return glove;
  }
  // Leading positions are hidden, so the visible slots of a row count its digits: 250 on five
  // positions gives 3.
  static int Shown(int32_t first, int32_t n) {
    int count = 0;
    for (int32_t i = 0; i < n; ++i) count += MgBoard_IsVisible(first + i);
    return count;
  }
};

TEST_F(DungeonStatus, FromTheMenuShowsBaseGloveAndTraining) {
  Prepare();
  game->state = 5;
  EXPECT_EQ(game->Update(), 6);
  // Hit points 120 + 120 + 10 = 250 (three positions), defence 3 + 20 + 3 = 26 (two).
  EXPECT_EQ(Shown(120, 5), 3);
  EXPECT_EQ(Shown(130, 5), 2);
  EXPECT_EQ(Shown(140, 4), 3) << "the glove's 120";
  EXPECT_TRUE(MgBoard_IsVisible(266));
  EXPECT_FALSE(MgBoard_IsVisible(311));
  EXPECT_EQ(sounds.back(), "voice:DUN_S20035");
  EXPECT_EQ(game->panel.open, 1);
  game->OnMouseMove(150, 600);
  EXPECT_EQ(sounds.back(), "se:SE_701");
  game->OnButton(1, 150, 600);
  game->OnButton(0, 150, 600);
  EXPECT_EQ(game->state, 7);
  EXPECT_EQ(sounds.back(), "se:SE_702");
  EXPECT_EQ(game->panel.open, 0);
  EXPECT_FALSE(MgBoard_IsVisible(112));
}

TEST_F(DungeonStatus, FromTheWalkShowsCurrentHitPointsAndGoesBack) {
  Prepare();
  // From the walk the row shows this 40, two digits, and not the computed 250 with its three.
  game->fighters[1].hp = 40;
  // The back button leads to this state, as the 18 at the end shows.
  game->returnState = 18;
  game->state = 26;
  game->OpenStatus(true);
  EXPECT_EQ(Shown(120, 5), 2) << "40";
  EXPECT_FALSE(MgBoard_IsVisible(120));
  EXPECT_FALSE(MgBoard_IsVisible(266));
  EXPECT_TRUE(MgBoard_IsVisible(311));
  game->OnButton(1, 50, 600);  // where the bar would be: nothing from the walk
  game->OnButton(0, 50, 600);
  EXPECT_EQ(game->state, 26);
  game->OnMouseMove(150, 600);
  EXPECT_EQ(sounds.back(), "se:SE_720");
  game->OnButton(1, 150, 600);
  game->OnButton(0, 150, 600);
  EXPECT_EQ(game->state, 18);
  EXPECT_EQ(sounds.back(), "se:SE_721");
}

TEST_F(DungeonStatus, ThePanelScrollsWithinItsContent) {
  Prepare();
  CGBScrollPanel& p = game->panel;
  p.Create(1);
  WriteImage("mg07_tall", 360, 200, 0xFF808080);
  MGSPRITEDEF tall{MGSPRITE_POS, "mg07_tall", 0, 0, 0, 0, 0, 360, 200, nullptr};
  p.AddImage(tall, 0, 0);
  // The second picture ends at 60 + 200 = 260; the panel shows 154 of that, which leaves 106 to
  // scroll.
  p.AddImage(tall, 0, 60);
  p.Finish();
  EXPECT_EQ(p.maximum, 260 - 154);
  p.Open();
  // The wheel's sign counts and not its size: -1 moves 9 down, and 5 later moves 9 back, from 106
  // to 97. Twenty steps down would pass the end, so they stop at 106.
  p.OnWheel(-1);
  EXPECT_EQ(p.position, 9);
  for (int i = 0; i < 20; ++i) p.OnWheel(-120);
  EXPECT_EQ(p.position, 106);
  float x = 0, y = 0;
  MgBoard_GetPos(307, &x, &y);
  EXPECT_EQ(y, 300.0f - 106.0f);
  p.OnWheel(5);
  EXPECT_EQ(p.position, 97);
  p.OnWheel(0);
  EXPECT_EQ(p.position, 97);
  p.Close();
  EXPECT_FALSE(MgBoard_IsUsed(307));
  p.OnWheel(5);
  EXPECT_EQ(p.position, 97) << "a closed panel does not scroll";
  p.Create(0);
  p.AddImage(tall, 0, 0);
  p.Finish();
  // 200 - 154 = 46: Create has dropped the height of the earlier pictures.
  EXPECT_EQ(p.maximum, 46);
  p.Create(2);
  p.Finish();
  EXPECT_EQ(p.maximum, 0) << "short content does not scroll";
}

}  // namespace

namespace {

TEST_F(DungeonStatus, TheConfirmationGoesInOrBack) {
  Prepare();
  for (int32_t s = 253; s <= 263; ++s) Solid(7, s, 20, 20, 0xFFFFFFFF, 0, 0);
  for (int32_t s = 253; s <= 263; ++s) MgBoard_Show(s, false);  // as the loader leaves them
  game->selectedStage = 1;
  game->state = 13;
  EXPECT_EQ(game->Update(), 14);
  EXPECT_TRUE(MgBoard_IsVisible(260));
  EXPECT_FALSE(MgBoard_IsVisible(262));
  // Slots 260 and 262 are two looks of the go button that hovering swaps; x 180 lies between the
  // buttons and swaps them back.
  game->OnMouseMove(50, 500);
  EXPECT_EQ(sounds.back(), "se:SE_705");
  EXPECT_FALSE(MgBoard_IsVisible(260));
  EXPECT_TRUE(MgBoard_IsVisible(262));
  game->OnMouseMove(180, 500);
  EXPECT_TRUE(MgBoard_IsVisible(260));
  EXPECT_FALSE(MgBoard_IsVisible(262));
  game->OnButton(1, 50, 500);  // press on go, release on back: nothing
  game->OnButton(0, 250, 500);
  EXPECT_EQ(game->state, 14);
  game->OnButton(1, 250, 500);
  game->OnButton(0, 250, 500);
  EXPECT_EQ(game->state, 11);
  EXPECT_EQ(sounds.back(), "se:SE_707");
  EXPECT_FALSE(MgBoard_IsVisible(253));
  game->state = 13;
  game->Update();
  game->OnButton(1, 50, 500);
  game->OnButton(0, 50, 500);
  EXPECT_EQ(game->state, 15);
  EXPECT_EQ(sounds.back(), "se:SE_706");
  EXPECT_EQ(game->Update(), 17) << "the dungeon is entered and the first cards dealt at once";
  // Only the first 15 characters are compared, so the end of the voice's name may vary.
  EXPECT_EQ(sounds.back().substr(0, 15), "voice:DUN_S2004") << "the guide's line on entering";
}

}  // namespace
