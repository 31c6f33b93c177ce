// The dungeon battle's rules: effective stats, the hit, weak-point and critical tests, damage,
// chains, stun, the per-frame and after-action upkeep, the abnormal states, partner skills, the
// glove's passive skills and the carried items that act by themselves. Products are formed in
// 64 bits and cut to 32; steps the rules call floating are single precision, stored after each
// operation.
#include <cstdint>

#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"

namespace {

// The length of the states and durations tables; place i in them is bit 1 << i of abnormalFlags.
constexpr int32_t kStates = 9;
constexpr int32_t kRevive = 13, kCure = 3, kSkip = 16;
constexpr int32_t kStateIconSlot = 71;
// Entries view of a consumable (byte offsets).
constexpr uint32_t kEntryCount = 16, kKeys = 20, kModes = 84, kBases = 148, kCurrents = 212;

// Truncation toward zero, kept within 32 bits.
int32_t Trunc(float v) {
  // NaN gives 0. The limits are tested before the cast, because casting a float outside the range
  // of int32_t is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// 30 succeeds for the draws 0 to 29. 0 or less fails each time, 100 or more succeeds each time.
bool Chance(int32_t percent) { return static_cast<int64_t>(MgRandom(100)) < percent; }

// A draw of 0 .. n - 1 for any positive n.
int64_t Draw(int64_t n) { return MgRandom(static_cast<uint32_t>(n > UINT32_MAX ? UINT32_MAX : n)); }

// Null when no such item is carried; the callers test for it.
CMgItem* CarriedWithKey(int32_t key) { return MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, key); }

// B, or value x B / 100 for parameter A 1.
int32_t Amount(int32_t a, int32_t b, int32_t value) { return a == 1 ? GB_Cut(int64_t{value} * b / 100) : b; }

}  // namespace

namespace {

// Every effect of a kind among the equipped glove's skills: f(skill, index), false to stop.
template <typename F>
void ForGloveEffects(const GBDATA& data, int32_t kind, F f) {
  // An effect of another kind returns true, so it is passed over without ending the walk; only f
  // can stop it.
  GB_ForGloveEffects(data, [kind, &f](const GBSKILL& s, int32_t i) { return s.effectKind[i] != kind || f(s, i); });
}

}  // namespace

// The player's training raises the limit, the enemy's is taken as it is. Use this rather than
// maxHp wherever the player's full HP is meant.
int32_t CMiniGameGhostBusters::HpLimit(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  return side == 0 ? c.maxHp : GB_Cut(int64_t{c.maxHp} + training[0]);
}

// ---- effective stats ----

int32_t CMiniGameGhostBusters::GetAttack(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  const GBCOMBATANT& player = fighters[1];
  // The index is kept inside the partner's per-level tables, whatever levelIndex holds.
  const int32_t level = player.levelIndex < 0 ? 0 : player.levelIndex >= kGbLevels ? kGbLevels - 1 : player.levelIndex;
  float a = static_cast<float>(c.atk);
  if (side != 0) {
    a = a + static_cast<float>(partnerChara.atk[level]);
    a = a + static_cast<float>(training[1]);
    // Applied after the additions, so the gains act on partner and training as well, and they
    // compound: 100 with +20 and -50 becomes 120, then 60. A state counts only when its presence
    // bit says it carries an attack gain.
    for (int32_t i = 0; i < kStates; ++i) {
      if ((player.abnormalFlags & (1 << i)) && (player.states[i][GBSW_PRESENCE] & GBAB_ATTACKGAIN)) {
        a = static_cast<float>(player.states[i][GBSW_ATTACKGAIN] + int64_t{100}) * a;
        a = a / 100.0f;
      }
    }
  }
  // These two apply to the enemy's attack as well.
  if (partner == 1) a = a + static_cast<float>(partnerChara.atk[level]);
  a = static_cast<float>(player.attackAdd) + a;
  // Comes last, so the 1.2 covers all that was added before it.
  if (c.powerUpTurns > 0) a = a * 1.2f;
  return Trunc(a);
}

// Built like GetAttack: additions first, then the gains of the active states. The enemy's defence
// is its plain record value.
int32_t CMiniGameGhostBusters::GetDefence(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  float d = static_cast<float>(c.def);
  if (side != 0) {
    const int32_t level = c.levelIndex < 0 ? 0 : c.levelIndex >= kGbLevels ? kGbLevels - 1 : c.levelIndex;
    d = d + static_cast<float>(partnerChara.def[level]);
    d = d + static_cast<float>(training[2]);
    for (int32_t i = 0; i < kStates; ++i) {
      if ((c.abnormalFlags & (1 << i)) && (c.states[i][GBSW_PRESENCE] & GBAB_DEFENCEGAIN)) {
        d = static_cast<float>(c.states[i][GBSW_DEFENCEGAIN] + int64_t{100}) * d;
        d = d / 100.0f;
      }
    }
  }
  return Trunc(d);
}

// Whole numbers only, and no state changes it. The sum is formed in 64 bits before the cut.
int32_t CMiniGameGhostBusters::GetSpeed(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  if (side == 0) return c.spd;
  const int32_t level = c.levelIndex < 0 ? 0 : c.levelIndex >= kGbLevels ? kGbLevels - 1 : c.levelIndex;
  return GB_Cut(int64_t{c.spd} + partnerChara.spd[level] + training[3]);
}

// ---- the tests of an attack ----

bool CMiniGameGhostBusters::IsHit(int32_t side, int32_t base) const {
  const GBCOMBATANT& player = fighters[1];
  float c = static_cast<float>(base);
  // Accuracy states belong to the player, so they count only when the player attacks: a base of
  // 100 with a gain of -30 leaves 70.
  if (side != 0) {
    for (int32_t i = 0; i < kStates; ++i) {
      if ((player.abnormalFlags & (1 << i)) && (player.states[i][GBSW_PRESENCE] & GBAB_ACCURACYGAIN)) {
        c = static_cast<float>(player.states[i][GBSW_ACCURACYGAIN] + int64_t{100}) * c;
        c = c / 100.0f;
      }
    }
  }
  // The defender's focus (in practice the player's against the enemy) changes the chance.
  if (fighters[side == 0 ? 1 : 0].focusTurns > 0) {
    if (const GBSKILL* focus = FindSkillRecord(4)) {
      for (int32_t i = 0; i < GB_EffectCount(*focus); ++i) {
        if (focus->effectKind[i] != 24) continue;
        const float b = static_cast<float>(focus->effectThird[i]);
        // Mode 0 adds b points, mode 1 adds b percent of the chance so far: from 50, a b of -20
        // gives 30 or 40.
        if (focus->effectSecond[i] == 0) {
          c = c + b;
        } else if (focus->effectSecond[i] == 1) {
          float t = b * c;
          t = t / 100.0f;
          c = c + t;
        }
      }
    }
  }
  ForGloveEffects(data, 35, [&c](const GBSKILL& s, int32_t i) {
    const float b = static_cast<float>(s.effectThird[i]);
    if (s.effectSecond[i] == 0) c = c + b;
    // Mode 0 has already added b and now also adds b percent of the new value, while mode 1 adds
    // only the percentage: 50 with b 10 becomes 60 and then 66, or 55.
    if (s.effectSecond[i] == 0 || s.effectSecond[i] == 1) {
      float t = b * c;
      t = t / 100.0f;
      c = c + t;
    }
    return true;
  });
  // A chance of 100 or more hits each time, and one of 0 or less misses each time.
  return static_cast<int64_t>(MgRandom(100)) < Trunc(c);
}

bool CMiniGameGhostBusters::IsWeakPointHit(int32_t side) const {
  // An attacker with focus finds the weak point each time.
  if (fighters[side == 0 ? 0 : 1].focusTurns > 0) return true;
  const int32_t punch = fighters[1].punch;
  // An aimed punch is compared with the enemy's weak cell. Charged punches (11 to 14) and the
  // enemy's attacks have no cell and take the one in nine draw below.
  if (side != 0 && punch >= 1 && punch <= 9) return punch == fighters[0].enemy.weekpoint;
  return MgRandom(9) == 0;
}

bool CMiniGameGhostBusters::IsCriticalHit(int32_t side) const {
  // One percent plus one for each full 1000 of speed: 12500 gives 13.
  int64_t c = GetSpeed(side) / 1000 + 1;
  ForGloveEffects(data, 36, [&c](const GBSKILL& s, int32_t i) {
    const int64_t b = s.effectThird[i];
    // Mode 0 adds b and then b percent of the sum: 10 with b 20 becomes 30 + 6 = 36. Mode 1 adds
    // only the percentage, giving 12.
    if (s.effectSecond[i] == 0) c = GB_Cut(c + b + (c + b) * b / 100);
    else if (s.effectSecond[i] == 1) c = GB_Cut(c + c * b / 100);
    return true;
  });
  return static_cast<int64_t>(MgRandom(100)) < c;
}

// All three tests run even after a miss. Weak and critical have no effect on the damage then,
// since CalcDamage returns 0 without the hit flag.
int32_t CMiniGameGhostBusters::DrawHitFlags(int32_t side) const {
  int32_t flags = 0;
  if (IsHit(side, 100)) flags |= GBHITFLAG_HIT;
  if (IsWeakPointHit(side)) flags |= GBHITFLAG_WEAK;
  if (IsCriticalHit(side)) flags |= GBHITFLAG_CRITICAL;
  return flags;
}

// ---- damage ----

int32_t CMiniGameGhostBusters::GetElementDamageRate(int32_t element) const {
  // 100 leaves the damage unchanged. The first glove effect whose mask shares a bit with the
  // element sets the rate, and the walk stops there, so rates do not add up.
  int32_t rate = 100;
  ForGloveEffects(data, 34, [&](const GBSKILL& s, int32_t i) {
    if (!(s.effectSecond[i] & element)) return true;
    rate = s.effectThird[i];
    return false;
  });
  return rate;
}

int32_t CMiniGameGhostBusters::CalcDamage(int32_t side, int32_t hitFlags, int32_t punchKind, int32_t* element) {
  int32_t attacking = 0;
  if (element) *element = 0;
  // A miss leaves before any draw and before the reduction, so it does not use up one of the
  // defender's reductions.
  if (!(hitFlags & GBHITFLAG_HIT)) return 0;
  const bool player = side != 0;
  GBCOMBATANT& self = fighters[player ? 1 : 0];
  const GBCOMBATANT& other = fighters[player ? 0 : 1];
  const int64_t a = GetAttack(player ? 1 : 0);
  const int64_t d = GetDefence(player ? 0 : 1);
  // Defence counts half and cannot push the base below 0. The floor of a tenth of the attack, at
  // least 1, is added on top, so high defence does not cancel a strong attack.
  const int64_t base = a - d / 2 > 0 ? a - d / 2 : 0;
  const int64_t floor = a / 10 > 1 ? a / 10 : 1;
  // From here to the last line v is the damage times 100. Attack 200 against defence 100 gives 150
  // + 20 = 170; a factor of 100 makes 17000, a chain of 3 makes 17510, a critical hit 26265, and
  // the result is 262.
  int64_t v = (static_cast<int64_t>(MgRandom(20)) + 90) * (base + floor);
  const int32_t percent = MgItem_ElementAffinity(self.element, other.element, &attacking);
  v = v * percent / 100;
  if (element) *element = attacking;
  if (player) v = v * GetElementDamageRate(attacking) / 100;
  // One percent for each link, at most 99. The callers raise the chain after the damage is drawn,
  // so the first hit gets no bonus.
  const int64_t chain = int64_t{self.chain} + 100;
  v = v * (chain > 199 ? 199 : chain) / 100;
  // A factor of 100 to 249 percent, so a weak-point hit is not weaker than a plain one.
  if (hitFlags & GBHITFLAG_WEAK) v = v * (static_cast<int64_t>(MgRandom(150)) + 100) / 100;
  if (player) {
    // Charge kind 11 has no bonus, and a plain punch passes 0.
    if (punchKind == 12) v = v * 110 / 100;
    else if (punchKind == 13) v = v * 120 / 100;
    else if (punchKind == 14) v = v * 130 / 100;
  }
  if (hitFlags & GBHITFLAG_CRITICAL) v = v * 150 / 100;
  GBCOMBATANT& defender = fighters[1];
  if (!player && defender.reductionCount > 0) {
    const GBSKILL* reduction = FindSkillRecord(6);
    if (reduction && GB_EffectCount(*reduction) > 0 && reduction->effectKind[0] == 26) {
      const int64_t b = reduction->effectThird[0];
      if (reduction->effectSecond[0] == 0) {
        // b is in points while v is times 100, hence the factor: 26265 with b 50 leaves 21265,
        // which ends as 212.
        v = v - b * 100;
        if (v < 0) v = 0;
      } else if (reduction->effectSecond[0] == 1) {
        // Here b is the share that remains: 30 lets 30 percent through.
        v = v * b / 100;
      }
    }
    // One is spent for each enemy attack that hits. GBACT_ENEMY_ATTACK computes the damage before
    // it looks at the counter charges, so a countered hit spends one too.
    --defender.reductionCount;
  }
  return GB_Cut(v / 100);
}

// Skills skip the hit test, elements, chain and critical. An amount of 500 against defence 300
// gives 350 + 50 = 400, times 90 to 109 percent: 360 to 436.
int32_t CMiniGameGhostBusters::CalcSkillDamage(int32_t side, int32_t amount) const {
  const int64_t half = GetDefence(side == 0 ? 1 : 0) / 2;
  const int64_t rest = amount - half > 0 ? amount - half : 0;
  const int64_t f = amount / 10 > 1 ? amount / 10 : 1;
  return GB_Cut((rest + f) * (static_cast<int64_t>(MgRandom(20)) + 90) / 100);
}

// ---- chains and stun ----

void CMiniGameGhostBusters::CountAction(int32_t side) {
  // A chain lasts only as long as the other side does not act, as each action sets the opponent's
  // back to 0.
  const int32_t s = side == 0 ? 0 : 1;
  fighters[s].chain = GB_Cut(int64_t{fighters[s].chain} + 1);
  fighters[1 - s].chain = 0;
}

int32_t CMiniGameGhostBusters::GetChain(int32_t side) const { return fighters[side == 0 ? 0 : 1].chain; }

void CMiniGameGhostBusters::ResetChains() { fighters[0].chain = fighters[1].chain = 0; }

// Mode 1 adds stun, mode 0 works it off. The callers of mode 0 pass the amount just added to the
// enemy's gauge. Skill effect 25 takes a full gauge away and adds the same amount as stun, so the
// stun ends about when the gauge is back where it was.
void CMiniGameGhostBusters::ChangeStun(int32_t mode, int32_t amount) {
  GBCOMBATANT& enemy = fighters[0];
  if (mode == 1) {
    // The effect starts once; more stun on top only makes it last longer.
    if (!enemy.stunShown) {
      enemy.stunShown = 1;
      StartBattleEffect(GBFX_STUN, 0, 0);
    }
    enemy.stun = GB_Cut(int64_t{enemy.stun} + amount);
  } else if (mode == 0 && enemy.stun != 0) {
    enemy.stun = GB_Cut(int64_t{enemy.stun} - amount);
    if (enemy.stun <= 0) {
      enemy.stun = 0;
      enemy.stunShown = 0;
      stunEffect.Stop();
    }
  }
}

// ---- upkeep ----

void CMiniGameGhostBusters::UpdateBattleFrame() {
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  // The second rate of the record applies while alternateTurns runs; AfterAction chooses its gains
  // the same way.
  const int32_t add = enemy.enemy.addByFrame[player.alternateTurns > 0 ? 1 : 0];
  enemy.gauge = GB_Cut(int64_t{enemy.gauge} + add);
  ChangeStun(0, add);
  // The durations are what counts: the flags are rebuilt from them in each idle frame, so a state
  // whose duration fell to 0 or below ends here. Setting only a flag elsewhere would not last.
  player.abnormalFlags = 0;
  for (int32_t i = 0; i < kStates; ++i)
    if (player.durations[i] > 0) player.abnormalFlags |= 1 << i;
  if (player.durations[GBST_COLD] > 0) {
    int32_t* cold = player.states[GBST_COLD];
    // The damage falls when the countdown is at 0, and that frame reloads it: with 60, every 61st
    // idle frame.
    if (cold[GBSW_COUNTDOWN] != 0) {
      --cold[GBSW_COUNTDOWN];
    } else {
      ChangeHp(1, 100, GB_Cut(-int64_t{cold[GBSW_TICK]}));
      cold[GBSW_COUNTDOWN] = cold[GBSW_BYFRAME];
    }
  }
  if (player.durations[GBST_ALLERGY] > 0) {
    int32_t* allergy = player.states[GBST_ALLERGY];
    if (allergy[GBSW_COUNTDOWN] != 0) {
      --allergy[GBSW_COUNTDOWN];
    } else {
      // One of the four skill gauges is drawn at random and the state's parameter added to it.
      // When that brings the gauge to 0 or below, the gauge stays at 0 and the allergy ends at
      // once.
      int32_t& gauge = player.skillGauges[MgRandom(4)];
      gauge = GB_Cut(int64_t{gauge} + allergy[GBSW_PARAM]);
      if (gauge > 0) {
        allergy[GBSW_COUNTDOWN] = allergy[GBSW_BYFRAME];
      } else {
        gauge = 0;
        player.durations[GBST_ALLERGY] = 0;
        player.abnormalFlags &= ~(1 << GBST_ALLERGY);
      }
    }
  }
  if (player.abnormalFlags != 0) {
    if (CMgItem* cure = CarriedWithKey(kCure)) {
      // Flags and durations go together: the durations would bring the flags back in the next
      // frame, and the flags must be 0 already for ShowAbnormalState to show the calm portrait
      // now.
      player.abnormalFlags = 0;
      for (int32_t& d : player.durations) d = 0;
      MgItem_Remove(cure);
    }
  }
  ShowAbnormalState();
}

// Runs after the actions of both sides. The skill gauges, states and deferred queue move on each
// time; the enemy's gauge, the stun and the turn counters only after the player's.
void CMiniGameGhostBusters::AfterAction(int32_t side) {
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  const int32_t level = player.levelIndex < 0 ? 0 : player.levelIndex >= kGbLevels ? kGbLevels - 1 : player.levelIndex;
  int64_t s = player.spd;
  if (partner == 1) s += partnerChara.spd[level];
  s += training[3];
  const bool alternate = player.alternateTurns > 0;
  // Speed adds one point for each full 2000, at most 7: 5000 adds 2, and from 14000 on it stays at
  // 7.
  const int64_t inc = int64_t{settings.friendSkillCountByAction[alternate ? 1 : 0]} + (s / 2000 < 7 ? s / 2000 : 7);
  for (int32_t i = 0; i < 4; ++i) {
    int64_t g = player.skillGauges[i] + inc;
    if (g > partnerChara.maxSkillPoint[i]) g = partnerChara.maxSkillPoint[i];
    player.skillGauges[i] = GB_Cut(g);
  }
  ShowSkillGauges();
  if (side != 0) {
    if (player.regenTurns > 0) {
      if (const GBSKILL* regen = FindSkillRecord(2)) {
        for (int32_t i = 0; i < GB_EffectCount(*regen); ++i) {
          if (regen->effectKind[i] != 21) continue;
          const int32_t a = regen->effectSecond[i], b = regen->effectThird[i];
          // attackAdd keeps growing with each action, and GetAttack adds it to the attack.
          if (a == 0) player.attackAdd = GB_Cut(int64_t{player.attackAdd} + b);
          else if (a == 1) player.attackAdd = GB_Cut(int64_t{player.attackAdd} + int64_t{player.atk} * b / 100);
        }
      }
      --player.regenTurns;
    }
    const int32_t gain = enemy.enemy.addByAction[player.alternateTurns > 0 ? 1 : 0];
    enemy.gauge = GB_Cut(int64_t{enemy.gauge} + gain);
    ChangeStun(0, gain);
    // Lowered only after the gains above have read it, so the action that uses up the last turn
    // still gets the alternate rates.
    if (player.alternateTurns > 0) --player.alternateTurns;
    if (player.regenTurns != 0) --player.regenTurns;
    if (player.focusTurns != 0) --player.focusTurns;
    if (player.powerUpTurns != 0) --player.powerUpTurns;
  }
  // These flags date from the last idle frame. A state newly inflicted by the attack being
  // finished is not in them yet, so it does not lose duration right away.
  const int32_t flags = player.abnormalFlags;
  int32_t* d = player.durations;
  // The duration may drop below 0; UpdateBattleFrame treats that as ended.
  auto less = [](int32_t& duration, int32_t by) { duration = GB_Cut(int64_t{duration} - by); };
  if (flags & (1 << GBST_COLD)) less(d[GBST_COLD], settings.recoverCountColdByAction);
  if ((flags & (1 << GBST_HEAT)) && d[GBST_HEAT] > 0) {
    // Heat hurts with each action, where cold hurts by frames.
    ChangeHp(1, 100, GB_Cut(-int64_t{player.states[GBST_HEAT][GBSW_TICK]}));
    less(d[GBST_HEAT], settings.recoverCountHeatByAction);
  }
  const struct {
    int32_t state, by;
  } running[] = {{GBST_POISON, settings.recoverCountPoisonByAction},
                 {GBST_SATIETY, settings.consumeSatietyByAction},
                 {GBST_TIRED, settings.recoverCountTiredByAction},
                 {GBST_ALLERGY, settings.recoverCountAllergyByAction},
                 {GBST_FEAR, settings.recoverCountFearByAction}};
  for (const auto& r : running)
    if ((flags & (1 << r.state)) && d[r.state] > 0) less(d[r.state], r.by);
  if ((flags & (1 << GBST_DIZZY)) && d[GBST_DIZZY] != 0) less(d[GBST_DIZZY], settings.recoverCountDizzyByAction);
  if (flags & (1 << GBST_HITENSION)) less(d[GBST_HITENSION], settings.recoverCountHitensionByAction);
  // One deferred action moves to the stack per call. The callers have popped their own action by
  // then, and the node's values are read before it is removed from the queue.
  if (MGACTIONNODE* next = deferred.Last()) {
    actions.Add(next->a, next->b, next->c, next->d, 0);
    deferred.PopLast();
  }
}

// ---- abnormal states ----

bool CMiniGameGhostBusters::TryInflictAbnormal() {
  const GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  if (enemy.enemy.atkAbnormal[0] == 0) return false;
  bool immune = false;
  ForGloveEffects(data, 34, [&immune](const GBSKILL& s, int32_t i) {
    // The effect kind is the one GetElementDamageRate reads as an element mask; a value of exactly
    // 32 makes the player immune, and the walk ends there.
    immune = s.effectSecond[i] == 32;
    return !immune;
  });
  // atkAbnormal[1] is the chance in percent, drawn only when the glove does not protect.
  if (immune || !Chance(enemy.enemy.atkAbnormal[1])) return false;
  const GBABNORMAL& r = enemy.enemyAbnormal;
  int32_t place = -1;
  for (int32_t i = 0; i < kStates; ++i)
    if (r.type == 1 << i) place = i;
  if (place < 0) return true;  // a type of no single state changes nothing
  int32_t* slot = player.states[place];
  // The order must follow the GBSW_ words, since the slot is filled by position. The last two,
  // countdown and tick damage, start at 0 and are set below for the states that use them.
  const int32_t words[10] = {r.abnormalno, r.type, r.presence, r.abparam, r.pursuit,
                             r.attackGain, r.defenceGain, r.accuracyGain, r.byFrame, r.durationTurn};
  for (int32_t w = 0; w < 12; ++w) slot[w] = w < 10 ? words[w] : 0;
  player.durations[place] = r.durationTurn;
  if (place == GBST_COLD) slot[GBSW_COUNTDOWN] = r.byFrame;
  if (place == GBST_ALLERGY) {
    // An allergy with duration 0 would never become active, so it gets 99.
    if (r.durationTurn == 0) player.durations[place] = 99;
    slot[GBSW_COUNTDOWN] = r.byFrame;
  }
  if (place == GBST_COLD || place == GBST_HEAT) {
    // A percentage of attack minus defence, nearly rounded up by the 0.99: 200 against 150 with 5
    // percent is 2.5, then 3.49, so 3. The tick is at least 1, even when the defence is higher
    // than the attack.
    float t = static_cast<float>(int64_t{GetAttack(0)} - GetDefence(1));
    t = t * static_cast<float>(r.pursuit);
    t = t / 100.0f;
    t = t + 0.99f;
    const int32_t tick = Trunc(t);
    slot[GBSW_TICK] = tick < 1 ? 1 : tick;
  }
  return true;
}

void CMiniGameGhostBusters::TryShakeOff() {
  GBCOMBATANT& player = fighters[1];
  for (int32_t place : {GBST_TIRED, GBST_DIZZY}) {
    if (!(player.abnormalFlags & (1 << place))) continue;
    // The chance is one in ten times the duration: 5 left means 1 in 50, so it gets easier as the
    // state wears off.
    const int64_t n = int64_t{player.durations[place]} * 10;
    // A duration already run out draws nothing.
    if (n >= 1 && Draw(n) == 0) player.durations[place] = 0;
  }
}

// ---- carried items ----

bool CMiniGameGhostBusters::HasReviveItem() const { return CarriedWithKey(kRevive) != nullptr; }

int32_t CMiniGameGhostBusters::UseReviveItem() {
  CMgItem* item = CarriedWithKey(kRevive);
  if (!item) return 0;
  int32_t restored = 0;
  // Each table of the item holds 16 words, as the offsets lie 64 bytes apart; a larger count would
  // read into the next table.
  const int32_t n = item->Word(kEntryCount) < 0 ? 0 : item->Word(kEntryCount) > 16 ? 16 : item->Word(kEntryCount);
  for (int32_t i = 0; i < n; ++i) {
    if (item->Word(kKeys + 4u * static_cast<uint32_t>(i)) != kRevive) continue;
    const int32_t type = item->Word(kModes + 4u * static_cast<uint32_t>(i));
    // Base and current value together make the amount. For type 1 it is a percentage: 50 with a
    // limit of 300 restores 150. Only the first entry with the revive key counts.
    const int64_t value = int64_t{item->Word(kBases + 4u * static_cast<uint32_t>(i))} +
                          item->Word(kCurrents + 4u * static_cast<uint32_t>(i));
    // Another type restores nothing; the item is still used up.
    if (type == 0) restored = GB_Cut(value);
    else if (type == 1) restored = GB_Cut(value * HpLimit(1) / 100);
    break;
  }
  MgItem_Remove(item);
  return restored;
}

bool GB_UseSkipItem() {
  CMgItem* item = CarriedWithKey(kSkip);
  if (!item) return false;
  MgItem_Remove(item);
  return true;
}

// ---- skills ----

void CMiniGameGhostBusters::ApplyPartnerSkill(int32_t number) {
  const GBSKILL* skill = FindSkillRecord(number);
  bool partnerPresent = false;
  const int32_t charas = data.charaCount < 0 ? 0 : data.charaCount > kGbCharas ? kGbCharas : data.charaCount;
  for (int32_t i = 0; i < charas; ++i) partnerPresent = partnerPresent || data.charas[i].charano == partner;
  // Without the skill's record or the partner's entry in the data nothing happens, though the
  // button has already taken its cost.
  if (!skill || !partnerPresent) return;
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  const int32_t level = player.levelIndex < 0 ? 0 : player.levelIndex >= kGbLevels ? kGbLevels - 1 : player.levelIndex;
  // A skill hit needs no hit test here, shows its number at the middle cell and adds to the
  // player's chain.
  auto skillHit = [&](int32_t x) {
    const int32_t damage = CalcSkillDamage(1, x);
    ShowHitNumber(true, GBHITFLAG_HIT, damage, 5);
    ChangeHp(0, 0, GB_Cut(-int64_t{damage}));
    ShowEnemyHp();
    CountAction(1);
  };
  for (int32_t i = 0; i < GB_EffectCount(*skill); ++i) {
    const int32_t a = skill->effectSecond[i], b = skill->effectThird[i];
    switch (skill->effectKind[i]) {
      case 1:
        // With mode 1 the effect heals a percentage of the limit: 30 of 300 is 90.
        ChangeHp(1, 0, Amount(a, b, HpLimit(1)));
        ShowHp();
        break;
      case 3:
        player.abnormalFlags = 0;
        for (int32_t& d : player.durations) d = 0;
        MgBoard_FreeSlot(kGbOwner, kStateIconSlot);
        break;
      case 5: player.powerUpTurns = skill->validTurn; break;
      case 20: skillHit(Amount(a, b, partnerChara.atk[level])); break;
      case 21: player.regenTurns = skill->validTurn; break;
      // Skills that use validCount are spent per use, here one per punch; those that use validTurn
      // are worked off in AfterAction.
      case 22: player.drainCount = skill->validCount; break;
      case 23: player.focusTurns = skill->validTurn; break;
      case 25: {
        skillHit(Amount(a, b, partnerChara.atk[level]));
        // Requirement 0 means certain, 1 takes the percentage from the record, and any other never
        // succeeds.
        const int32_t r = skill->require[0] == 0 ? 100 : skill->require[0] == 1 ? skill->require[1] : 0;
        if (Chance(r)) {
          // May leave the gauge below 0, so the enemy has to fill more than a whole gauge before
          // its next attack. ShowEnemyGauge then keeps the marker at its left end.
          enemy.gauge = GB_Cut(int64_t{enemy.gauge} - enemy.gaugeMax);
          ChangeStun(1, enemy.gaugeMax);
        }
        break;
      }
      case 26: player.reductionCount = skill->validCount; break;
      case 28: player.alternateTurns = skill->validTurn; break;
      case 29: player.counterCharges = skill->validCount; break;
      case 30: {
        const int32_t x = Amount(a, b, GetAttack(1));
        const int64_t ps = GetSpeed(1), es = GetSpeed(0);
        int64_t chance = 10;
        // Each full 1000 of speed ahead adds a point, at most 40: 20000 against 5000 gives 15 + 10
        // = 25. IsHit then still applies the states and the glove to it.
        if (ps >= es) chance = ((ps - es) / 1000 < 40 ? (ps - es) / 1000 : 40) + 10;
        if (IsHit(1, static_cast<int32_t>(chance))) skillHit(x);
        else ShowHitNumber(true, 0, 0, 5);
        break;
      }
      case 38: player.dropUpgrade = GB_Cut(int64_t{player.dropUpgrade} + b); break;
      default: break;
    }
  }
}

// Must be called before the punch's hit is pushed, so the heal lies below it and runs afterwards.
// With mode 1 and 25 percent, 200 damage heals 50. Each punch spends one use, even a miss.
void CMiniGameGhostBusters::ApplyDrain(int32_t damage) {
  GBCOMBATANT& player = fighters[1];
  if (player.drainCount <= 0) return;
  if (const GBSKILL* drain = FindSkillRecord(3)) {
    for (int32_t i = 0; i < GB_EffectCount(*drain); ++i)
      if (drain->effectKind[i] == 22)
        actions.Add(GBACT_HEAL, Amount(drain->effectSecond[i], drain->effectThird[i], damage), 0, 0, 0);
  }
  --player.drainCount;
}

// At the battle's start the value is the player's missing HP, after a hit the damage dealt;
// percentages are taken from it.
void CMiniGameGhostBusters::TriggerGloveSkills(int32_t when, int32_t value) {
  if (when == GBGLOVE_BATTLE_START) {
    if (value <= 0) return;
    ForGloveEffects(data, 1, [&](const GBSKILL& s, int32_t i) {
      if (s.skillno != 23) return true;
      actions.Add(GBACT_HEAL, Amount(s.effectSecond[i], s.effectThird[i], value), 0, 0, 0);
      // Pushed after the heal so that it runs before it; the pairs below keep the same order.
      actions.Add(GBACT_SKILL_VOICE, 23, 0, 0, 0);
      return true;
    });
    return;
  }
  if (when != GBGLOVE_AFTER_HIT) return;
  GB_ForGloveEffects(data, [&](const GBSKILL& s, int32_t i) {
    const int32_t amount = Amount(s.effectSecond[i], s.effectThird[i], value);
    if (s.effectKind[i] == 22) {
      // Only requirement 1 gives a chance, its percentage; with any other the drain does not
      // happen.
      if (Chance(s.require[0] == 1 ? s.require[1] : 0)) {
        actions.Add(GBACT_HEAL, amount, 0, 0, 0);
        actions.Add(GBACT_SKILL_VOICE, s.skillno, 0, 0, 0);
      }
    } else if (s.effectKind[i] == 32) {
      // GBACT_EXTRA_HIT does not call this method again, so an extra hit cannot set off another
      // one.
      actions.Add(GBACT_EXTRA_HIT, amount, 0, 0, 0);
      actions.Add(GBACT_SKILL_VOICE, s.skillno, 0, 0, 0);
    }
    return true;
  });
}

void CMiniGameGhostBusters::RedrawEnemyElement() {
  static constexpr int32_t kElements[5] = {1, 2, 4, 16, 8};
  // Without such an effect the element from the enemy's record stays. With several, each one draws
  // again and the last draw holds.
  ForGloveEffects(data, 37, [this](const GBSKILL&, int32_t) {
    fighters[0].element = kElements[MgRandom(5)];
    return true;
  });
}

void CMiniGameGhostBusters::FlushQueuedSkills() {
  // Taken by reference, so a skill that was queued is also cleared from the list and does not run
  // again in the next battle. Numbers not named below stay where they are.
  for (int32_t& place : fighters[1].pendingSkills) {
    switch (place) {
      case 1:
        deferred.Add(GBACT_SKILL_ONE, 0, 0, 0, 0);
        place = 0;
        break;
      case 4: case 5: case 8: case 9: case 10:
        // The 0 after the number means it does not count as an action: no gauges grow and no turns
        // pass for it. Skill 1 goes through the deferred queue instead and does count.
        actions.Add(GBACT_SKILL, place, 0, 0, 0);
        place = 0;
        break;
      default: break;
    }
  }
}
