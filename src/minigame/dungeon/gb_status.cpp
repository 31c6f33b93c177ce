// The status screen: the player's level, stats, the equipped glove with its skills and element
// bits; opened from the menu bar or, with a back button, from the dungeon walk.
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/mg_item.h"

namespace {

constexpr int32_t kIconSlot = 113;
constexpr int32_t kBadgeSlot = 115;
// Skill pictures are 64 high, so this step leaves a gap of 8.
constexpr int32_t kSkillStep = 72;

MGSPRITEDEF PanelCell(const char* image, float x, float y, int32_t w, int32_t h) {
  return {MGSPRITE_POS, image, 0, x, y, 0, 0, w, h, nullptr};
}

// Glove skill pictures by skill number, element icons by bit.
const char* SkillImage(int32_t skill) {
  // The names are static because the returned pointer is used after the call. Skills 64 apart
  // share a buffer, so asking for 69 rewrites the name returned for 5. The number in the name is
  // cut to two digits and a negative skill counts as 0.
  static char names[64][24];
  const int32_t i = skill < 0 ? 0 : skill % 64;
  std::snprintf(names[i], sizeof names[i], "mg07_st_skill%02d", skill < 0 ? 0 : skill % 100);
  return names[i];
}

}  // namespace

// Shows the fixed slots, then builds the panel between Create and Finish while filling the digit
// rows. During a walk the numbers come from the running game, otherwise from the stored data and
// training.
void CMiniGameGhostBusters::OpenStatus(bool fromWalk) {
  statusFromWalk = fromWalk;
  for (int32_t s = 112; s <= 159; ++s) MgBoard_Show(s, true);
  panel.Create(0);
  panel.AddImage(PanelCell("mg07_st_panel", 0, 0, 360, 154), 0, 0);
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, 1, 4, 0);
  char name[32];
  if (glove) {
    std::snprintf(name, sizeof name, "mg07_icon%03d", MgItem_Attribute(MGITEM_CAT2, glove));
    GB_LoadImageAt(kIconSlot, name, 4.0f, 4.0f);
    panel.AddImage(PanelCell("mg07_st_glove", 0, 0, 360, 60), 0, 0);
    // The list ends at the first zero skill. The first picture goes at y 60, right under the 60
    // high glove picture, the next ones at 132 and 204.
    for (int32_t e = 0, y = 60; e < 16; ++e) {
      const int32_t skill = glove->GetEquip(e);
      if (skill == 0) break;
      panel.AddImage(PanelCell(SkillImage(skill), 0, 0, 360, 64), 0, y);
      y += kSkillStep;
    }
  } else {
    GB_LoadImageAt(kIconSlot, "mg07_icon000", 4.0f, 4.0f);
  }
  // Without a glove all its shares are 0, so the sums below need no further test.
  const int32_t gHp = glove ? glove->GetHp(0) : 0, gAtk = glove ? glove->GetAtk(0) : 0;
  const int32_t gDef = glove ? glove->GetDef(0) : 0, gSpd = glove ? glove->GetSpd(0) : 0;
  const int32_t bits = glove ? glove->GetStatus(0) : 0;
  if (const GBCHARA* p = PlayerRecord()) {
    // An extra of 0 shows the badge of level 1; a value outside 0 to kGbLevels loads no badge.
    if (extra >= 0 && extra <= kGbLevels) {
      std::snprintf(name, sizeof name, "mg07_st_lv%d", extra < 1 ? 1 : extra);
      GB_LoadImageAt(kBadgeSlot, name, 0.0f, 0.0f);
    }
    const int32_t j = LevelIndex();
    if (!fromWalk) {
      // Summed in 64 bits, as the parts together could pass the 32-bit range. The walk shows the
      // fighter's current HP instead, which PrepareRun has already started with the training
      // added.
      ShowDigitRow(GBDIGIT_FIVE, 120, int64_t{gHp} + p->hp[j] + training[0]);
    } else {
      ShowDigitRow(GBDIGIT_FIVE, 120, fighters[1].hp);
    }
    // partnerChara is filled by PrepareRun, so it counts only when a run is going on.
    const int32_t partnerAtk = fromWalk ? partnerChara.atk[j] : 0;
    const int32_t partnerDef = fromWalk ? partnerChara.def[j] : 0;
    const int32_t partnerSpd = fromWalk ? partnerChara.spd[j] : 0;
    ShowDigitRow(GBDIGIT_FIVE, 125, int64_t{gAtk} + partnerAtk + p->atk[j] + training[1]);
    ShowDigitRow(GBDIGIT_FIVE, 130, int64_t{gDef} + partnerDef + p->def[j] + training[2]);
    ShowDigitRow(GBDIGIT_FIVE, 135, int64_t{gSpd} + partnerSpd + p->spd[j] + training[3]);
  } else {
    GB_LoadImageAt(kBadgeSlot, "mg07_st_lv0", 0.0f, 0.0f);
    // Four rows of five digits, starting at slots 120, 125, 130 and 135.
    for (int32_t row = 0; row < 4; ++row) ShowDigitRow(GBDIGIT_FIVE, 120 + 5 * row, 0);
  }
  const bool record = PlayerRecord() != nullptr;
  // Without a player record the glove's numbers show as 0 even if a glove is equipped.
  ShowDigitRow(GBDIGIT_GLOVE, 140, record ? gHp : 0);
  ShowDigitRow(GBDIGIT_GLOVE, 144, record ? gAtk : 0);
  ShowDigitRow(GBDIGIT_GLOVE, 148, record ? gDef : 0);
  ShowDigitRow(GBDIGIT_GLOVE, 152, record ? gSpd : 0);
  // The panel rows: glove attack and defence at their two places.
  const int32_t panelValues[2] = {record ? gAtk : 0, record ? gDef : 0};
  for (int32_t row = 0; row < 2; ++row) {
    const GBDIGITROW digits = GB_DigitRow(panelValues[row], 4);
    for (int32_t i = digits.firstShown; i < digits.positions; ++i) {
      static const char* const kDigitImages[10] = {"mg07_st_n0", "mg07_st_n1", "mg07_st_n2", "mg07_st_n3",
                                                   "mg07_st_n4", "mg07_st_n5", "mg07_st_n6", "mg07_st_n7",
                                                   "mg07_st_n8", "mg07_st_n9"};
      // Leading places are skipped but keep their room, so the numbers stay right-aligned: place 3
      // of row 1 lies at x 260 + 48 = 308, y 8 + 28 = 36.
      panel.AddImage(PanelCell(kDigitImages[digits.digits[i]], 0, 0, 16, 24), 260 + 16 * i, 8 + 28 * row);
    }
  }
  static const char* const kElementImages[5] = {"mg07_st_attr01", "mg07_st_attr02", "mg07_st_attr04",
                                                 "mg07_st_attr08", "mg07_st_attr16"};
  // place counts the icons drawn, not the bits tested, so there are no gaps: bits 1 and 4 set give
  // icons at x 180 and 216.
  for (int32_t e = 0, place = 0; e < 5; ++e) {
    if (!record || !(bits & (1 << e))) continue;
    panel.AddImage(PanelCell(kElementImages[e], 0, 0, 32, 32), 180 + 36 * place, 8);
    ++place;
  }
  if (fromWalk) {
    HideMenuBar();
    // Has to follow HideMenuBar, which hides 311 as well.
    MgBoard_Show(311, true);
  } else {
    ShowMenuBar(true);
  }
  panel.Finish();
  panel.SetupBar(0, 0, 0.0f, 0.0f);
  panel.Open();
  SetBgm(GBBGM_MENU);
  PlayVoice("DUN_S20035");
}

// Undoes OpenStatus: the two pictures loaded by name are freed, while the other slots are just
// hidden for the next opening.
void CMiniGameGhostBusters::CloseStatus() {
  panel.Close();
  for (int32_t s = 112; s <= 159; ++s) MgBoard_Show(s, false);
  MgBoard_FreeSlot(kGbOwner, kIconSlot);
  MgBoard_FreeSlot(kGbOwner, kBadgeSlot);
  HideMenuBar();
}
