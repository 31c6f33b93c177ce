// The dungeon walk on the board: the cards' event hints and special marks travel with their
// cards (slide-in, hover, the turn and fade of the reveal), and the progress bar grows from its
// left end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dungeon_fixture.h"
#include "graphics/display_object.h"
#include "graphics/renderer.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"

namespace {

const char* const kWalkText =
    "[st1]\nstageno = 1\ncardappearper = 10, 1, 10, 0\ncardeventperbright = 0, 0, 100, 0, 0\n"
    "cardeventperdark = 100, 0, 0, 0, 0\nghostper = 1, 10\n";

class DungeonWalkBoard : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    StartGame();
    ASSERT_TRUE(GB_ReadDataText(&game->data, kWalkText));
    game->settings = game->data.settings;
    game->selectedStage = 1;
    game->partner = 2;
    game->PrepareRun();
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    D3DRender_TestHook_SetTrace(nullptr);
    DungeonTest::TearDown();
  }

  static void RunTweens(int frames) {
    for (int i = 0; i < frames; ++i) MgTween_UpdateAll();
  }
  static CDisplayObject* Child(int32_t slot, uint32_t i) {
    CDisplayObject* card = MgBoard_Object(slot);
    return card && i < card->childCount ? card->children[i] : nullptr;
  }
  // One live frame with the board drawn and shown where the running game puts it; the board's
  // pixel (x, y) of the back buffer.
  static std::vector<uint32_t> Frame() {
    D3DRender_TestHook_SetTrace([](RenderEvent e, int32_t) {
      if (e == RenderEvent::MiniGameDraw) MgBoard_Draw(0);
      if (e == RenderEvent::MiniGamePresent) MgBoard_Present();
    });
    D3DRender_DrawFrame(false, true, true);
    D3DRender_TestHook_SetTrace(nullptr);
    return BackBuffer();
  }
};

TEST_F(DungeonWalkBoard, HintsAndMarksTravelWithTheirCards) {
  for (const char* name : {"mg07_pt_card1", "mg07_pt_card2"}) WriteImage(name, 110, 170, 0xFFE0D080u);
  WriteImage("mg07_pt_icon0", 40, 40, 0xFFC0C0F0u);
  WriteImage("mg07_pt_icon2", 40, 40, 0xFF60C080u);
  WriteImage("mg07_pt_special", 24, 24, 0xFFE06020u);
  WriteImage("mg07_pt_face2", 110, 170, 0xFFFFFFFFu);
  // A special bright card (a passage), then two dark ones (ghosts).
  std::vector<uint32_t> answers = {0, 10, 10, 0, 0, 0};
  MgRandom_SetHook([&answers](uint32_t, bool) {
    if (answers.empty()) return 0u;
    const uint32_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  game->DealCards();
  ASSERT_EQ(game->walk.cardSpecial[0], 1);
  RunTweens(20);  // the slide-in: 10 frames after delays of up to 6

  struct Expected {
    int32_t slot;
    uint32_t child;
    float x, y;
    int32_t alpha;
  };
  const Expected placed[] = {
      {15, 0, 17.0f + 35.0f, 88.0f + 60.0f, 64},  // the faint hint of the passage
      {15, 1, 17.0f + 4.0f, 88.0f + 4.0f, 255},   // the special mark
      {16, 0, 135.0f + 35.0f, 88.0f + 60.0f, 64},
      {17, 0, 250.0f + 35.0f, 88.0f + 60.0f, 64},
  };
  for (const Expected& e : placed) {
    float x = 0.0f, y = 0.0f;
    MgBoard_GetPos(e.slot, &x, &y);
    EXPECT_EQ(y, 88.0f) << e.slot << ": the card came down";
    const CDisplayObject* c = Child(e.slot, e.child);
    ASSERT_NE(c, nullptr) << e.slot << " " << e.child;
    EXPECT_EQ(c->cur.x, e.x) << e.slot << " " << e.child;
    EXPECT_EQ(c->cur.y, e.y) << e.slot << " " << e.child;
    EXPECT_EQ(c->cur.alpha, e.alpha) << e.slot << " " << e.child;
  }
  EXPECT_EQ(Child(16, 1), nullptr) << "an ordinary card has no mark";

  // The hovered card rises 7 pixels with both; the reveal turns it and its children, then
  // fades them together.
  game->WalkHover(56);
  game->hoverCode = 56;
  EXPECT_EQ(Child(15, 0)->cur.y, 88.0f + 60.0f - 7.0f);
  EXPECT_EQ(Child(15, 1)->cur.y, 88.0f + 4.0f - 7.0f);
  game->walk.picked = 0;
  game->RevealCard();
  RunTweens(5);
  EXPECT_EQ(Child(15, 1)->cur.rotY, MgBoard_Object(15)->cur.rotY);
  EXPECT_NE(Child(15, 1)->cur.rotY, 0.0f);
  RunTweens(10);
  EXPECT_EQ(MgBoard_GetAlpha(15), 0);
  EXPECT_EQ(Child(15, 0)->cur.alpha, 0);
  EXPECT_EQ(Child(15, 1)->cur.alpha, 0);
  MgTween_ClearAll();
}

TEST_F(DungeonWalkBoard, TheProgressBarGrowsFromItsLeftEnd) {
  constexpr uint32_t kBar = 0xFF30C030u;
  WriteImage("mg07_bc_file1", 360, 520, kBar);
  ASSERT_NE(MgBoard_LoadSprite(kGbOwner, GB_SpriteDef(10), 10), nullptr);
  ASSERT_TRUE(MgBoard_CreateTarget());
  game->EnterDungeon();
  const MGSPRITEDEF& bar = GB_SpriteDef(10);
  const int32_t left = static_cast<int32_t>(bar.x), row = static_cast<int32_t>(bar.y) + bar.height / 2;
  for (int32_t progress : {50, 100, 25}) {
    game->AddProgress(progress - game->walk.progress);
    const std::vector<uint32_t> screen = Frame();
    auto at = [&](int32_t bx) { return screen[static_cast<size_t>(row + 40) * 1280 + bx + 14]; };
    const int32_t end = left + bar.width * progress / 100;  // the first pixel past the bar
    EXPECT_EQ(at(left), kBar) << progress;
    EXPECT_EQ(at(end - 1), kBar) << progress;
    if (progress < 100) {
      EXPECT_NE(at(end + 1), kBar) << progress;
    }
    EXPECT_NE(at(left - 2), kBar) << progress;
  }
}

}  // namespace
