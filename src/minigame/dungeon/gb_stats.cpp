/*
 * Works out the player's stats. ComputePlayerStats starts from the record PlayerRecord finds, or
 * from fixed defaults, adds the equipped glove and, if asked, the training, and writes the sums
 * through pointers that may be null.
 */
#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"

// The player is the first record with charano 0; null when there is none.
const GBCHARA* CMiniGameGhostBusters::PlayerRecord() const {
  const int32_t n = data.charaCount < kGbCharas ? data.charaCount : kGbCharas;
  for (int32_t i = 0; i < n; ++i) {
    if (data.charas[i].charano == 0) return &data.charas[i];
  }
  return nullptr;
}

void CMiniGameGhostBusters::ComputePlayerStats(int32_t* hp, int32_t* atk, int32_t* def, int32_t* spd,
                                               int32_t* status, int32_t* levelIndex, bool withTraining) const {
  int32_t s[4] = {500, 100, 100, 100};
  int32_t j = 0;
  if (const GBCHARA* p = PlayerRecord()) {
    j = LevelIndex();
    s[0] = p->hp[j];
    s[1] = p->atk[j];
    s[2] = p->def[j];
    s[3] = p->spd[j];
  }
  int32_t bits = 0;
  // The equipped glove: category 2, kind 1, state bit 4.
  if (const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, 1, 4, 0)) {
    s[0] += glove->GetHp(0);
    s[1] += glove->GetAtk(0);
    s[2] += glove->GetDef(0);
    s[3] += glove->GetSpd(0);
    bits = glove->GetStatus(0);
  }
  // PrepareRun passes false and adds training[0] to the current HP itself.
  if (withTraining) {
    for (int i = 0; i < 4; ++i) s[i] += training[i];
  }
  if (hp) *hp = s[0];
  if (atk) *atk = s[1];
  if (def) *def = s[2];
  if (spd) *spd = s[3];
  if (status) *status = bits;
  if (levelIndex) *levelIndex = j;
}
