// The confirmation screen: the chosen stage, the equipped glove with its skills and the partner
// before the player goes in.
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"

namespace {

constexpr int32_t kIconSlot = 254;
constexpr int32_t kStageSlot = 256;
// A skill picture is 64 high, so a step of 72 leaves a gap of 8: the rows start at 0, 72, 144 and
// so on.
constexpr int32_t kSkillStep = 72;

MGSPRITEDEF PanelCell(const char* image, int32_t w, int32_t h) { return {MGSPRITE_POS, image, 0, 0, 0, 0, 0, w, h, nullptr}; }

}  // namespace

void CMiniGameGhostBusters::OpenConfirm() {
  for (int32_t s : {253, 255, 258, 259, 260, 261}) MgBoard_Show(s, true);
  panel.Create(1);
  char name[32];
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, 1, 4, 0);
  int32_t y = 0;
  if (glove) {
    std::snprintf(name, sizeof name, "mg07_icon%03d", MgItem_Attribute(MGITEM_CAT2, glove));
    GB_LoadImageAt(kIconSlot, name, 4.0f, 4.0f);
    // The glove's skills are packed from place 0, so the first 0 ends the list and anything behind
    // it is not shown.
    for (int32_t e = 0; e < 16; ++e) {
      const int32_t skill = glove->GetEquip(e);
      if (skill == 0) break;
      char skillName[32];
      // Only the last two digits of the skill number pick the picture: 215 loads
      // "mg07_st_skill15".
      std::snprintf(skillName, sizeof skillName, "mg07_st_skill%02d", skill % 100);
      panel.AddImage(PanelCell(skillName, 200, 64), 0, y);
      y += kSkillStep;
    }
  } else {
    GB_LoadImageAt(kIconSlot, "mg07_icon000", 4.0f, 4.0f);
  }
  // A partner outside 1-3, or a stage outside 1-10 below, shows picture 1, so the name always has
  // a number from the set.
  std::snprintf(name, sizeof name, "mg07_pc_partner%d", partner < 1 || partner > 3 ? 1 : partner);
  panel.AddImage(PanelCell(name, 140, 154), 210, 0);
  std::snprintf(name, sizeof name, "mg07_pc_stage%02d", selectedStage < 1 || selectedStage > 10 ? 1 : selectedStage);
  GB_LoadImageAt(kStageSlot, name, 20.0f, 92.0f);
  ShowMenuBar(true);
  panel.Finish();
  panel.SetupBar(257, 258, 300.0f, 420.0f);
  panel.Open();
  panelScroll = 0;
  hoverCode = 0;
  SetBgm(GBBGM_MENU);
}

void CMiniGameGhostBusters::CloseConfirm() {
  panel.Close();
  // The range is wider than OpenConfirm's list, so it also hides the icon, the stage picture and
  // the scroll bar's slots 257 and 258.
  for (int32_t s = 253; s <= 263; ++s) MgBoard_Show(s, false);
  MgBoard_FreeSlot(kGbOwner, kStageSlot);
  MgBoard_FreeSlot(kGbOwner, kIconSlot);
  HideMenuBar();
}
