// The dungeon battle's rules on the two combatants: effective stats, the hit, weak-point and
// critical tests, the damage of attacks and skills with their element rates, chains and stun.
// Products are formed in 64 bits and the results cut to 32 (large stats overflowed before).
#include <cstdint>
#include <functional>

#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"

namespace {

constexpr int32_t kStatePresent = 2, kAttackGain = 5, kDefenceGain = 6, kAccuracyGain = 7;

int32_t Cut(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

}  // namespace

void CMiniGameGhostBusters::ForEachGloveEffect(int32_t kind, const std::function<void(int32_t, int32_t)>& fn) const {
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  if (!glove) return;
  const int32_t n = data.skillCount < kGbSkills ? data.skillCount : kGbSkills;
  for (int32_t e = 0; int32_t skill = glove->GetEquip(e); ++e) {
    for (int32_t k = 0; k < n; ++k) {
      const GBSKILL& s = data.skills[k];
      if (s.skillno != skill) continue;
      const int32_t effects = s.effectCount < kGbEffects ? s.effectCount : kGbEffects;
      for (int32_t f = 0; f < effects; ++f)
        if (s.effectKind[f] == kind) fn(s.effectSecond[f], s.effectThird[f]);
    }
  }
}

int32_t CMiniGameGhostBusters::PartnerStat(const int32_t (&table)[kGbLevels]) const {
  const int32_t j = fighters[1].levelIndex;
  return j >= 0 && j < kGbLevels ? table[j] : 0;
}

int32_t CMiniGameGhostBusters::GetAttack(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  float a = static_cast<float>(c.atk);
  if (side != 0) {
    a = a + static_cast<float>(PartnerStat(partnerChara.atk));
    a = a + static_cast<float>(training[1]);
    for (int32_t i = 0; i < 9; ++i) {
      if ((c.abnormalFlags & (1 << i)) && (c.states[i][kStatePresent] & GBAB_ATTACKGAIN))
        a = static_cast<float>(c.states[i][kAttackGain] + 100) * a / 100.0f;
    }
  }
  // Partner 1 lends its attack to every attack, the enemy's included.
  if (partner == 1) a = a + static_cast<float>(PartnerStat(partnerChara.atk));
  // The attack add that regeneration accumulates is the player's; it raises either side's attack.
  a = static_cast<float>(fighters[1].attackAdd) + a;
  if (c.powerUpTurns > 0) a = a * 1.2f;
  return static_cast<int32_t>(a);
}

int32_t CMiniGameGhostBusters::GetDefence(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  float d = static_cast<float>(c.def);
  if (side != 0) {
    d = d + static_cast<float>(PartnerStat(partnerChara.def)) + static_cast<float>(training[2]);
    for (int32_t i = 0; i < 9; ++i) {
      if ((c.abnormalFlags & (1 << i)) && (c.states[i][kStatePresent] & GBAB_DEFENCEGAIN))
        d = static_cast<float>(c.states[i][kDefenceGain] + 100) * d / 100.0f;
    }
  }
  return static_cast<int32_t>(d);
}

int32_t CMiniGameGhostBusters::GetSpeed(int32_t side) const {
  const GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  if (side == 0) return c.spd;
  return Cut(int64_t{c.spd} + PartnerStat(partnerChara.spd) + training[3]);
}

bool CMiniGameGhostBusters::IsHit(int32_t side, int32_t base) const {
  float c = static_cast<float>(base);
  const GBCOMBATANT& attacker = fighters[side == 0 ? 0 : 1];
  const GBCOMBATANT& defender = fighters[side == 0 ? 1 : 0];
  if (side != 0) {
    for (int32_t i = 0; i < 9; ++i) {
      if ((attacker.abnormalFlags & (1 << i)) && (attacker.states[i][kStatePresent] & GBAB_ACCURACYGAIN))
        c = static_cast<float>(attacker.states[i][kAccuracyGain] + 100) * c / 100.0f;
    }
  }
  if (defender.focusTurns > 0) {
    if (const GBSKILL* s = FindSkillRecord(4)) {
      const int32_t effects = s->effectCount < kGbEffects ? s->effectCount : kGbEffects;
      for (int32_t f = 0; f < effects; ++f) {
        if (s->effectKind[f] != 24) continue;
        const float b = static_cast<float>(s->effectThird[f]);
        c = s->effectSecond[f] == 0 ? c + b : c + b * c / 100.0f;
      }
    }
  }
  ForEachGloveEffect(35, [&c](int32_t a, int32_t bInt) {
    const float b = static_cast<float>(bInt);
    if (a == 0) {
      c = c + b;
      c = c + b * c / 100.0f;
    } else if (a == 1) {
      c = c + b * c / 100.0f;
    }
  });
  return static_cast<int32_t>(MgRandom(100)) < static_cast<int32_t>(c);
}

bool CMiniGameGhostBusters::IsWeakPointHit(int32_t side) const {
  if (fighters[side == 0 ? 0 : 1].focusTurns > 0) return true;
  const int32_t punch = fighters[1].punch;
  if (side != 0 && punch >= 1 && punch <= 9) return punch == fighters[0].enemy.weekpoint;
  return MgRandom(9) == 0;
}

bool CMiniGameGhostBusters::IsCriticalHit(int32_t side) const {
  int64_t c = GetSpeed(side) / 1000 + 1;
  ForEachGloveEffect(36, [&c](int32_t a, int32_t b) {
    if (a == 0) c = c + b + (c + b) * b / 100;
    else if (a == 1) c = c + c * b / 100;
  });
  return static_cast<int64_t>(MgRandom(100)) < c;
}

int32_t CMiniGameGhostBusters::GetElementDamageRate(int32_t element) const {
  int32_t rate = 100;
  bool found = false;
  ForEachGloveEffect(34, [&](int32_t a, int32_t b) {
    if (!found && (a & element) != 0) {
      rate = b;
      found = true;
    }
  });
  return rate;
}

int32_t CMiniGameGhostBusters::CalcDamage(int32_t side, int32_t flags, int32_t punch, int32_t* element) {
  if (element) *element = 0;
  if (!(flags & 1)) return 0;
  const int32_t attacker = side == 0 ? 0 : 1, defender = 1 - attacker;
  const int64_t a = GetAttack(attacker), d = GetDefence(defender);
  const int64_t base = a - d / 2 > 0 ? a - d / 2 : 0;
  const int64_t floor = a / 10 > 1 ? a / 10 : 1;
  int64_t v = (int64_t{MgRandom(20)} + 90) * (base + floor);
  int32_t used = 0;
  const int32_t percent = MgItem_ElementAffinity(fighters[attacker].element, fighters[defender].element, &used);
  v = v * percent / 100;
  if (element) *element = used;
  if (attacker == 1) v = v * GetElementDamageRate(used) / 100;
  const int64_t chain = fighters[attacker].chain + 100 > 199 ? 199 : fighters[attacker].chain + 100;
  v = v * chain / 100;
  if (flags & 2) v = v * (int64_t{MgRandom(150)} + 100) / 100;
  if (attacker == 1) {
    if (punch == 12) v = v * 110 / 100;
    if (punch == 13) v = v * 120 / 100;
    if (punch == 14) v = v * 130 / 100;
  }
  if (flags & 4) v = v * 150 / 100;
  GBCOMBATANT& player = fighters[1];
  if (attacker == 0 && player.reductionCount > 0) {
    const GBSKILL* s = FindSkillRecord(6);
    if (s && s->effectCount > 0 && s->effectKind[0] == 26) {
      if (s->effectSecond[0] == 0) {
        v = v - int64_t{s->effectThird[0]} * 100;
        if (v < 0) v = 0;
      } else if (s->effectSecond[0] == 1) {
        v = v * s->effectThird[0] / 100;
      }
    }
    --player.reductionCount;
  }
  return Cut(v / 100);
}

int32_t CMiniGameGhostBusters::CalcSkillDamage(int32_t side, int32_t amount) const {
  const int64_t d = GetDefence(side == 0 ? 1 : 0);
  const int64_t base = amount - d / 2 > 0 ? amount - d / 2 : 0;
  const int64_t f = amount / 10 > 1 ? amount / 10 : 1;
  return Cut((base + f) * (int64_t{MgRandom(20)} + 90) / 100);
}

void CMiniGameGhostBusters::CountAction(int32_t side) {
  GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  c.chain = Cut(int64_t{c.chain} + 1);
  fighters[side == 0 ? 1 : 0].chain = 0;
}

int32_t CMiniGameGhostBusters::GetChain(int32_t side) const { return fighters[side == 0 ? 0 : 1].chain; }

void CMiniGameGhostBusters::ResetChains() { fighters[0].chain = fighters[1].chain = 0; }

void CMiniGameGhostBusters::ChangeStun(int32_t mode, int32_t amount) {
  GBCOMBATANT& enemy = fighters[0];
  if (mode == 1) {
    enemy.stunShown = 1;
    enemy.stun = Cut(int64_t{enemy.stun} + amount);
  } else if (enemy.stun != 0) {
    enemy.stun = Cut(int64_t{enemy.stun} - amount);
    if (enemy.stun <= 0) {
      enemy.stun = 0;
      enemy.stunShown = 0;
    }
  }
}

// ---- states, carried items and upkeep --------------------------------------------------------

namespace {

enum : int32_t { kCold = 0, kHeat = 1, kPoison = 2, kSatiety = 3, kTired = 4, kDizzy = 5, kAllergy = 6, kFear = 7, kHitension = 8 };
// State slot words: 8 byframe, 9 durationturn, 10 the frame countdown, 11 the tick damage.
constexpr int32_t kAbParam = 3, kPursuit = 4, kByFrame = 8, kCountdown = 10, kTick = 11;

int32_t BitIndex(int32_t type) {
  for (int32_t i = 0; i < 9; ++i)
    if (type == (1 << i)) return i;
  return -1;
}

// The entry of key in a consumable's entries view: its mode and value (base + current).
bool FindEntry(const CMgItem& item, int32_t key, int32_t* mode, int64_t* value) {
  const int32_t n = item.Word(16) < 0 ? 0 : item.Word(16) > 16 ? 16 : item.Word(16);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t at = 4 * static_cast<uint32_t>(i);
    if (item.Word(20 + at) != key) continue;
    *mode = item.Word(84 + at);
    *value = int64_t{item.Word(148 + at)} + item.Word(212 + at);
    return true;
  }
  return false;
}

}  // namespace

bool CMiniGameGhostBusters::TryInflictAbnormal() {
  const GBCOMBATANT& enemy = fighters[0];
  if (enemy.enemy.atkAbnormal[0] == 0) return false;
  bool immune = false;
  ForEachGloveEffect(34, [&immune](int32_t a, int32_t) { immune = immune || a == 32; });
  if (immune) return false;
  if (static_cast<int32_t>(MgRandom(100)) >= enemy.enemy.atkAbnormal[1]) return false;
  const GBABNORMAL& r = enemy.enemyAbnormal;
  const int32_t i = BitIndex(r.type);
  if (i < 0) return true;  // no single state: nothing changes
  GBCOMBATANT& player = fighters[1];
  int32_t* slot = player.states[i];
  const int32_t words[12] = {r.abnormalno, r.type, r.presence, r.abparam, r.pursuit, r.attackGain,
                             r.defenceGain, r.accuracyGain, r.byFrame, r.durationTurn, 0, 0};
  for (int32_t w = 0; w < 12; ++w) slot[w] = words[w];
  player.durations[i] = r.durationTurn;
  if (i == kCold) slot[kCountdown] = r.byFrame;
  if (i == kAllergy) {
    player.durations[i] = r.durationTurn != 0 ? r.durationTurn : 99;
    slot[kCountdown] = r.byFrame;
  }
  if (i == kCold || i == kHeat) {
    const float tick = static_cast<float>(GetAttack(0) - GetDefence(1)) * static_cast<float>(r.pursuit) / 100.0f + 0.99f;
    const int32_t t = static_cast<int32_t>(tick);
    slot[kTick] = t < 1 ? 1 : t;
  }
  return true;
}

void CMiniGameGhostBusters::TryShakeOff() {
  GBCOMBATANT& player = fighters[1];
  for (int32_t i : {kTired, kDizzy}) {
    if (!(player.abnormalFlags & (1 << i)) || player.durations[i] <= 0) continue;
    const int64_t range = int64_t{player.durations[i]} * 10;
    if (MgRandom(static_cast<uint32_t>(range > INT32_MAX ? INT32_MAX : range)) == 0) player.durations[i] = 0;
  }
}

bool CMiniGameGhostBusters::HasReviveItem() const {
  return MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 13) != nullptr;
}

int32_t CMiniGameGhostBusters::UseReviveItem() {
  CMgItem* item = MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 13);
  if (!item) return 0;
  int32_t type = -1;
  int64_t value = 0;
  FindEntry(*item, 13, &type, &value);
  int64_t restored = 0;
  if (type == 0) restored = value;
  if (type == 1) restored = value * (int64_t{fighters[1].maxHp} + training[0]) / 100;
  // Any other type restores nothing; the item is used up all the same.
  MgItem_Remove(item);
  const int32_t amount = Cut(restored);
  ChangeHp(1, 0, amount);
  return amount;
}

bool CMiniGameGhostBusters::UseSkipItem() {
  CMgItem* item = MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 16);
  if (!item) return false;
  MgItem_Remove(item);
  return true;
}

void CMiniGameGhostBusters::RedrawEnemyElement() {
  static constexpr int32_t kElements[5] = {1, 2, 4, 16, 8};
  ForEachGloveEffect(37, [this](int32_t, int32_t) { fighters[0].element = kElements[MgRandom(5) % 5]; });
}

void CMiniGameGhostBusters::UpdateBattleFrame() {
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  const int32_t add = enemy.enemy.addByFrame[player.alternateTurns > 0 ? 1 : 0];
  enemy.gauge = Cut(int64_t{enemy.gauge} + add);
  ChangeStun(0, add);
  player.abnormalFlags = 0;
  for (int32_t i = 0; i < 9; ++i)
    if (player.durations[i] > 0) player.abnormalFlags |= 1 << i;
  if (player.durations[kCold] > 0) {
    int32_t* s = player.states[kCold];
    if (s[kCountdown] != 0) {
      --s[kCountdown];
    } else {
      ChangeHp(1, 100, -s[kTick]);
      s[kCountdown] = s[kByFrame];
    }
  }
  if (player.durations[kAllergy] > 0) {
    int32_t* s = player.states[kAllergy];
    if (s[kCountdown] != 0) {
      --s[kCountdown];
    } else {
      int32_t& gauge = player.skillGauges[MgRandom(4) % 4];
      gauge = Cut(int64_t{gauge} + s[kAbParam]);
      if (gauge <= 0) {
        gauge = 0;
        player.durations[kAllergy] = 0;
        player.abnormalFlags &= ~(1 << kAllergy);
      }
      s[kCountdown] = s[kByFrame];
    }
  }
  if (player.abnormalFlags != 0) {
    if (CMgItem* cure = MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 3)) {
      player.abnormalFlags = 0;
      for (int32_t& d : player.durations) d = 0;
      MgItem_Remove(cure);
    }
  }
}

void CMiniGameGhostBusters::AfterAction(int32_t side) {
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  const bool alternate = player.alternateTurns > 0;
  int64_t s = int64_t{player.spd} + (partner == 1 ? PartnerStat(partnerChara.spd) : 0) + training[3];
  const int64_t inc = int64_t{settings.friendSkillCountByAction[alternate ? 1 : 0]} + (s / 2000 < 7 ? s / 2000 : 7);
  for (int32_t g = 0; g < 4; ++g) {
    int64_t v = player.skillGauges[g] + inc;
    if (v > partnerChara.maxSkillPoint[g]) v = partnerChara.maxSkillPoint[g];
    player.skillGauges[g] = Cut(v);
  }
  if (side != 0) {
    if (player.regenTurns > 0) {
      if (const GBSKILL* k = FindSkillRecord(2)) {
        const int32_t effects = k->effectCount < kGbEffects ? k->effectCount : kGbEffects;
        for (int32_t f = 0; f < effects; ++f) {
          if (k->effectKind[f] != 21) continue;
          const int64_t gain = k->effectSecond[f] == 0 ? k->effectThird[f] : int64_t{player.atk} * k->effectThird[f] / 100;
          player.attackAdd = Cut(player.attackAdd + gain);
        }
      }
      --player.regenTurns;
    }
    const int32_t add = enemy.enemy.addByAction[alternate ? 1 : 0];
    enemy.gauge = Cut(int64_t{enemy.gauge} + add);
    ChangeStun(0, add);
    if (alternate) --player.alternateTurns;
    for (int32_t* turns : {&player.regenTurns, &player.focusTurns, &player.powerUpTurns})
      if (*turns != 0) --*turns;
  }
  const GBSETTINGS& k = settings;
  const int32_t byAction[9] = {k.recoverCountColdByAction,    0, k.recoverCountPoisonByAction,
                               k.consumeSatietyByAction,      k.recoverCountTiredByAction, k.recoverCountDizzyByAction,
                               k.recoverCountAllergyByAction, k.recoverCountFearByAction,  k.recoverCountHitensionByAction};
  for (int32_t i = 0; i < 9; ++i) {
    if (!(player.abnormalFlags & (1 << i))) continue;
    int32_t& d = player.durations[i];
    if (i == kCold || i == kHitension) {
      d = Cut(int64_t{d} - byAction[i]);
    } else if (i == kHeat) {
      if (d > 0) {
        ChangeHp(1, 100, -player.states[kHeat][kTick]);
        d = Cut(int64_t{d} - k.recoverCountHeatByAction);
      }
    } else if (i == kDizzy) {
      if (d != 0) d = Cut(int64_t{d} - byAction[i]);
    } else if (d > 0) {
      d = Cut(int64_t{d} - byAction[i]);
    }
  }
  if (MGACTIONNODE* last = deferred.Last()) {
    actions.Add(last->a, last->b, last->c, last->d, 0);
    deferred.PopLast();
  }
}

// ---- partner skills and the queue ------------------------------------------------------------

int32_t CMiniGameGhostBusters::SkillHit(int32_t amount) {
  const int32_t d = CalcSkillDamage(1, amount);
  ChangeHp(0, 0, -d);
  CountAction(1);
  return d;
}

bool CMiniGameGhostBusters::ApplyPartnerSkill(int32_t skill) {
  const GBSKILL* s = FindSkillRecord(skill);
  bool charaFound = false;
  const int32_t charas = data.charaCount < kGbCharas ? data.charaCount : kGbCharas;
  for (int32_t i = 0; i < charas; ++i) charaFound = charaFound || data.charas[i].charano == partner;
  if (!s || !charaFound) return false;
  GBCOMBATANT& player = fighters[1];
  GBCOMBATANT& enemy = fighters[0];
  const int32_t effects = s->effectCount < kGbEffects ? s->effectCount : kGbEffects;
  for (int32_t f = 0; f < effects; ++f) {
    const int32_t a = s->effectSecond[f];
    const int64_t b = s->effectThird[f];
    switch (s->effectKind[f]) {
      case 1:
        ChangeHp(1, 0, Cut(a == 0 ? b : b * (int64_t{player.maxHp} + training[0]) / 100));
        break;
      case 3:
        player.abnormalFlags = 0;
        for (int32_t& d : player.durations) d = 0;
        break;
      case 5: player.powerUpTurns = s->validTurn; break;
      case 20: SkillHit(Cut(a == 0 ? b : int64_t{PartnerStat(partnerChara.atk)} * b / 100)); break;
      case 21: player.regenTurns = s->validTurn; break;
      case 22: player.drainCount = s->validCount; break;
      case 23: player.focusTurns = s->validTurn; break;
      case 25: {
        SkillHit(Cut(a == 0 ? b : int64_t{PartnerStat(partnerChara.atk)} * b / 100));
        const int32_t chance = s->require[0] == 0 ? 100 : s->require[0] == 1 ? s->require[1] : 0;
        if (static_cast<int32_t>(MgRandom(100)) < chance) {
          enemy.gauge = Cut(int64_t{enemy.gauge} - enemy.gaugeMax);
          ChangeStun(1, enemy.gaugeMax);
        }
        break;
      }
      case 26: player.reductionCount = s->validCount; break;
      case 28: player.alternateTurns = s->validTurn; break;
      case 29: player.counterCharges = s->validCount; break;
      case 30: {
        const int32_t x = Cut(a == 0 ? b : int64_t{GetAttack(1)} * b / 100);
        const int32_t ps = GetSpeed(1), es = GetSpeed(0);
        int32_t base = 10;
        if (ps >= es) {
          const int32_t extra = (ps - es) / 1000;
          base = (extra > 40 ? 40 : extra) + 10;
        }
        if (IsHit(1, base)) SkillHit(x);
        break;
      }
      case 38: player.dropUpgrade = Cut(int64_t{player.dropUpgrade} + b); break;
      default: break;
    }
  }
  return true;
}

void CMiniGameGhostBusters::FlushQueuedSkills() {
  for (int32_t& place : fighters[1].pendingSkills) {
    if (place == 1) {
      deferred.Add(8, 0, 0, 0, 0);
      place = 0;
    } else if (place == 4 || place == 5 || place == 8 || place == 9 || place == 10) {
      actions.Add(10, place, 0, 0, 0);
      place = 0;
    }
  }
}

// ---- drain and the glove's skills ------------------------------------------------------------

namespace {

constexpr int32_t kActionExtraHit = 5, kActionHeal = 16, kActionVoice = 21;

int64_t Amount(int32_t a, int64_t b, int64_t v) { return a == 0 ? b : v * b / 100; }

}  // namespace

void CMiniGameGhostBusters::ApplyDrain(int32_t damage) {
  GBCOMBATANT& player = fighters[1];
  // One drain a punch while the count lasts.
  if (player.drainCount <= 0) return;
  if (const GBSKILL* s = FindSkillRecord(3)) {
    const int32_t effects = s->effectCount < kGbEffects ? s->effectCount : kGbEffects;
    for (int32_t f = 0; f < effects; ++f)
      if (s->effectKind[f] == 22)
        actions.Add(kActionHeal, Cut(Amount(s->effectSecond[f], s->effectThird[f], damage)), 0, 0, 0);
  }
  --player.drainCount;
}

void CMiniGameGhostBusters::TriggerGloveSkills(int32_t when, int32_t value) {
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  if (!glove) return;
  GBCOMBATANT& player = fighters[1];
  int64_t v = value;
  if (when == GBGLOVE_BATTLE_START) {
    v = int64_t{player.maxHp} + training[0] - player.hp;
    if (v <= 0) return;
  }
  const int32_t n = data.skillCount < kGbSkills ? data.skillCount : kGbSkills;
  for (int32_t e = 0; int32_t skill = glove->GetEquip(e); ++e) {
    if (when == GBGLOVE_BATTLE_START && skill != 23) continue;
    for (int32_t k = 0; k < n; ++k) {
      const GBSKILL& s = data.skills[k];
      if (s.skillno != skill) continue;
      const int32_t effects = s.effectCount < kGbEffects ? s.effectCount : kGbEffects;
      for (int32_t f = 0; f < effects; ++f) {
        const int32_t kind = s.effectKind[f];
        const int32_t amount = Cut(Amount(s.effectSecond[f], s.effectThird[f], v));
        if (when == GBGLOVE_BATTLE_START) {
          if (kind != 1) continue;
          actions.Add(kActionHeal, amount, 0, 0, 0);
          actions.Add(kActionVoice, 23, 0, 0, 0);
        } else if (kind == 22) {
          const int32_t chance = s.require[0] == 1 ? s.require[1] : 0;
          if (static_cast<int32_t>(MgRandom(100)) >= chance) continue;
          actions.Add(kActionHeal, amount, 0, 0, 0);
          actions.Add(kActionVoice, skill, 0, 0, 0);
        } else if (kind == 32) {
          actions.Add(kActionExtraHit, amount, 0, 0, 0);
          actions.Add(kActionVoice, skill, 0, 0, 0);
        }
      }
    }
  }
}
