// The stage list on the board after a real load: fog, marks, scrolling, the thumb drag and the
// press rule.
#include <gtest/gtest.h>

#include "dungeon_fixture.h"
#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"

namespace {

class DungeonStageListThread : public DungeonTest {
 protected:
  // Loads the game and opens the stage list (state 12), with stage flags 1 to cleared set.
  void Open(int32_t cleared) {
    StartGame();
    for (const char* n : {"mg07_ss_bg", "mg07_ss_base"}) WriteImage(n, 360, 1350, 0xFF204060);
    for (const char* n : {"mg07_ss_mask1", "mg07_ss_mask2"}) WriteImage(n, 360, 1350, 0x80000000);
    for (const char* n : {"mg07_bc_file3", "mg07_bc_file4", "mg07_bc_file5", "mg07_bc_file6", "mg07_bc_file7"})
      WriteImage(n, 400, 600, 0xFFC0C0C0);
    if (cleared > 0) {
      MgRecord_AddScore(7, 0, 0);
      int32_t flags[12] = {1};
      for (int32_t s = 1; s <= cleared; ++s) flags[s] = 1;
      MgRecord_SaveData(7, flags, 12);
    }
    ASSERT_TRUE(game->Start());
    ASSERT_TRUE(WaitFor([] { return GBLoader_IsDone(); }));
    ASSERT_EQ(game->Update(), 2);
    ASSERT_EQ(game->Update(), 11);
    ASSERT_EQ(game->Update(), 12);
  }
  void ClickAt(int32_t x, int32_t y) {
    game->OnButton(1, x, y);
    game->OnButton(0, x, y);
  }
};

TEST_F(DungeonStageListThread, OpensAtTheBottomWithMarksOfTheClearedStages) {
  ASSERT_NO_FATAL_FAILURE(Open(3));
  float x = 0, y = 0;
  MgBoard_GetPos(202, &x, &y);
  EXPECT_EQ(y, -750.0f);
  EXPECT_TRUE(MgBoard_IsVisible(202));
  EXPECT_TRUE(MgBoard_IsVisible(266));
  EXPECT_FALSE(MgBoard_IsVisible(311));
  for (int32_t s = 1; s <= 10; ++s) EXPECT_EQ(MgBoard_IsVisible(212 + s), s <= 3) << "mark of stage " << s;
  MgBoard_GetPos(225, &x, &y);
  EXPECT_EQ(y, 362.0f);
  EXPECT_EQ(sounds.back(), "voice:DUN_S20033");
}

TEST_F(DungeonStageListThread, APressAndReleaseOnOneStageSelectsIt) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  game->OnButton(1, 100, 450);  // stage 1
  game->OnButton(0, 345, 200);  // the track
  EXPECT_EQ(game->state, 12);
  game->OnMouseMove(100, 450);
  EXPECT_TRUE(MgBoard_IsVisible(203)) << "the hover highlight";
  EXPECT_EQ(sounds.back(), "se:SE_703");
  ClickAt(250, 350);  // stage 2 is closed
  EXPECT_EQ(game->state, 12);
  ClickAt(100, 450);
  EXPECT_EQ(game->state, 13);
  EXPECT_EQ(game->selectedStage, 1);
  EXPECT_EQ(sounds.back(), "se:SE_704");
  EXPECT_FALSE(MgBoard_IsVisible(202));
  EXPECT_FALSE(MgBoard_IsVisible(266));
}

TEST_F(DungeonStageListThread, TheThumbTheTrackAndTheWheelScroll) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  game->OnButton(1, 345, 400);  // on the thumb
  EXPECT_EQ(game->dragging, 1);
  game->OnMouseMove(345, 400 - 109);  // half the travel up
  EXPECT_EQ(game->stageScroll, -330);
  game->OnMouseMove(345, 400 + 218);  // far down: clamped
  EXPECT_EQ(game->stageScroll, -750);
  game->OnButton(0, 345, 200);
  EXPECT_EQ(game->dragging, 0);
  EXPECT_EQ(game->stageScroll, -750) << "the release after a drag clicks nothing";
  ClickAt(345, 200);  // the track above the thumb: a page up
  EXPECT_EQ(game->stageScroll, -630);
  ClickAt(345, 530);  // below the thumb: a page down
  EXPECT_EQ(game->stageScroll, -750);
  game->OnWheel(500);
  EXPECT_EQ(game->stageScroll, -250);
  game->OnWheel(1000);
  EXPECT_EQ(game->stageScroll, 90);
  float x = 0, y = 0;
  MgBoard_GetPos(225, &x, &y);
  EXPECT_EQ(y, 144.0f);
  MgBoard_GetPos(203, &x, &y);
  EXPECT_EQ(y, 1155.0f + 90.0f);
  game->OnButton(1, 345, 200);
  game->OnMouseMove(400, 200);  // off the board: the drag ends
  EXPECT_EQ(game->dragging, 0);
  game->OnButton(0, 345, 200);
  ClickAt(50, 600);  // the menu bar
  EXPECT_EQ(game->state, 11);
  EXPECT_EQ(sounds.back(), "se:SE_702");
}

}  // namespace

namespace {

TEST_F(DungeonStageListThread, ThePartnerScreenTurnsPartnersAndPages) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  ClickAt(150, 600);  // the bar's partner button
  EXPECT_EQ(game->state, 7);
  EXPECT_EQ(game->Update(), 8);
  EXPECT_EQ(game->partner, 1);
  EXPECT_EQ(sounds.back(), "voice:DUN_S20036");
  // Partner 1's attack 40 on four positions: two leading positions hidden.
  const bool attack[4] = {false, false, true, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MgBoard_IsVisible(164 + i), attack[i]) << i;
  EXPECT_TRUE(MgBoard_IsVisible(172)) << "1000 shows all four";
  MgRandom_SetHook([](uint32_t, bool) { return 2u; });
  ClickAt(10, 250);  // previous: 1 -> 3
  EXPECT_EQ(game->partner, 3);
  EXPECT_EQ(sounds.back(), "voice:FOS_S20017");
  ClickAt(330, 250);  // next: 3 -> 1
  ClickAt(330, 250);  // 1 -> 2
  MgRandom_SetHook(nullptr);
  EXPECT_EQ(game->partner, 2);
  EXPECT_EQ(sounds.back(), "voice:GIM_S20017");
  EXPECT_TRUE(MgBoard_IsVisible(165)) << "123";
  EXPECT_FALSE(MgBoard_IsVisible(164));
  EXPECT_EQ(game->partnerPage, 0);
  ClickAt(10, 400);  // the shown page's tab: nothing
  EXPECT_EQ(sounds.back(), "voice:GIM_S20017");
  ClickAt(300, 400);
  EXPECT_EQ(game->partnerPage, 4);
  EXPECT_EQ(sounds.back(), "se:SE_711");
  EXPECT_TRUE(MgBoard_IsVisible(188));
  EXPECT_FALSE(MgBoard_IsVisible(183));
  EXPECT_FALSE(MgBoard_IsVisible(184));
  ClickAt(20, 600);  // back to the stage list
  EXPECT_EQ(game->state, 11);
  EXPECT_FALSE(MgBoard_IsVisible(161));
  EXPECT_FALSE(MgBoard_IsUsed(162));
}

}  // namespace
