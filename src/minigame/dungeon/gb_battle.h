// The dungeon battle's shared codes: effect types, hit flags, the moments of the glove skills,
// the action codes of the battle's stack, and the skip item.
#pragma once

#include <cstdint>

enum : int32_t { GBFX_HIT = 0, GBFX_SKILL = 1, GBFX_SPECIAL = 2, GBFX_STUN = 3 };
enum : int32_t { GBHITFLAG_HIT = 1, GBHITFLAG_WEAK = 2, GBHITFLAG_CRITICAL = 4 };
enum : int32_t { GBGLOVE_AFTER_HIT = 0, GBGLOVE_BATTLE_START = 1 };

// Actions the rules push (the battle's stack runs the one pushed last first).
enum : int32_t {
  GBACT_EXTRA_HIT = 5,   // amount
  GBACT_SKILL_ONE = 8,   // skill 1's turn, from the deferred queue
  GBACT_SKILL = 10,      // skill, counts as an action
  GBACT_HEAL = 16,       // amount, counts as an action
  GBACT_SKILL_VOICE = 21 // skill number
};

// Abnormal states by place (bit 1 << place).
enum : int32_t {
  GBST_COLD = 0, GBST_HEAT, GBST_POISON, GBST_SATIETY, GBST_TIRED, GBST_DIZZY, GBST_ALLERGY, GBST_FEAR, GBST_HITENSION
};
// Words of a state slot: the GBABNORMAL record, then the frame countdown and the tick damage.
enum : int32_t {
  GBSW_NUMBER = 0, GBSW_TYPE, GBSW_PRESENCE, GBSW_PARAM, GBSW_PURSUIT, GBSW_ATTACKGAIN, GBSW_DEFENCEGAIN,
  GBSW_ACCURACYGAIN, GBSW_BYFRAME, GBSW_DURATION, GBSW_COUNTDOWN, GBSW_TICK
};

// A carried skip item (key 16) is used up: true, and the encounter is skipped.
bool GB_UseSkipItem();
