// The dungeon battle's rules on combatants set by hand, with a scripted random source: stats,
// the attack tests, damage, chains, stun, upkeep, states, carried items, partner and glove
// skills and the queued skills; then the battle's stack run frame by frame with its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"

namespace {

const char* kBattleText =
    "[s]\nsettingno = 1\nmaxcarryitem = 8, 8\nfriendskillcountbyaction = 3, 10\n"
    "recovercountcoldbyaction = 1\nrecovercountheatbyaction = 1\nrecovercountpoisonbyaction = 1\n"
    "consumesatietybyaction = 1\nrecovercounttiredbyaction = 1\nrecovercountdizzybyaction = 1\n"
    "recovercountallergybyaction = 1\nrecovercountfearbyaction = 1\nrecovercounthitensionbyaction = 1\n"
    "[p1]\ncharano = 1\natk = 40,0,0,0,0,0,0\ndef = 10,0,0,0,0,0,0\nspd = 2000,0,0,0,0,0,0\n"
    "useskillpoint = 10, 10, 10, 10\nmaxskillpoint = 20, 20, 20, 8\n"
    "[p2]\ncharano = 2\natk = 40,0,0,0,0,0,0\n"
    "[glove]\nitemno = 1\ntype = 1\nskill = 40\n"
    "[cure]\nitemno = 21\ntype = 2\nsubtype = 1\neffect = 3, 0, 0\n"
    "[revive]\nitemno = 22\ntype = 2\nsubtype = 1\neffect = 13, 0, 30\n"
    "[revivepct]\nitemno = 23\ntype = 2\nsubtype = 1\neffect = 13, 1, 25\n"
    "[reviveodd]\nitemno = 24\ntype = 2\nsubtype = 1\neffect = 13, 2, 25\n"
    "[skip]\nitemno = 25\ntype = 2\nsubtype = 1\neffect = 16, 0, 0\n"
    "[heal]\nskillno = 1\neffect = 1, 1, 50\n"
    "[regen]\nskillno = 2\neffect = 21, 0, 5\nvalidturn = 4\n"
    "[drain]\nskillno = 3\neffect = 22, 1, 50\neffect = 22, 0, 7\nvalidcount = 2\n"
    "[focus]\nskillno = 4\neffect = 23, 0, 0\neffect = 24, 0, -30\nvalidturn = 3\n"
    "[stun]\nskillno = 5\nrequire = 1, 40\neffect = 25, 0, 100\n"
    "[guard]\nskillno = 6\neffect = 26, 0, 5\nvalidcount = 2\n"
    "[lucky]\nskillno = 7\neffect = 30, 0, 100\n"
    "[gloveskill]\nskillno = 40\neffect = 32, 1, 10\neffect = 22, 0, 15\nrequire = 1, 50\n"
    "[gloveheal]\nskillno = 23\neffect = 1, 1, 50\n"
    "[shuffle]\nskillno = 41\neffect = 37, 0, 0\neffect = 37, 0, 0\n"
    "[immune]\nskillno = 42\neffect = 34, 32, 0\n"
    "[rate]\nskillno = 43\neffect = 34, 6, 150\n"
    "[sharp]\nskillno = 44\neffect = 36, 1, 100\n"
    "[ghost]\nenemyno = 3\nhp = 80\natk = 5\ndef = 6\nspd = 7\nattrib = 4\naction = 50\natkabnormal = 9, 30\n"
    "score = 12\n"
    "[plain]\nenemyno = 4\nhp = 0\natkabnormal = 8, 30\n"
    "[ab]\nabnormalno = 9\ntype = 2\npursuit = 40\ndurationturn = 4\n";

class GbBattleRules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MgItem_ListCreate());
    ASSERT_TRUE(GB_ReadDataText(&game->data, kBattleText));
    game->settings = game->data.settings;
    game->partner = 2;
    game->partnerChara = game->data.charas[1];  // partner 2: attack 40 and nothing else
    GBCOMBATANT& e = game->fighters[0];
    e.number = 1;
    e.hp = e.maxHp = 1000;
    e.gaugeMax = 100;
    e.enemy.weekpoint = 5;
    GBCOMBATANT& p = game->fighters[1];
    p.hp = p.maxHp = 500;
    MgRandom_SetHook([this](uint32_t n, bool) {
      asked.push_back(n);
      if (answers.empty()) return 0u;
      const uint32_t a = answers.front();
      answers.pop_front();
      return a < n ? a : n - 1;
    });
    GB_SetSoundObserver([this](const char* kind, const char* name) { sounds.push_back(std::string(kind) + ":" + name); });
  }
  void TearDown() override {
    GB_SetSoundObserver(nullptr);
    MgRandom_SetHook(nullptr);
    MgItem_ListDelete();
  }
  void Script(std::initializer_list<uint32_t> a) {
    answers.assign(a);
    asked.clear();
  }
  // The equipped glove with these skill numbers (entry 0 is the record's skill 40).
  void Glove(std::initializer_list<int32_t> skills) {
    ASSERT_TRUE(game->GiveItem(1, GBITEM_CARRIED | GBITEM_EQUIPPED));
    CMgItem* g = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
    ASSERT_NE(g, nullptr);
    g->SetWord(44, 8);
    for (int32_t s : skills) g->AddSkill(s, 0, 0, 0);
  }
  // The actions on the stack, last pushed first, as "code:b".
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (MGACTIONNODE* n = game->actions.First(); n; n = game->actions.Next(n))
      out.insert(out.begin(), std::to_string(n->a) + ":" + std::to_string(n->b));
    return out;
  }

  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
  std::deque<uint32_t> answers;
  std::vector<uint32_t> asked;
  std::vector<std::string> sounds;
};

TEST_F(GbBattleRules, AttackAddsThePartnerTwiceWithPartnerOneAndRaisesTheEnemyToo) {
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  p.atk = 100;
  e.atk = 50;
  game->training[1] = 5;
  EXPECT_EQ(game->GetAttack(1), 145);
  EXPECT_EQ(game->GetAttack(0), 50);
  game->partner = 1;
  EXPECT_EQ(game->GetAttack(1), 185);
  EXPECT_EQ(game->GetAttack(0), 90);
  p.attackAdd = 7;
  EXPECT_EQ(game->GetAttack(0), 97);
  // Power-up of the side, then a state's attack gain (present flag 4) on the player's part only.
  p.powerUpTurns = 1;
  EXPECT_EQ(game->GetAttack(1), 230);  // (185 + 7) x 1.2 = 230.4
  p.powerUpTurns = 0;
  p.abnormalFlags = 1 << GBST_FEAR;
  p.states[GBST_FEAR][GBSW_PRESENCE] = GBAB_ATTACKGAIN;
  p.states[GBST_FEAR][GBSW_ATTACKGAIN] = -50;
  EXPECT_EQ(game->GetAttack(1), 119);  // (100 + 40 + 5) x 50 / 100 = 72.5, then + 40 + 7, truncated
  // The gain of a state whose flag is clear does not count.
  p.abnormalFlags = 0;
  EXPECT_EQ(game->GetAttack(1), 192);
}

TEST_F(GbBattleRules, AttackIsFormedInSinglePrecision) {
  game->fighters[0].atk = 16777217;  // not a single-precision number: it rounds to 2^24
  EXPECT_EQ(game->GetAttack(0), 16777216);
  game->fighters[0].atk = 100;
  game->fighters[0].powerUpTurns = 2;
  EXPECT_EQ(game->GetAttack(0), 120);
}

TEST_F(GbBattleRules, DefenceAndSpeedOfThePlayerCountPartnerAndTraining) {
  game->partnerChara = game->data.charas[0];  // partner 1's record: def 10, spd 2000
  GBCOMBATANT& p = game->fighters[1];
  p.def = 30;
  p.spd = 100;
  game->training[2] = 4;
  game->training[3] = 6;
  EXPECT_EQ(game->GetDefence(1), 44);
  EXPECT_EQ(game->GetSpeed(1), 2106);
  p.abnormalFlags = 1 << GBST_HEAT;
  p.states[GBST_HEAT][GBSW_PRESENCE] = GBAB_DEFENCEGAIN;
  p.states[GBST_HEAT][GBSW_DEFENCEGAIN] = 50;
  EXPECT_EQ(game->GetDefence(1), 66);
  game->fighters[0].def = 9;
  game->fighters[0].spd = 3;
  EXPECT_EQ(game->GetDefence(0), 9);
  EXPECT_EQ(game->GetSpeed(0), 3);
}

TEST_F(GbBattleRules, CriticalChanceGrowsWithSpeed) {
  struct {
    int32_t speed;
    uint32_t draw;
    bool critical;
  } cases[] = {{0, 0, true}, {0, 1, false}, {999, 1, false}, {1000, 1, true}, {99000, 99, true}, {98999, 99, false}};
  for (const auto& c : cases) {
    game->fighters[1].spd = c.speed;
    Script({c.draw});
    EXPECT_EQ(game->IsCriticalHit(1), c.critical) << c.speed << " " << c.draw;
    EXPECT_EQ(asked, std::vector<uint32_t>{100});
  }
  // A glove's kind-36 effect, parameter A 1: c + c x B / 100.
  Glove({44});
  game->fighters[1].spd = 4000;  // c = 5, doubled to 10
  Script({9});
  EXPECT_TRUE(game->IsCriticalHit(1));
  Script({10});
  EXPECT_FALSE(game->IsCriticalHit(1));
}

TEST_F(GbBattleRules, WeakPointOfAPunchIsItsCellAndOtherwiseOneInNine) {
  GBCOMBATANT& p = game->fighters[1];
  p.punch = 5;
  Script({});
  EXPECT_TRUE(game->IsWeakPointHit(1));
  p.punch = 4;
  EXPECT_FALSE(game->IsWeakPointHit(1));
  EXPECT_TRUE(asked.empty());
  p.punch = 12;  // a charged punch draws
  Script({0});
  EXPECT_TRUE(game->IsWeakPointHit(1));
  Script({3});
  EXPECT_FALSE(game->IsWeakPointHit(0));
  EXPECT_EQ(asked, std::vector<uint32_t>{9});
  // Focus makes every attack of that side a weak-point hit.
  p.punch = 4;
  p.focusTurns = 1;
  EXPECT_TRUE(game->IsWeakPointHit(1));
}

TEST_F(GbBattleRules, FocusChangesOnlyTheEnemysHitChance) {
  game->fighters[1].focusTurns = 2;  // skill 4's kind 24: A 0, B -30
  Script({69});
  EXPECT_TRUE(game->IsHit(0, 100));
  Script({70});
  EXPECT_FALSE(game->IsHit(0, 100));
  Script({99});
  EXPECT_TRUE(game->IsHit(1, 100));
  // Accuracy gain of a set state, on the player's attacks.
  GBCOMBATANT& p = game->fighters[1];
  p.abnormalFlags = 1 << GBST_DIZZY;
  p.states[GBST_DIZZY][GBSW_PRESENCE] = GBAB_ACCURACYGAIN;
  p.states[GBST_DIZZY][GBSW_ACCURACYGAIN] = -40;
  Script({59});
  EXPECT_TRUE(game->IsHit(1, 100));
  Script({60});
  EXPECT_FALSE(game->IsHit(1, 100));
}

TEST_F(GbBattleRules, DamageOfThePlayersPunch) {
  GBCOMBATANT& p = game->fighters[1];
  p.atk = 60;  // with partner 2's 40: A = 100; enemy defence 0: base 100, floor 10
  struct {
    int32_t flags, kind, chain;
    std::initializer_list<uint32_t> draws;
    int32_t damage;
  } cases[] = {
      {1, 0, 0, {10}, 110},           // 100 x 110 / 100
      {1, 0, 0, {0}, 99},             // 90 x 110
      {1, 0, 1, {10}, 111},           // chain x 1.01
      {1, 0, 99, {10}, 218},          // x 1.99
      {1, 0, 500, {10}, 218},         // never above 1.99
      {3, 0, 0, {10, 149}, 273},      // weak point x 2.49
      {1, 12, 0, {10}, 121},          // charge levels
      {1, 13, 0, {10}, 132},
      {1, 14, 0, {10}, 143},
      {1, 11, 0, {10}, 110},
      {5, 0, 0, {10}, 165},           // critical x 1.5
      {0, 14, 0, {}, 0},              // a miss draws nothing
  };
  for (const auto& c : cases) {
    p.chain = c.chain;
    Script(c.draws);
    int32_t element = -1;
    EXPECT_EQ(game->CalcDamage(1, c.flags, c.kind, &element), c.damage) << c.flags << " " << c.kind << " " << c.chain;
    EXPECT_EQ(element, 0);
    EXPECT_EQ(asked.size(), c.draws.size());
  }
}

TEST_F(GbBattleRules, ElementsAndTheGlovesDamageRate) {
  game->fighters[1].atk = 60;
  game->fighters[1].element = 1;  // fire against water: 50 percent
  game->fighters[0].element = 2;
  Script({10});
  int32_t element = 0;
  EXPECT_EQ(game->CalcDamage(1, 1, 0, &element), 55);
  EXPECT_EQ(element, 1);
  EXPECT_EQ(game->GetElementDamageRate(1), 100);
  Glove({43});  // kind 34 for elements 2 and 4: 150 percent
  EXPECT_EQ(game->GetElementDamageRate(1), 100);
  EXPECT_EQ(game->GetElementDamageRate(4), 150);
  game->fighters[1].element = 2;
  game->fighters[0].element = 1;  // water against fire: 150, then the rate
  Script({10});
  EXPECT_EQ(game->CalcDamage(1, 1, 0, &element), 247);
  EXPECT_EQ(element, 2);
}

TEST_F(GbBattleRules, TheEnemysHitAndTheDamageReduction) {
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  e.atk = 100;
  p.def = 40;  // base 80, floor 10
  e.chain = 2;
  Script({10});
  EXPECT_EQ(game->CalcDamage(0, 1, 14, nullptr), 91);  // 90 x 1.02; charge kinds do not count
  // Two reductions of skill 6 (A 0, B 5): 5 points off each, then none.
  p.reductionCount = 2;
  e.chain = 0;
  for (int32_t expected : {85, 85, 90}) {
    Script({10});
    EXPECT_EQ(game->CalcDamage(0, 1, 0, nullptr), expected);
  }
  EXPECT_EQ(p.reductionCount, 0);
  // Without a suitable skill 6 the count still runs down.
  game->data.skills[5].effectKind[0] = 27;
  p.reductionCount = 1;
  Script({10});
  EXPECT_EQ(game->CalcDamage(0, 1, 0, nullptr), 90);
  EXPECT_EQ(p.reductionCount, 0);
}

TEST_F(GbBattleRules, LargeStatsDoNotOverflow) {
  game->fighters[1].atk = 2000000000;
  game->fighters[1].chain = 99;
  Script({19, 149});
  const int32_t d = game->CalcDamage(1, 7, 14, nullptr);
  EXPECT_EQ(d, INT32_MAX);
  Script({19});
  EXPECT_GT(game->CalcSkillDamage(1, 2000000000), 0);
}

TEST_F(GbBattleRules, SkillDamage) {
  game->fighters[0].def = 40;
  Script({10});
  EXPECT_EQ(game->CalcSkillDamage(1, 100), 90);  // (100 - 20 + 10) x 100 / 100
  Script({0});
  EXPECT_EQ(game->CalcSkillDamage(1, 5), 0);  // (0 + 1) x 90 / 100
  game->fighters[1].def = 1000;
  Script({10});
  EXPECT_EQ(game->CalcSkillDamage(0, 100), 10);
}

TEST_F(GbBattleRules, ChainsAndHitFlagsOrder) {
  game->CountAction(0);
  game->CountAction(0);
  EXPECT_EQ(game->GetChain(0), 2);
  game->CountAction(1);
  EXPECT_EQ(game->GetChain(0), 0);
  EXPECT_EQ(game->GetChain(1), 1);
  game->ResetChains();
  EXPECT_EQ(game->GetChain(1), 0);
  game->fighters[1].punch = 15;
  Script({0, 0, 0});
  EXPECT_EQ(game->DrawHitFlags(1), 7);
  EXPECT_EQ(asked, (std::vector<uint32_t>{100, 9, 100}));
}

TEST_F(GbBattleRules, HpChangesAgainstTheLimitWithBonusHp) {
  GBCOMBATANT& p = game->fighters[1];
  game->training[0] = 100;
  p.hp = 550;
  game->ChangeHp(1, 0, 100);
  EXPECT_EQ(p.hp, 600);  // 500 + the bonus 100
  game->ChangeHp(1, 1, -10);
  EXPECT_EQ(p.hp, 600);  // a negative percentage adds nothing
  game->ChangeHp(1, 0, -700);
  EXPECT_EQ(p.hp, 0);  // a normal hit can bring HP to 0
  game->ChangeHp(1, 100, -50);
  EXPECT_EQ(p.hp, 1);  // state damage never kills
  game->ChangeHp(1, 1, 50);
  EXPECT_EQ(p.hp, 301);
}

TEST_F(GbBattleRules, StunShowsAndEnds) {
  game->ChangeStun(1, 30);
  EXPECT_EQ(game->fighters[0].stunShown, 1);
  EXPECT_TRUE(game->stunEffect.active);
  EXPECT_EQ(game->stunEffect.delay, 76);
  game->ChangeStun(1, 10);
  EXPECT_EQ(game->fighters[0].stun, 40);
  game->ChangeStun(0, 39);
  EXPECT_TRUE(game->stunEffect.active);
  game->ChangeStun(0, 5);
  EXPECT_EQ(game->fighters[0].stun, 0);
  EXPECT_EQ(game->fighters[0].stunShown, 0);
  EXPECT_FALSE(game->stunEffect.active);
}

TEST_F(GbBattleRules, PerFrameUpkeep) {
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  e.enemy.addByFrame[0] = 2;
  e.enemy.addByFrame[1] = 5;
  e.stun = 3;
  e.stunShown = 1;
  game->UpdateBattleFrame();
  EXPECT_EQ(e.gauge, 2);
  EXPECT_EQ(e.stun, 1);
  p.alternateTurns = 1;
  game->UpdateBattleFrame();
  EXPECT_EQ(e.gauge, 7);
  EXPECT_EQ(e.stun, 0);
  EXPECT_EQ(e.stunShown, 0);
  // Cold with byframe 0 damages every frame, stopping at 1 HP.
  p.durations[GBST_COLD] = 3;
  p.states[GBST_COLD][GBSW_TICK] = 200;
  p.hp = 450;
  for (int32_t hp : {250, 50, 1, 1}) {
    game->UpdateBattleFrame();
    EXPECT_EQ(p.hp, hp);
  }
  EXPECT_EQ(p.abnormalFlags, 1 << GBST_COLD);
  // Byframe 2: a tick every third frame.
  p.states[GBST_COLD][GBSW_BYFRAME] = 2;
  p.hp = 450;
  for (int32_t hp : {250, 250, 250, 50}) {
    game->UpdateBattleFrame();
    EXPECT_EQ(p.hp, hp);
  }
}

TEST_F(GbBattleRules, AllergyDrainsAGaugeUntilItIsEmpty) {
  GBCOMBATANT& p = game->fighters[1];
  p.durations[GBST_ALLERGY] = 99;
  p.states[GBST_ALLERGY][GBSW_PARAM] = -6;
  p.states[GBST_ALLERGY][GBSW_BYFRAME] = 1;
  p.skillGauges[2] = 10;
  Script({2, 2});
  game->UpdateBattleFrame();
  EXPECT_EQ(p.skillGauges[2], 4);
  EXPECT_EQ(p.states[GBST_ALLERGY][GBSW_COUNTDOWN], 1);
  game->UpdateBattleFrame();  // counting down
  EXPECT_EQ(p.skillGauges[2], 4);
  game->UpdateBattleFrame();
  EXPECT_EQ(p.skillGauges[2], 0);
  EXPECT_EQ(p.durations[GBST_ALLERGY], 0);
  EXPECT_EQ(p.abnormalFlags, 0);
  EXPECT_EQ(asked, (std::vector<uint32_t>{4, 4}));
}

TEST_F(GbBattleRules, ACarriedCureEndsEveryState) {
  ASSERT_TRUE(game->GiveItem(21, GBITEM_CARRIED));
  GBCOMBATANT& p = game->fighters[1];
  game->UpdateBattleFrame();
  EXPECT_NE(MgItem_First(), nullptr);  // kept while no state is set
  p.durations[GBST_POISON] = 4;
  p.durations[GBST_FEAR] = 2;
  game->UpdateBattleFrame();
  EXPECT_EQ(p.abnormalFlags, 0);
  EXPECT_EQ(p.durations[GBST_POISON], 0);
  EXPECT_EQ(MgItem_First(), nullptr);
}

TEST_F(GbBattleRules, AfterActionGaugesCountersAndStates) {
  game->partner = 1;
  game->partnerChara = game->data.charas[0];  // spd 2000, gauge caps 20, 20, 20, 8
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  p.spd = 2000;  // + partner 2000 = 4000: 2 more a action
  e.enemy.addByAction[0] = 10;
  e.enemy.addByAction[1] = 30;
  game->AfterAction(0);
  EXPECT_EQ(p.skillGauges[0], 5);
  EXPECT_EQ(e.gauge, 0);  // only the player's actions fill the enemy's gauge
  p.alternateTurns = 1;
  game->AfterAction(1);
  EXPECT_EQ(p.skillGauges[0], 17);  // 10 + 2 while the alternate rate lasts
  EXPECT_EQ(p.skillGauges[3], 8);   // capped
  EXPECT_EQ(e.gauge, 30);
  EXPECT_EQ(p.alternateTurns, 0);
  game->AfterAction(1);
  EXPECT_EQ(e.gauge, 40);
  // Regeneration of validturn 4 applies twice: it counts down twice per action.
  p.regenTurns = 4;
  game->AfterAction(1);
  game->AfterAction(1);
  game->AfterAction(1);
  EXPECT_EQ(p.attackAdd, 10);
  EXPECT_EQ(p.regenTurns, 0);
  // Heat hurts after every action and stops at 1 HP; the other durations run down.
  p.abnormalFlags = (1 << GBST_HEAT) | (1 << GBST_TIRED) | (1 << GBST_HITENSION);
  p.durations[GBST_HEAT] = 2;
  p.durations[GBST_TIRED] = 0;
  p.durations[GBST_HITENSION] = 0;
  p.states[GBST_HEAT][GBSW_TICK] = 300;
  p.hp = 500;
  game->AfterAction(0);
  EXPECT_EQ(p.hp, 200);
  EXPECT_EQ(p.durations[GBST_HEAT], 1);
  EXPECT_EQ(p.durations[GBST_TIRED], 0);       // only while above 0
  EXPECT_EQ(p.durations[GBST_HITENSION], -1);  // always
  game->AfterAction(0);
  EXPECT_EQ(p.hp, 1);
  // The deferred queue's last action moves onto the stack.
  game->deferred.Add(8, 0, 0, 0, 0);
  game->deferred.Add(9, 4, 0, 0, 0);
  game->AfterAction(0);
  EXPECT_EQ(Stack(), std::vector<std::string>{"9:4"});
  EXPECT_EQ(game->deferred.Count(), 1);
}

TEST_F(GbBattleRules, InflictingTheEnemysState) {
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  e.atk = 100;
  p.def = 55;
  e.enemy.atkAbnormal[0] = 3;
  e.enemy.atkAbnormal[1] = 40;
  e.enemyAbnormal = {3, 1, GBAB_PURSUIT, 0, 50, 0, 0, 0, 0, 5};
  Script({40});
  EXPECT_FALSE(game->TryInflictAbnormal());
  Script({39});
  EXPECT_TRUE(game->TryInflictAbnormal());
  EXPECT_EQ(p.durations[GBST_COLD], 5);
  EXPECT_EQ(p.states[GBST_COLD][GBSW_NUMBER], 3);
  EXPECT_EQ(p.states[GBST_COLD][GBSW_TICK], 23);  // 45 x 50 / 100 + 0.99
  EXPECT_EQ(p.states[GBST_COLD][GBSW_COUNTDOWN], 0);
  // A weak enemy still ticks 1; allergy with durationturn 0 lasts 99.
  e.atk = 0;
  e.enemyAbnormal = {4, 2, 0, 0, 50, 0, 0, 0, 0, 3};
  Script({0});
  EXPECT_TRUE(game->TryInflictAbnormal());
  EXPECT_EQ(p.states[GBST_HEAT][GBSW_TICK], 1);
  e.enemyAbnormal = {5, 64, 0, -5, 0, 0, 0, 0, 7, 0};
  Script({0});
  EXPECT_TRUE(game->TryInflictAbnormal());
  EXPECT_EQ(p.durations[GBST_ALLERGY], 99);
  EXPECT_EQ(p.states[GBST_ALLERGY][GBSW_COUNTDOWN], 7);
  // A type of no single state changes nothing but counts as applied.
  e.enemyAbnormal.type = 3;
  const GBCOMBATANT before = p;
  Script({0});
  EXPECT_TRUE(game->TryInflictAbnormal());
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
  // No state number, or a glove of immunity: nothing is drawn.
  e.enemyAbnormal.type = 1;
  Glove({42});
  Script({0});
  EXPECT_FALSE(game->TryInflictAbnormal());
  EXPECT_TRUE(asked.empty());
}

TEST_F(GbBattleRules, ShakingOffTiredAndDizzy) {
  GBCOMBATANT& p = game->fighters[1];
  p.abnormalFlags = (1 << GBST_TIRED) | (1 << GBST_DIZZY);
  p.durations[GBST_TIRED] = 3;
  p.durations[GBST_DIZZY] = 2;
  Script({0, 1});
  game->TryShakeOff();
  EXPECT_EQ(p.durations[GBST_TIRED], 0);
  EXPECT_EQ(p.durations[GBST_DIZZY], 2);
  EXPECT_EQ(asked, (std::vector<uint32_t>{30, 20}));
  // A duration already run out draws nothing.
  p.durations[GBST_TIRED] = 0;
  p.abnormalFlags = 1 << GBST_TIRED;
  Script({});
  game->TryShakeOff();
  EXPECT_TRUE(asked.empty());
}

TEST_F(GbBattleRules, CarriedReviveAndSkipItems) {
  game->training[0] = 100;
  EXPECT_FALSE(game->HasReviveItem());
  EXPECT_EQ(game->UseReviveItem(), 0);
  struct {
    int32_t item, restored;
  } cases[] = {{22, 30}, {23, 150}, {24, 0}};  // 25 percent of 600; another type restores nothing
  for (const auto& c : cases) {
    ASSERT_TRUE(game->GiveItem(c.item, GBITEM_CARRIED));
    EXPECT_TRUE(game->HasReviveItem());
    EXPECT_EQ(game->UseReviveItem(), c.restored);
    EXPECT_EQ(MgItem_First(), nullptr);  // used up
  }
  // A stored revive item does not act.
  ASSERT_TRUE(game->GiveItem(22, GBITEM_STORED));
  EXPECT_FALSE(game->HasReviveItem());
  EXPECT_FALSE(GB_UseSkipItem());
  ASSERT_TRUE(game->GiveItem(25, GBITEM_CARRIED));
  EXPECT_TRUE(GB_UseSkipItem());
  EXPECT_FALSE(GB_UseSkipItem());
}

TEST_F(GbBattleRules, PartnerSkills) {
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  // Kind 1: half of maximum plus bonus HP; the skill needs the partner's record.
  p.hp = 100;
  game->ApplyPartnerSkill(1);
  EXPECT_EQ(p.hp, 350);
  game->partner = 3;
  game->ApplyPartnerSkill(1);
  EXPECT_EQ(p.hp, 350);
  game->partner = 2;
  game->ApplyPartnerSkill(99);
  // Counters from validturn and validcount.
  game->ApplyPartnerSkill(2);
  game->ApplyPartnerSkill(3);
  game->ApplyPartnerSkill(4);
  game->ApplyPartnerSkill(6);
  EXPECT_EQ(p.regenTurns, 4);
  EXPECT_EQ(p.drainCount, 2);
  EXPECT_EQ(p.focusTurns, 3);
  EXPECT_EQ(p.reductionCount, 2);
  // Kind 25: a skill hit of 100 at the centre cell, then with 40 percent the stun.
  e.gauge = 30;
  Script({10, 39});
  game->ApplyPartnerSkill(5);
  EXPECT_EQ(e.hp, 890);  // (100 + 10) x 100 / 100
  EXPECT_EQ(e.gauge, -70);
  EXPECT_EQ(e.stun, 100);
  EXPECT_EQ(game->GetChain(1), 1);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "se:SE_738"), sounds.end());
  Script({10, 40});
  game->ApplyPartnerSkill(5);
  EXPECT_EQ(e.hp, 780);
  EXPECT_EQ(e.stun, 100);
  // Kind 30: base chance 10 when slower, else (difference / 1000, at most 40) + 10.
  struct {
    int32_t playerSpeed;
    uint32_t draw;
    int32_t hp;
  } lucky[] = {{0, 9, 670}, {0, 10, 780}, {25000, 34, 670}, {25000, 35, 780}, {99000, 49, 670}};
  for (const auto& c : lucky) {
    e.hp = 780;
    p.spd = c.playerSpeed;
    Script({c.draw, 10});
    game->ApplyPartnerSkill(7);
    EXPECT_EQ(e.hp, c.hp) << c.playerSpeed << " " << c.draw;
  }
}

TEST_F(GbBattleRules, DrainPushesHealsAndCountsDown) {
  game->fighters[1].drainCount = 1;
  game->ApplyDrain(40);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"16:7", "16:20"}));
  game->ApplyDrain(40);
  EXPECT_EQ(game->actions.Count(), 2);
  EXPECT_EQ(game->fighters[1].drainCount, 0);
}

TEST_F(GbBattleRules, GloveSkillsAfterAHitAndAtBattleStart) {
  Glove({23});
  // Skill 40: kind 32 (10 percent extra) and kind 22 (heal 15 with 50 percent).
  Script({49});
  game->TriggerGloveSkills(GBGLOVE_AFTER_HIT, 200);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"21:40", "16:15", "21:40", "5:20"}));
  game->actions.Clear();
  Script({50});
  game->TriggerGloveSkills(GBGLOVE_AFTER_HIT, 200);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"21:40", "5:20"}));
  game->actions.Clear();
  game->TriggerGloveSkills(GBGLOVE_BATTLE_START, 0);
  EXPECT_EQ(game->actions.Count(), 0);
  game->TriggerGloveSkills(GBGLOVE_BATTLE_START, 120);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"21:23", "16:60"}));
}

TEST_F(GbBattleRules, KindThirtySevenRedrawsTheEnemysElement) {
  game->fighters[0].element = 1;
  game->RedrawEnemyElement();
  EXPECT_EQ(game->fighters[0].element, 1);
  Glove({41});
  Script({3, 4});
  game->RedrawEnemyElement();
  EXPECT_EQ(game->fighters[0].element, 8);
  Script({3});
  game->RedrawEnemyElement();
  EXPECT_EQ(game->fighters[0].element, 1);
}

TEST_F(GbBattleRules, QueuedSkillsBecomeActions) {
  for (int32_t s : {1, 4, 7, 10, 1}) game->QueueBattleSkill(s);
  game->FlushQueuedSkills();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"10:10", "10:4"}));
  EXPECT_EQ(game->deferred.Count(), 2);
  EXPECT_EQ(game->fighters[1].pendingSkills[0], 0);  // other numbers stay where they were
  EXPECT_EQ(game->fighters[1].pendingSkills[2], 7);
  for (int32_t i = 0; i < 45; ++i) game->QueueBattleSkill(9);
  EXPECT_EQ(game->fighters[1].pendingSkills[39], 9);
}

}  // namespace

namespace {

// The battle's stack run frame by frame, as the battle state runs it.
class GbBattleFlow : public GbBattleRules {
 protected:
  void SetUp() override {
    GbBattleRules::SetUp();
    MgTween_ClearAll();
    game->state = 29;
    game->fighters[0].gaugeMax = 1000;
    game->fighters[0].atk = 100;
    game->fighters[1].atk = 60;
    game->actions.Add(GBACT_IDLE, 0, 0, 0, 0);
  }
  void TearDown() override {
    MgTween_ClearAll();
    GbBattleRules::TearDown();
  }
  // Frames until the idle action is on top again (or the stack empties): the codes run, a
  // code repeated over frames counted once.
  std::vector<int32_t> RunUntilIdle(int32_t maxFrames = 2000) {
    std::vector<int32_t> codes;
    for (int32_t f = 0; f < maxFrames; ++f) {
      const MGACTIONNODE* top = game->actions.Last();
      if (!top || (top->a == GBACT_IDLE && f > 0)) break;
      if (codes.empty() || codes.back() != top->a) codes.push_back(top->a);
      Frame();
    }
    return codes;
  }
  void Frame() {
    game->fist.Update();
    game->stunEffect.Update();
    for (CMiniGameGBEffect& fx : game->canvases) fx.Update();
    for (CGBHitEffect& h : game->hitEffects) h.Update();
    game->RunBattleAction();
  }
  int32_t Top() const { return game->actions.Last() ? game->actions.Last()->a : -1; }
};

TEST_F(GbBattleFlow, APunchRunsVoiceHitFistGloveSkillsThenDrainHeals) {
  Glove({});
  game->fighters[1].drainCount = 1;
  game->fighters[1].hp = 100;
  MgRandom_SetHook([](uint32_t, bool) { return 0u; });  // hit, a weak point, critical
  // A tap on the top-left cell.
  game->OnBattleClick(1, 40, 110);
  EXPECT_EQ(game->fighters[1].punch, 1);
  EXPECT_EQ(Top(), GBACT_PUNCH);
  EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{4, 19, 12, 15, 21, 16, 17, 21, 5, 16, 17, 16, 17}));
  EXPECT_EQ(game->GetChain(1), 2);  // the punch and the extra hit
  EXPECT_LT(game->fighters[0].hp, 1000);
}

TEST_F(GbBattleFlow, TwoGaugeFillsGrowTheEnemysChain) {
  GBCOMBATANT& e = game->fighters[0];
  game->fighters[1].hp = 100000;
  game->fighters[1].maxHp = 100000;
  e.gauge = 2000;
  std::vector<int32_t> damage;
  for (int32_t round = 0; round < 2; ++round) {
    MgRandom_SetHook([](uint32_t n, bool) { return n == 100 ? 0u : n == 9 ? 1u : 10u; });  // hit, no weak point
    const int32_t before = game->fighters[1].hp;
    Frame();  // idle: the gauge is full
    EXPECT_EQ(Top(), GBACT_ENEMY_ATTACK);
    EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{3, 11, 14, 20}));
    damage.push_back(before - game->fighters[1].hp);
  }
  EXPECT_EQ(game->GetChain(0), 2);
  EXPECT_EQ(damage, (std::vector<int32_t>{165, 166}));  // critical: 110 x 1.5, then x 1.01
}

TEST_F(GbBattleFlow, ACounterChargeTurnsTheEnemysAttack) {
  GBCOMBATANT& e = game->fighters[0];
  e.gauge = 1000;
  game->fighters[1].counterCharges = 1;
  MgRandom_SetHook([](uint32_t n, bool) { return n == 100 ? 0u : 1u; });
  Frame();
  EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{3, 11, 14, 13, 15}));
  EXPECT_EQ(game->fighters[1].hp, 500);  // shown as a miss
  EXPECT_LT(e.hp, 1000);
  EXPECT_EQ(game->fighters[1].counterCharges, 0);
}

TEST_F(GbBattleFlow, TiredAndDizzy) {
  GBCOMBATANT& p = game->fighters[1];
  p.abnormalFlags = 1 << GBST_TIRED;
  game->OnBattleClick(1, 140, 200);
  EXPECT_EQ(Top(), GBACT_IDLE);
  // A swipe released while tired resets the fist without an action.
  game->OnBattleClick(1, 180, 400);
  ASSERT_TRUE(game->fist.dragging);
  game->OnBattleMouseMove(180, 300);
  game->OnBattleClick(0, 180, 300);
  EXPECT_EQ(Top(), GBACT_IDLE);
  EXPECT_FALSE(game->fist.dragging);
  // Dizzy: cell 1 lands on a random cell, and the weak point follows that cell.
  p.abnormalFlags = 1 << GBST_DIZZY;
  Script({4});
  game->OnBattleClick(1, 40, 110);
  EXPECT_EQ(p.punch, 5);
  Script({0, 99, 10, 0});
  Frame();
  MGACTIONNODE* hit = game->actions.Last()->prev;
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->a, GBACT_PUNCH_HIT);
  EXPECT_EQ(hit->b, GBHITFLAG_HIT | GBHITFLAG_WEAK);
  EXPECT_EQ(asked, (std::vector<uint32_t>{100, 100, 20, 150}));  // no draw for the weak point itself
}

TEST_F(GbBattleFlow, VictoryComesFirstAndARevivesHealsFirst) {
  game->fighters[0].hp = 0;
  game->fighters[1].hp = 0;
  Frame();
  EXPECT_EQ(Top(), GBACT_WIN_WAIT);
  EXPECT_EQ(game->actions.Count(), 2);
  game->actions.Clear();
  game->actions.Add(GBACT_IDLE, 0, 0, 0, 0);
  game->fighters[0].hp = 50;
  ASSERT_TRUE(game->GiveItem(22, GBITEM_CARRIED));
  Frame();
  EXPECT_EQ(Top(), GBACT_HEAL);
  EXPECT_EQ(game->actions.Last()->b, 30);
  EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{16, 17}));
  EXPECT_EQ(game->fighters[1].hp, 30);
  // Without one the defeat follows.
  game->fighters[1].hp = 0;
  Frame();
  EXPECT_EQ(Top(), GBACT_LOSS_WAIT);
}

TEST_F(GbBattleFlow, SkillButtonsAndSkillOneWaitingForTheNextAction) {
  game->partner = 1;
  game->partnerChara = game->data.charas[0];  // costs 10
  GBCOMBATANT& p = game->fighters[1];
  p.skillGauges[0] = 9;
  EXPECT_EQ(game->HitTestBattle(120, 580), 0);  // not full: no button at all
  p.skillGauges[0] = 10;
  EXPECT_EQ(game->HitTestBattle(120, 580), 31);
  p.hp = 100;
  game->OnBattleClick(1, 120, 580);
  EXPECT_EQ(p.punch, 16);
  EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{7, 9}));
  EXPECT_EQ(p.skillGauges[0], 0);
  EXPECT_EQ(p.hp, 100);  // skill 1 waits in the deferred queue
  EXPECT_EQ(game->deferred.Count(), 1);
  MgRandom_SetHook([](uint32_t n, bool) { return n == 100 ? 99u : 1u; });  // a miss
  game->OnBattleClick(1, 40, 110);
  EXPECT_EQ(RunUntilIdle(), (std::vector<int32_t>{4, 19, 12, 15, 8, 10}));
  EXPECT_EQ(p.hp, 350);
  EXPECT_EQ(game->deferred.Count(), 0);
}

TEST_F(GbBattleFlow, TheDefeatPanelClosesOnAMissedClickToo) {
  game->actions.Clear();
  game->actions.Add(GBACT_DEFEAT_PANEL, 0, 0, 0, 0);
  game->OnBattleClick(1, 10, 10);
  game->OnBattleClick(0, 20, 600);
  EXPECT_EQ(game->state, 11);
  EXPECT_EQ(game->actions.Count(), 0);
  // A press on the button and a release beside it keeps the panel.
  game->state = 29;
  game->actions.Add(GBACT_DEFEAT_PANEL, 0, 0, 0, 0);
  game->OnBattleClick(1, 150, 350);
  game->OnBattleClick(0, 20, 600);
  EXPECT_EQ(game->state, 29);
  EXPECT_EQ(game->HitTestDefeatPanel(126, 335), 59);
  EXPECT_EQ(game->HitTestDefeatPanel(230, 335), 0);
  EXPECT_EQ(game->HitTestTwoButtons(65, 283), 1);
  EXPECT_EQ(game->HitTestTwoButtons(291, 330), 2);
  EXPECT_EQ(game->HitTestTwoButtons(170, 300), 0);
}

TEST_F(GbBattleFlow, TheEncountersEnemy) {
  game->stageData.lastBoss = 4;
  // The weighted draw itself is the data tables' (and draws from the engine's generator).
  game->stageData.ghosts.count = 1;
  game->stageData.ghosts.total = 10;
  game->stageData.ghosts.entries[0] = {3, 10, 0};
  EXPECT_EQ(game->DrawEnemyNumber(false), 3);
  game->stageData.ghosts.count = 0;
  game->stageData.ghosts.total = 0;
  EXPECT_EQ(game->DrawEnemyNumber(false), 1);
  EXPECT_EQ(game->lastBoss, 0);
  EXPECT_EQ(game->DrawEnemyNumber(true), 4);
  EXPECT_EQ(game->lastBoss, 1);
  GBCOMBATANT& e = game->fighters[0];
  game->SetupEnemy(3);
  EXPECT_EQ(e.number, 3);
  EXPECT_EQ(e.hp, 80);
  EXPECT_EQ(e.maxHp, 80);
  EXPECT_EQ(e.spd, 7);
  EXPECT_EQ(e.element, 4);
  EXPECT_EQ(e.gaugeMax, 50);
  EXPECT_EQ(e.enemyAbnormal.abnormalno, 9);
  EXPECT_EQ(e.enemyAbnormal.pursuit, 40);
  // A state number not in the table leaves the record zeroed; a number not in the enemy table
  // fights as number 1 with the previous values.
  game->SetupEnemy(4);
  EXPECT_EQ(e.enemyAbnormal.abnormalno, 0);
  EXPECT_EQ(e.maxHp, 0);
  game->SetupEnemy(3);
  game->SetupEnemy(77);
  EXPECT_EQ(e.number, 1);
  EXPECT_EQ(e.hp, 80);
  game->AddEnemyScore();
  game->AddEnemyScore();
  EXPECT_EQ(game->walk.score, 24);
}

TEST_F(GbBattleFlow, BattleHitTest) {
  struct {
    int32_t x, y, code;
  } cases[] = {{13, 7, 55},   {120, 34, 55},  {30, 100, 45},  {129, 169, 45}, {130, 170, 49},
               {329, 309, 53}, {329, 310, 0}, {120, 314, 54}, {239, 513, 54}, {240, 513, 0}};
  for (const auto& c : cases) EXPECT_EQ(game->HitTestBattle(c.x, c.y), c.code) << c.x << ", " << c.y;
  game->OnBattleClick(1, 20, 20);
  EXPECT_EQ(game->state, 31);
}

}  // namespace
