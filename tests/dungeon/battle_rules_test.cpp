// The dungeon battle's rules on combatants set by hand, with a scripted random source.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"

namespace {

class GbBattleRules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MgItem_ListCreate());
    game->partner = 2;
    MgRandom_SetHook([this](uint32_t, bool) { return answer; });
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    MgItem_ListDelete();
  }
  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
  uint32_t answer = 0;
  GBCOMBATANT& enemy() { return game->fighters[0]; }
  GBCOMBATANT& player() { return game->fighters[1]; }
};

TEST_F(GbBattleRules, CriticalChanceGrowsWithSpeed) {
  answer = 0;
  EXPECT_TRUE(game->IsCriticalHit(1)) << "1 % at speed 0";
  answer = 1;
  EXPECT_FALSE(game->IsCriticalHit(1));
  player().spd = 99000;
  answer = 99;
  EXPECT_TRUE(game->IsCriticalHit(1)) << "100 % at 99,000";
}

TEST_F(GbBattleRules, ChainsMultiplyUpTo199Percent) {
  player().atk = 100;
  struct CASE {
    int32_t chain, damage;
  };
  // (90 + 0) x (100 + 10) = 9,900 before the chain.
  for (const CASE c : {CASE{0, 99}, CASE{98, 196}, CASE{99, 197}, CASE{150, 197}}) {
    player().chain = c.chain;
    int32_t element = -1;
    EXPECT_EQ(game->CalcDamage(1, 1, 1, &element), c.damage) << c.chain;
    EXPECT_EQ(element, 0);
  }
  player().chain = 0;
  EXPECT_EQ(game->CalcDamage(1, 1 | 4, 14, nullptr), 9900 * 130 / 100 * 150 / 100 / 100) << "charge 14 and critical";
  EXPECT_EQ(game->CalcDamage(1, 0, 1, nullptr), 0) << "a miss";
  game->CountAction(1);
  game->CountAction(1);
  EXPECT_EQ(game->GetChain(1), 2);
  game->CountAction(0);
  EXPECT_EQ(game->GetChain(1), 0);
  EXPECT_EQ(game->GetChain(0), 1);
  // Large stats stay within 32 bits.
  player().atk = 2000000000;
  player().chain = 150;
  EXPECT_EQ(game->CalcDamage(1, 1 | 2 | 4, 14, nullptr), INT32_MAX);
}

TEST_F(GbBattleRules, StateDamageStopsAtOneHitPoint) {
  player().maxHp = 100;
  game->training[0] = 20;
  player().hp = 10;
  game->ChangeHp(1, 100, -50);
  EXPECT_EQ(player().hp, 1);
  game->ChangeHp(1, 100, 500);
  EXPECT_EQ(player().hp, 501) << "not capped";
  game->ChangeHp(1, 0, 0);
  EXPECT_EQ(player().hp, 120) << "the maximum with the bonus hit points";
  game->ChangeHp(1, 0, -500);
  EXPECT_EQ(player().hp, 0);
  game->ChangeHp(1, 1, 50);
  EXPECT_EQ(player().hp, 60) << "half of 120";
}

TEST_F(GbBattleRules, PartnerOneLendsItsAttackToEveryAttack) {
  game->partnerChara.atk[0] = 30;
  enemy().atk = 50;
  player().atk = 100;
  game->partner = 1;
  EXPECT_EQ(game->GetAttack(0), 80);
  EXPECT_EQ(game->GetAttack(1), 160);
  game->partner = 2;
  EXPECT_EQ(game->GetAttack(0), 50);
  EXPECT_EQ(game->GetAttack(1), 130);
  player().powerUpTurns = 1;
  EXPECT_EQ(game->GetAttack(1), 156);
  player().attackAdd = 10;
  EXPECT_EQ(game->GetAttack(0), 60) << "the attack add raises the enemy's attack as well";
  EXPECT_EQ(game->GetAttack(1), 168);
  player().attackAdd = 0;
  // An attack-gain state: (gain + 100) x a / 100.
  player().powerUpTurns = 0;
  player().abnormalFlags = 4;
  player().states[2][2] = GBAB_ATTACKGAIN;
  player().states[2][5] = -50;
  EXPECT_EQ(game->GetAttack(1), 65);
}

TEST_F(GbBattleRules, WeakPointsStunAndSkillDamage) {
  enemy().enemy.weekpoint = 3;
  player().punch = 3;
  answer = 5;
  EXPECT_TRUE(game->IsWeakPointHit(1)) << "the weak point's cell, no chance";
  player().punch = 4;
  answer = 0;
  EXPECT_FALSE(game->IsWeakPointHit(1));
  player().punch = 12;
  EXPECT_TRUE(game->IsWeakPointHit(1)) << "a charge: one in nine";
  player().focusTurns = 1;
  player().punch = 4;
  EXPECT_TRUE(game->IsWeakPointHit(1));
  // Skill damage: (max(0, 200 - 40 / 2) + 20) x (0 + 90) / 100.
  enemy().def = 40;
  EXPECT_EQ(game->CalcSkillDamage(1, 200), 180);
  game->ChangeStun(1, 30);
  EXPECT_EQ(enemy().stun, 30);
  EXPECT_EQ(enemy().stunShown, 1);
  game->ChangeStun(0, 40);
  EXPECT_EQ(enemy().stun, 0);
  EXPECT_EQ(enemy().stunShown, 0);
}

}  // namespace

namespace {

TEST_F(GbBattleRules, StatesTickAndCarriedItemsAct) {
  // The enemy's cold at a rate of 50 %: (100 - 20) x 50 / 100 + 0.99 = 40 a tick.
  enemy().atk = 100;
  enemy().enemy.atkAbnormal[0] = 1;
  enemy().enemy.atkAbnormal[1] = 50;
  enemy().enemyAbnormal = {1, 1, GBAB_PURSUIT | GBAB_BYFRAME | GBAB_DURATIONTURN, 0, 50, 0, 0, 0, 2, 3};
  player().def = 20;
  answer = 50;
  EXPECT_FALSE(game->TryInflictAbnormal());
  answer = 49;
  EXPECT_TRUE(game->TryInflictAbnormal());
  EXPECT_EQ(player().durations[0], 3);
  EXPECT_EQ(player().states[0][11], 40);
  player().maxHp = 1000;
  player().hp = 100;
  for (int32_t frame = 0; frame < 3; ++frame) game->UpdateBattleFrame();
  EXPECT_EQ(player().abnormalFlags, 1);
  EXPECT_EQ(player().hp, 60) << "one tick after the two-frame countdown";
  player().hp = 10;
  game->UpdateBattleFrame();
  game->UpdateBattleFrame();
  game->UpdateBattleFrame();
  EXPECT_EQ(player().hp, 1) << "a state never kills";
  // A carried cure (key 3) ends every state.
  CMgItem* cure = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 21, &cure));
  cure->value1 = GBKIND_CONSUMABLE;
  cure->value2 = GBITEM_CARRIED;
  cure->SetEntry(0, 3, 0, 0);
  game->UpdateBattleFrame();
  EXPECT_EQ(player().abnormalFlags, 0);
  EXPECT_EQ(player().durations[0], 0);
  EXPECT_EQ(MgItem_First(), nullptr) << "the cure is used up";
  // Revive (key 13, type 1: percent of the maximum with the bonus) and skip (key 16).
  CMgItem* revive = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 22, &revive));
  revive->value1 = GBKIND_CONSUMABLE;
  revive->value2 = GBITEM_CARRIED;
  revive->SetEntry(0, 13, 1, 50);
  game->training[0] = 200;
  player().hp = 0;
  EXPECT_TRUE(game->HasReviveItem());
  EXPECT_EQ(game->UseReviveItem(), 600);
  EXPECT_EQ(player().hp, 600);
  EXPECT_FALSE(game->HasReviveItem());
  EXPECT_FALSE(game->UseSkipItem());
  CMgItem* skip = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 23, &skip));
  skip->value1 = GBKIND_CONSUMABLE;
  skip->value2 = GBITEM_CARRIED;
  skip->SetEntry(0, 16, 0, 0);
  EXPECT_TRUE(game->UseSkipItem());
  EXPECT_FALSE(game->UseSkipItem());
}

TEST_F(GbBattleRules, AfterAnActionGaugesGrowAndTheDeferredActionMoves) {
  game->settings.friendSkillCountByAction[0] = 10;
  game->settings.friendSkillCountByAction[1] = 5;
  for (int32_t g = 0; g < 4; ++g) game->partnerChara.maxSkillPoint[g] = 30;
  player().spd = 5000;
  enemy().enemy.addByAction[0] = 7;
  game->deferred.Add(21, 1, 2, 3, 0);
  game->AfterAction(1);
  EXPECT_EQ(player().skillGauges[0], 12) << "10 and speed 5000 / 2000";
  EXPECT_EQ(enemy().gauge, 7);
  EXPECT_EQ(game->actions.Count(), 1);
  EXPECT_EQ(game->deferred.Count(), 0);
  game->AfterAction(0);
  game->AfterAction(0);
  EXPECT_EQ(player().skillGauges[3], 30) << "capped";
  EXPECT_EQ(enemy().gauge, 7) << "the enemy's own actions add nothing";
}

}  // namespace

namespace {

TEST_F(GbBattleRules, PartnerSkillsAndTheQueue) {
  ASSERT_TRUE(GB_ReadDataText(&game->data,
                              "[p]\ncharano = 2\natk = 50,0,0,0,0,0,0\n"
                              "[k]\nskillno = 7\ntype = 1\nvalidturn = 3\nvalidcount = 2\neffect = 20, 1, 200\n"
                              "effect = 5, 0, 0\neffect = 26, 0, 0\neffect = 38, 0, 4\neffect = 1, 0, 30\n"));
  game->partnerChara = game->data.charas[0];
  enemy().hp = enemy().maxHp = 1000;
  player().maxHp = 100;
  player().hp = 50;
  answer = 10;  // the damage factor 100 %
  EXPECT_TRUE(game->ApplyPartnerSkill(7));
  EXPECT_EQ(enemy().hp, 1000 - (100 + 10)) << "200 % of the partner's 50, less nothing of defence 0, plus 10";
  EXPECT_EQ(game->GetChain(1), 1);
  EXPECT_EQ(player().powerUpTurns, 3);
  EXPECT_EQ(player().reductionCount, 2);
  EXPECT_EQ(player().dropUpgrade, 4);
  EXPECT_EQ(player().hp, 80);
  EXPECT_FALSE(game->ApplyPartnerSkill(8)) << "no such skill";
  game->partner = 3;
  EXPECT_FALSE(game->ApplyPartnerSkill(7)) << "no record of partner 3";
  // The queue: 1 waits in the deferred queue, 4 goes onto the stack, 7 stays.
  game->QueueBattleSkill(1);
  game->QueueBattleSkill(7);
  game->QueueBattleSkill(4);
  game->FlushQueuedSkills();
  EXPECT_EQ(game->deferred.Count(), 1);
  EXPECT_EQ(game->actions.Count(), 1);
  EXPECT_EQ(game->actions.First()->b, 4);
  EXPECT_EQ(player().pendingSkills[0], 0);
  EXPECT_EQ(player().pendingSkills[1], 7);
  for (int32_t i = 0; i < 45; ++i) game->QueueBattleSkill(9);
  EXPECT_EQ(player().pendingSkills[39], 9) << "forty places, the rest refused";
}

}  // namespace

namespace {

TEST_F(GbBattleRules, DrainAndGloveSkillsPushTheirActions) {
  ASSERT_TRUE(GB_ReadDataText(&game->data,
                              "[g]\nitemno = 1\ntype = 1\nskill = 23\nslot = 2\n"
                              "[k3]\nskillno = 3\ntype = 1\neffect = 22, 1, 50\n"
                              "[k23]\nskillno = 23\ntype = 2\nrequire = 1, 30\neffect = 1, 1, 10\neffect = 22, 0, 7\n"
                              "effect = 32, 1, 20\n"));
  CMgItem* glove = nullptr;
  ASSERT_TRUE(MgItem_Give(MGITEM_CAT2, 1, &glove));
  game->SetupItem(glove);
  glove->value2 = GBITEM_CARRIED | GBITEM_EQUIPPED;
  player().drainCount = 1;
  game->ApplyDrain(80);
  ASSERT_EQ(game->actions.Count(), 1);
  EXPECT_EQ(game->actions.First()->a, 16);
  EXPECT_EQ(game->actions.First()->b, 40);
  game->ApplyDrain(80);
  EXPECT_EQ(game->actions.Count(), 1) << "the drains are used up";
  game->actions.Clear();
  // After a hit of 50: kind 22 at its 30 % chance (drawn 29: yes), kind 32 always.
  answer = 29;
  game->TriggerGloveSkills(GBGLOVE_AFTER_HIT, 50);
  std::vector<std::pair<int32_t, int32_t>> pushed;
  for (MGACTIONNODE* n = game->actions.First(); n; n = game->actions.Next(n)) pushed.push_back({n->a, n->b});
  EXPECT_EQ(pushed, (std::vector<std::pair<int32_t, int32_t>>{{16, 7}, {21, 23}, {5, 10}, {21, 23}}));
  game->actions.Clear();
  answer = 30;
  game->TriggerGloveSkills(GBGLOVE_AFTER_HIT, 50);
  EXPECT_EQ(game->actions.Count(), 2) << "the heal missed its chance";
  game->actions.Clear();
  // At battle start skill 23 heals 10 % of the hit points missing.
  player().maxHp = 500;
  player().hp = 300;
  game->TriggerGloveSkills(GBGLOVE_BATTLE_START, 0);
  ASSERT_EQ(game->actions.Count(), 2);
  EXPECT_EQ(game->actions.First()->b, 20);
  game->actions.Clear();
  player().hp = 500;
  game->TriggerGloveSkills(GBGLOVE_BATTLE_START, 0);
  EXPECT_EQ(game->actions.Count(), 0) << "nothing missing";
}

}  // namespace
