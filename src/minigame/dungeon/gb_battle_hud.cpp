// The battle screen's displays: the player's HP and maximum as digits and a bar, the enemy's
// bar and action gauge, the skill buttons' fill masks, and the state icon and portrait. Every
// display works on the battle screen's slots and shows nothing where a slot is empty.
#include <cstdint>

#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"

namespace {

constexpr int32_t kHpDigits = 54, kMaxHpDigits = 58;
constexpr int32_t kEnemyBar = 43, kGaugeMarker = 46, kHudPortrait = 50, kHpBar = 52;
constexpr int32_t kSkillMasks = 67, kStateIcon = 71;
// The HUD's 18 x 18 digits on the battle sheet: digit d at (x + 18 d, y).
constexpr int32_t kHpDigitX = 330, kHpDigitY = 700, kHpDigitSize = 18;
// The fill masks: cell n (0-15) of "mg07_pt_file3" at (60 (n mod 8), 60 (n / 8)).
constexpr int32_t kMaskCell = 60;
// The state icons: 40 x 40, state place k at (40 k, 880), shown at the portrait's corner.
constexpr int32_t kIconY = 880, kIconSize = 40;
constexpr float kIconX = 76.0f, kIconTop = 488.0f;

// Portrait cells by state place, and without a state.
constexpr int32_t kPortrait[9][2] = {{763, 1},   {763, 1}, {626, 255}, {763, 1}, {616, 509},
                                     {763, 1},   {763, 1}, {626, 255}, {880, 1}};
constexpr int32_t kPortraitCalm[2] = {509, 255};

void ShowDigits(int32_t firstSlot, int32_t value) {
  const GBHITDIGITS n = GB_HitDigits(value);
  for (int32_t i = 0; i < 4; ++i) {
    MgBoard_SetSrcOffset(firstSlot + i, kHpDigitX + n.digits[i] * kHpDigitSize, kHpDigitY);
    MgBoard_Show(firstSlot + i, n.shown[i]);
  }
}

// part / whole x 100, 0 for a whole of 0 or below (an empty bar).
float Percent(int32_t part, int32_t whole) {
  if (whole <= 0) return 0.0f;
  return static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
}

}  // namespace

void CMiniGameGhostBusters::ShowHp() {
  const int32_t hp = fighters[1].hp;
  ShowDigits(kHpDigits, hp);
  float p = Percent(hp, HpLimit(1));
  if (p < 0.0f) p = 0.0f;
  MgBoard_SetScaleXY(kHpBar, p, 100.0f);
  MgBoard_SetSrcOffset(kHpBar, 255, p < 20.0f ? 668 : p < 50.0f ? 655 : 642);
}

void CMiniGameGhostBusters::ShowMaxHp() { ShowDigits(kMaxHpDigits, HpLimit(1)); }

void CMiniGameGhostBusters::ShowEnemyHp() {
  const float p = Percent(fighters[0].hp, fighters[0].maxHp);
  MgBoard_SetScaleXY(kEnemyBar, p < 0.0f ? 0.0f : p, 100.0f);
}

void CMiniGameGhostBusters::ShowEnemyGauge() {
  const GBCOMBATANT& enemy = fighters[0];
  float offset = 0.0f;
  if (enemy.gauge > 0) {
    offset = enemy.gauge >= enemy.gaugeMax ? 255.0f
                                            : static_cast<float>(enemy.gauge) / static_cast<float>(enemy.gaugeMax) * 255.0f;
  }
  MgBoard_SetPos(kGaugeMarker, 52.0f + offset, 82.0f);
}

void CMiniGameGhostBusters::ShowSkillGauges() {
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t cost = partnerChara.useSkillPoint[i];
    if (cost <= 0) continue;
    const int32_t gauge = fighters[1].skillGauges[i];
    if (gauge >= cost) {
      MgBoard_Show(kSkillMasks + i, false);
      continue;
    }
    int64_t cell = int64_t{gauge} * 16 / cost;
    cell = cell < 0 ? 0 : cell > 15 ? 15 : cell;
    MgBoard_SetSrcOffset(kSkillMasks + i, static_cast<int32_t>(cell % 8) * kMaskCell,
                         static_cast<int32_t>(cell / 8) * kMaskCell);
    MgBoard_Show(kSkillMasks + i, true);
  }
}

void CMiniGameGhostBusters::ShowAbnormalState() {
  const int32_t flags = fighters[1].abnormalFlags;
  int32_t place = -1;
  for (int32_t i = 0; i < 9 && place < 0; ++i)
    if (flags & (1 << i)) place = i;
  if (place < 0) {
    MgBoard_FreeSlot(kGbOwner, kStateIcon);
    MgBoard_SetSrcOffset(kHudPortrait, kPortraitCalm[0], kPortraitCalm[1]);
    return;
  }
  if (!MgBoard_IsUsed(kStateIcon)) {
    const MGSPRITEDEF icon = {MGSPRITE_POS | MGSPRITE_CELL, "mg07_pt_file2", 0, kIconX, kIconTop,
                              0, kIconY, kIconSize, kIconSize, nullptr};
    MgBoard_LoadSprite(kGbOwner, icon, kStateIcon);
  }
  MgBoard_SetSrcOffset(kStateIcon, place * kIconSize, kIconY);
  MgBoard_SetSrcOffset(kHudPortrait, kPortrait[place][0], kPortrait[place][1]);
}
