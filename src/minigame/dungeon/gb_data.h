// The dungeon game's rule tables, filled from the data text "mg07_ini.txt": stages, the player
// and partners, ghosts, items, glove skills, status effects, settings and set items. The
// reader keeps within every table (entries past a capacity are passed over) and refuses a
// stage that could not be dealt from and a list whose weights do not add up within 32 bits.
#pragma once

#include <cstdint>

inline constexpr int kGbListEntries = 100;
inline constexpr int kGbStages = 16;
inline constexpr int kGbCharas = 8;
inline constexpr int kGbEnemies = 128;
inline constexpr int kGbItems = 128;
inline constexpr int kGbSkills = 32;
inline constexpr int kGbAbnormals = 128;
inline constexpr int kGbSetItems = 256;
inline constexpr int kGbEffects = 16;
inline constexpr int kGbLevels = 7;
inline constexpr int kGbTalkTips = 64;
inline constexpr int kGbTextBytes = 256;
inline constexpr int kGbCardKinds = 4;
inline constexpr const char* kGbDataFile = "mg07_ini.txt";

struct GBWEIGHTENTRY {
  int32_t id;
  int32_t weight;
  int32_t extra;
};

struct GBWEIGHTLIST {
  int32_t count;  // entries in use
  int32_t total;  // sum of their weights
  GBWEIGHTENTRY entries[kGbListEntries];
};

struct GBSTAGE {
  int32_t stageno;
  GBWEIGHTLIST cards;      // id = card kind 1-4, extra = special flag
  GBWEIGHTLIST events[4];  // by card kind 1-4: ids 0-4
  GBWEIGHTLIST ghosts;
  GBWEIGHTLIST treasures;
  int32_t passageAchieve;
  GBWEIGHTLIST talks;
  int32_t lastBoss;
  GBWEIGHTLIST clearBonusItems;
  int32_t clearBonusMoney;
  int32_t clearBonusScore;  // "clearbonusexp" and "clearbonusscore"
  int32_t decPartnerSan;
  int32_t recoverOtherSan;
};

struct GBCHARA {
  int32_t charano;  // 0 the player, 1-3 the partners
  int32_t hp[kGbLevels];
  int32_t atk[kGbLevels];
  int32_t def[kGbLevels];
  int32_t spd[kGbLevels];
  int32_t useSkillPoint[4];
  int32_t maxSkillPoint[4];
};

struct GBENEMY {
  int32_t enemyno;
  int32_t hp, atk, def, spd;
  int32_t attrib;
  int32_t weekpoint;
  int32_t action;
  int32_t addByAction[2];
  int32_t addByFrame[2];
  int32_t atkAbnormal[2];
  int32_t score;
  GBWEIGHTLIST drops;
};

struct GBITEM {
  int32_t itemno;
  int32_t type;  // 1 equipment, 2 consumable, 3 material
  int32_t rarity;
  int32_t upgrade[2];
  int32_t attrib;
  int32_t skill;  // also the subtype of types 2 and 3
  int32_t hp, atk, def, spd, slot;
  int32_t effectCount;
  int32_t effectKind[kGbEffects];
  int32_t effectSecond[kGbEffects];
  int32_t effectThird[kGbEffects];
  int32_t partnerRequire[2];
  int32_t satuety;
  int32_t attribCopy;
  int32_t skillCopy;
  int32_t addHp, addAtk, addDef, addSpd, addSlot, addParam, eraseAttrib;
  int32_t chgParam, resetParam;
  int32_t workshopRequire[2];
  int32_t addPoint;
  int32_t addMoney;
  char descript[kGbTextBytes];
};

struct GBSKILL {
  int32_t skillno;
  int32_t type;
  int32_t regist;
  int32_t require[2];
  int32_t effectCount;
  int32_t effectKind[kGbEffects];
  int32_t effectSecond[kGbEffects];
  int32_t effectThird[kGbEffects];
  int32_t validCount;
  int32_t validTurn;
  int32_t itemUp[2];
  int32_t dropUpper[5];
};

enum : int32_t {
  GBAB_PARAM = 1,
  GBAB_PURSUIT = 2,
  GBAB_ATTACKGAIN = 4,
  GBAB_DEFENCEGAIN = 8,
  GBAB_ACCURACYGAIN = 16,
  GBAB_BYFRAME = 32,
  GBAB_DURATIONTURN = 64,
};

struct GBABNORMAL {
  int32_t abnormalno;
  int32_t type;
  int32_t presence;  // GBAB_* bits of the keys read
  int32_t abparam, pursuit, attackGain, defenceGain, accuracyGain, byFrame, durationTurn;
};

struct GBSETTINGS {
  int32_t friendSkillCountByFrame;
  int32_t friendSkillCountByAction[2];
  int32_t recoverCountColdByFrame;
  int32_t recoverCountColdByAction;
  int32_t damegePointColdByFrame[3];
  int32_t damegePointColdByAction[3];
  int32_t recoverCountHeatByFrame;
  int32_t recoverCountHeatByAction;
  int32_t recoverCountPoisonByAction;
  int32_t consumeSatietyByAction;
  int32_t recoverCountTiredByAction;
  int32_t recoverCountTiredByPunch;
  int32_t recoverCountDizzyByAction;
  int32_t recoverCountAllergyByAction;
  int32_t recoverCountFearByAction;
  int32_t recoverCountHitensionByAction;
  int32_t maxCarryItem[2];
  int32_t cardScore[5];  // by card kind 0-4
  char talkTips[kGbTalkTips][kGbTextBytes];
};

struct GBDATA {
  int32_t stageCount;
  GBSTAGE stages[kGbStages];
  int32_t charaCount;
  GBCHARA charas[kGbCharas];
  int32_t enemyCount;
  GBENEMY enemies[kGbEnemies];
  int32_t itemCount;
  GBITEM items[kGbItems];
  int32_t skillCount;
  GBSKILL skills[kGbSkills];
  int32_t abnormalCount;
  GBABNORMAL abnormals[kGbAbnormals];
  GBSETTINGS settings;
  int32_t setItemCount;
  int32_t setItems[kGbSetItems];
};

// The weighted draw of every list: r = MgRandom(total) + 1 (the engine's generator), the entries in order each take
// their weight off r, and the first to bring r to 0 or below is drawn. The index of the entry,
// or -1 when the list draws nothing (no entries, no positive total).
int32_t GB_DrawIndex(const GBWEIGHTLIST& list);
// The drawn entry's id, or fallback.
int32_t GB_DrawId(const GBWEIGHTLIST& list, int32_t fallback);
// The same draw among the card list's ordinary kinds alone (special flag 0, weight above 0):
// the index of the entry, or -1 when there is none.
int32_t GB_DrawOrdinaryIndex(const GBWEIGHTLIST& cards);

// Zero-fills the table and reads "mg07_ini.txt" (a loose file first, then GameData.dat). False
// when the file cannot be loaded or a section is malformed; the table then holds what was read
// before.
bool GB_ReadData(GBDATA* table);
// The same over a NUL-terminated text already in memory.
bool GB_ReadDataText(GBDATA* table, const char* text);

// Section readers over one section body (NUL-terminated).
bool GB_ReadStage(const char* body, GBSTAGE* stage);
bool GB_ReadChara(const char* body, GBCHARA* chara);
bool GB_ReadEnemy(const char* body, GBENEMY* enemy);
bool GB_ReadItem(const char* body, GBITEM* item);
bool GB_ReadSkill(const char* body, GBSKILL* skill);
bool GB_ReadAbnormal(const char* body, GBABNORMAL* abnormal);
bool GB_ReadSettings(const char* body, GBSETTINGS* settings);
bool GB_ReadSetItems(const char* body, int32_t* items, int32_t* count);
// Whether a stage can be dealt from: 1-4 card kinds whose weights add up to the total, one
// ordinary kind of positive weight, and an event list of positive total for every weighted kind.
bool GB_StageCanDeal(const GBSTAGE& stage);
