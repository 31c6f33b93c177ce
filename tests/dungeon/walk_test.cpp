// The dungeon walk's rules with a scripted random source: the deal, progress and its display,
// the counters, the drop draws with their bonus, upgrade and bag rule, the clear and the result's
// payments; the partner boost.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/dungeon/gb_battle.h"
#include "vm/variables.h"
#include "vm/system_data.h"

namespace {

const char* kWalkText =
    "[s]\nsettingno = 1\nmaxcarryitem = 2, 2\ncardselectscore = 5, 10, 15, 30\n"
    "[st1]\nstageno = 1\ncardappearper = 10, 1, 10, 0, 0, 0, 10, 0\ncardeventperbright = 0, 0, 100, 0, 0\n"
    "cardeventperdark = 100, 0, 0, 0, 0\ncardeventpersecret = 0, 0, 100, 0, 0\nghostper = 1, 10\n"
    "treasureper = 21, 10\npassageachieve = 40\nlastboss = 1\nclearbonusitem = 21, 10\n"
    "clearbonusmoney = 300\nclearbonusscore = 10\n"
    "[st10]\nstageno = 10\ncardappearper = 10, 0\ncardeventperbright = 1, 1, 1, 1, 1\nghostper = 1, 1\n"
    "[p2]\ncharano = 2\natk = 100, 100, 100, 100, 100, 100, 100\n"
    "[glove]\nitemno = 1\ntype = 1\nskill = 33\nupgrade = 2, 30\nrarity = 2\n"
    "[glove2]\nitemno = 2\ntype = 1\n"
    "[snack]\nitemno = 21\ntype = 2\nsubtype = 1\nrarity = 9\n"
    "[boost]\nskillno = 33\ntype = 2\neffect = 33, 0, 150\neffect = 33, 0, 150\neffect = 39, 0, 0\n"
    "[e]\nenemyno = 1\nhp = 1\ndropitem = 1\n";

class GbWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MgItem_ListCreate());
    MgRecord_Clear();
    ASSERT_TRUE(GB_ReadDataText(&game->data, kWalkText));
    game->settings = game->data.settings;
    game->selectedStage = 1;
    game->partner = 2;
    game->PrepareRun();
    MgRandom_SetHook([this](uint32_t n, bool) {
      calls.push_back(n);
      if (answers.empty()) return 0u;
      const uint32_t a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    MgItem_ListDelete();
    MgRecord_Clear();
  }
  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
  std::deque<uint32_t> answers;
  std::vector<uint32_t> calls;
};

TEST_F(GbWalk, TheDealDrawsTheThreeKindsThenEachCardsEvent) {
  // Card draws (range 30): 16 a dark card, 1 a special bright card, 26 a secret card; then the
  // three events (range 100 each).
  answers = {15, 0, 25, 0, 0, 0};
  game->DrawCards();
  EXPECT_EQ(calls, (std::vector<uint32_t>{30, 30, 30, 100, 100, 100}));
  const int32_t kinds[3] = {2, 1, 4}, specials[3] = {0, 1, 0}, events[3] = {0, 2, 2}, flags[3] = {1, 0, 1};
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(game->walk.cardKinds[k], kinds[k]) << k;
    EXPECT_EQ(game->walk.cardSpecial[k], specials[k]) << k;
    EXPECT_EQ(game->walk.cardEvents[k], events[k]) << k;
    EXPECT_EQ(game->cardFlags[k], flags[k]) << k << ": a special card needs a carried kind-17 item";
  }
}

TEST_F(GbWalk, ThreeSpecialCardsAreDealtAgain) {
  answers = {0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0};
  game->DrawCards();
  EXPECT_EQ(calls, (std::vector<uint32_t>{30, 30, 30, 100, 100, 100, 30, 30, 30, 100, 100, 100}));
  EXPECT_EQ(game->walk.cardKinds[0], 2);
  EXPECT_EQ(game->walk.cardSpecial[0], 0);
  EXPECT_EQ(game->walk.cardEvents[0], 0);
  EXPECT_EQ(game->walk.cardSpecial[1], 1);
  EXPECT_EQ(game->cardFlags[1], 0);
}

TEST_F(GbWalk, AlmostOnlySpecialCardsStillDealAtOnce) {
  // Accepted data: one ordinary card of weight 1 beside a special one of 2147483646.
  ASSERT_TRUE(GB_ReadDataText(&game->data,
                              "[st1]\nstageno = 1\ncardappearper = 1, 0, 2147483646, 1\n"
                              "cardeventperbright = 0, 0, 100, 0, 0\ncardeventperdark = 100, 0, 0, 0, 0\nghostper = 1, 1\n"));
  game->PrepareRun();
  // Every draw takes the special card: after the bounded redeals the first card is ordinary.
  // (Past 100,000 draws the source would give in, so a deal without a bound still ends.)
  MgRandom_SetHook([this](uint32_t n, bool) {
    calls.push_back(n);
    return calls.size() > 100000 ? 0u : n - 1;
  });
  game->DrawCards();
  EXPECT_EQ(calls.size(), size_t{6} * (kGbMaxRedeals + 1) + 1) << "the last deal's ordinary draw";
  EXPECT_EQ(calls[calls.size() - 4], 1u) << "the ordinary draw ranges over the ordinary weight alone";
  EXPECT_EQ(game->walk.cardKinds[0], 1);
  EXPECT_EQ(game->walk.cardSpecial[0], 0);
  EXPECT_EQ(game->walk.cardEvents[0], 2);
  EXPECT_EQ(game->walk.cardKinds[1], 2);
  EXPECT_EQ(game->walk.cardSpecial[1], 1);
}

TEST_F(GbWalk, ProgressByKindAndPassageAndTheLeadIn) {
  game->walk.cardKinds[0] = 1;
  game->walk.picked = 0;
  game->walk.pickedEvent = 2;  // a passage on a bright card
  game->ResolveCard();
  EXPECT_EQ(game->walk.progress, 41);
  EXPECT_EQ(game->walk.steps, 1);
  EXPECT_EQ(game->walk.score, 5);
  EXPECT_EQ(game->state, 22);
  game->walk.progress = 98;
  game->walk.cardKinds[0] = 4;
  game->walk.pickedEvent = 4;
  game->ResolveCard();
  EXPECT_EQ(game->walk.progress, 113);
  EXPECT_EQ(game->walk.score, 35);
  game->state = 16;
  EXPECT_EQ(game->Update(), 33) << "the last boss's lead-in";
  // A ghost: the encounter counts and the battle starts with its intro; once the ghost has
  // fallen the battle goes back to the walk with its drop.
  game->walk.progress = 0;
  game->walk.pickedEvent = 0;
  game->ResolveCard();
  EXPECT_EQ(game->walk.encounters, 1);
  EXPECT_EQ(game->state, 28);
  EXPECT_EQ(game->Update(), 29);
  ASSERT_NE(game->actions.Last(), nullptr);
  EXPECT_EQ(game->actions.Last()->a, GBACT_INTRO);
  EXPECT_EQ(game->fighters[0].number, 1);
  EXPECT_EQ(game->fighters[0].hp, 1);
  game->fighters[0].hp = 0;
  game->actions.Clear();
  game->actions.Add(GBACT_IDLE, 0, 0, 0, 0);
  MgTween_ClearAll();
  int32_t state = 29;
  for (int32_t i = 0; i < 400 && state == 29; ++i) state = game->Update();
  EXPECT_EQ(state, 30);
  EXPECT_EQ(game->Update(), 22);
  EXPECT_EQ(game->dropCount, 1) << "the ghost's drop";
  MgTween_ClearAll();
}

TEST_F(GbWalk, PartnerBoostsCompound) {
  ASSERT_TRUE(game->GiveItem(1, GBITEM_CARRIED | GBITEM_EQUIPPED));
  game->PrepareRun();
  EXPECT_EQ(game->partnerChara.atk[0], 225);
  EXPECT_EQ(game->partnerChara.charano, 2);
}

TEST_F(GbWalk, TreasuresDoubleWithTheGloveAndAFullBagGetsNothing) {
  ASSERT_TRUE(game->GiveItem(1, GBITEM_CARRIED | GBITEM_EQUIPPED));
  game->walk.treasures = 3;
  game->ClearStageDraws();
  int32_t treasureDraws = 0;
  for (uint32_t n : calls) treasureDraws += n == 10 ? 1 : 0;
  EXPECT_EQ(treasureDraws, 6 + 1) << "six treasure draws after the clear bonus's (10, no bonus)";
  EXPECT_EQ(game->dropCount, 1) << "a bag of two holds the glove and one find";
  EXPECT_EQ(game->stageFlags[1], 1);
}

TEST_F(GbWalk, UpgradeBelowItsChanceOnly) {
  game->fighters[1].dropUpgrade = 1;
  GBWEIGHTLIST list{};
  list.count = 1;
  list.total = 10;
  list.entries[0] = {1, 10, 0};
  answers = {0, 29};
  EXPECT_EQ(game->DrawWithBonus(list), 2);
  answers = {0, 30};
  EXPECT_EQ(game->DrawWithBonus(list), 1);
  EXPECT_EQ(game->dropCount, 2);
}

TEST_F(GbWalk, ResultPaysNotBelowZeroAndStageTenOpensNothing) {
  const int64_t before = Int64Slots[0];
  game->walk.score = -20;
  EXPECT_EQ(game->PayResult(), 0);
  EXPECT_EQ(Int64Slots[0] - before, 300) << "the clear money only";
  ASSERT_NE(MgRecord_Find(7, 1), nullptr);
  game->walk.score = 100;
  EXPECT_EQ(game->PayResult(), 110);
  EXPECT_EQ(Int64Slots[0] - before, 600 + 110 * int64_t{RewardMultipliers[7]});
  Int64Slots[0] = before;
  game->selectedStage = 10;
  game->PrepareRun();
  game->ClearStageDraws();
  EXPECT_EQ(game->stageFlags[10], 1);
  EXPECT_EQ(game->stageFlags[11], 0);
}

}  // namespace

namespace {

TEST_F(GbWalk, LeavingByTheQuestionPaysNothingAndKeepsTheFinds) {
  const int64_t before = Int64Slots[0];
  game->GiveFound(21);
  game->state = 18;
  game->OnButton(1, 50, 20);  // the leave button
  game->OnButton(0, 50, 20);
  EXPECT_EQ(game->state, 24);
  EXPECT_EQ(game->Update(), 25);
  game->OnButton(1, 250, 300);  // no: back to the walk
  game->OnButton(0, 250, 300);
  EXPECT_EQ(game->state, 18);
  game->state = 24;
  game->Update();
  game->OnButton(1, 100, 300);  // yes
  game->OnButton(0, 100, 300);
  EXPECT_EQ(game->state, 11);
  EXPECT_EQ(Int64Slots[0], before) << "nothing paid";
  EXPECT_EQ(MgItem_CountByCategory(MGITEM_CAT2, 0, GBITEM_CARRIED), 1) << "the find stays";
  // A talk card waits for a press and a release anywhere.
  game->walk.pickedEvent = 3;
  game->ResolveCard();
  EXPECT_EQ(game->state, 21);
  game->OnButton(0, 10, 10);
  EXPECT_EQ(game->state, 21) << "a release without a press";
  game->OnButton(1, 10, 10);
  game->OnButton(0, 200, 300);
  EXPECT_EQ(game->state, 22);
}

}  // namespace

namespace {

TEST_F(GbWalk, TheLeaveQuestionAnswersInsideItsTwoButtonsOnly) {
  struct Case {
    int32_t x, y;
    int32_t next;  // 11 yes, 18 no, 25 nothing
  };
  const Case cases[] = {
      {65, 283, 11},  {169, 330, 11}, {117, 306, 11},  // yes: x 65 to 169, y 283 to 330
      {187, 283, 18}, {291, 330, 18}, {239, 306, 18},  // no: x 187 to 291
      {64, 300, 25},  {170, 300, 25}, {186, 300, 25}, {292, 300, 25},
      {100, 282, 25}, {100, 331, 25}, {250, 331, 25},
      {100, 360, 25}, {250, 360, 25},  // below the buttons, inside the panel
  };
  for (const Case& c : cases) {
    game->state = 24;
    EXPECT_EQ(game->Update(), 25);
    game->OnButton(1, c.x, c.y);
    game->OnButton(0, c.x, c.y);
    EXPECT_EQ(game->state, c.next) << c.x << ", " << c.y;
  }
}

}  // namespace
