// The dungeon battle's shared codes: effect types, hit flags, the moments of the glove skills,
// the action codes of the battle's stack, and the skip item.
#pragma once

#include <cstdint>

enum : int32_t { GBFX_HIT = 0, GBFX_SKILL = 1, GBFX_SPECIAL = 2, GBFX_STUN = 3 };
enum : int32_t { GBHITFLAG_HIT = 1, GBHITFLAG_WEAK = 2, GBHITFLAG_CRITICAL = 4 };
enum : int32_t { GBGLOVE_AFTER_HIT = 0, GBGLOVE_BATTLE_START = 1 };

// The actions of the battle's stack (the one pushed last runs first), with their values.
enum : int32_t {
  GBACT_START = 0,
  GBACT_INTRO = 1,
  GBACT_IDLE = 2,
  GBACT_ENEMY_ATTACK = 3,
  GBACT_PUNCH = 4,
  GBACT_EXTRA_HIT = 5,     // amount
  GBACT_CHARGED = 6,
  GBACT_SKILL_BUTTON = 7,
  GBACT_SKILL_ONE = 8,     // skill 1's turn, from the deferred queue
  GBACT_CUT_IN = 9,        // skill
  GBACT_SKILL = 10,        // skill, counts as an action
  GBACT_ENEMY_HIT = 11,    // flags, damage, element
  GBACT_PUNCH_HIT = 12,    // flags, damage, element
  GBACT_COUNTER = 13,      // flags, damage, element
  GBACT_LUNGE_WAIT = 14,
  GBACT_FIST_WAIT = 15,
  GBACT_HEAL = 16,         // amount, counts as an action
  GBACT_PAUSE = 17,        // counts as an action
  GBACT_FLINCH = 18,
  GBACT_ATTACK_VOICE = 19,
  GBACT_DEFEND_VOICE = 20,
  GBACT_SKILL_VOICE = 21,  // skill number
  GBACT_WIN_WAIT = 22,
  GBACT_VICTORY = 23,
  GBACT_LOSS_WAIT = 24,
  GBACT_DEFEAT = 25,
  GBACT_DEFEAT_ANIM = 26,
  GBACT_DEFEAT_PANEL = 27,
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

// A 90-frame wait before the defeat panel.
void GB_AddDefeatWait();

// A carried skip item (key 16) is used up: true, and the encounter is skipped.
bool GB_UseSkipItem();
