// The sample game's dungeon battle screen on the built game's pictures: every picture that the
// battle screen's descriptors name for stage 1's enemies exists, and every cell they (and the
// battle code's own cell tables) cut lies inside its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/graphic_def.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_effects.h"
#include "minigame/dungeon/gb_battle_sheet.h"
#include "minigame/dungeon/gb_slots.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "text/text_system.h"

namespace fs = std::filesystem;

namespace {

struct CUT {
  std::string what;
  const char* image;
  int32_t x, y, w, h;  // w 0: the whole picture
};

// The size of a picture of the game, (0, 0) when it does not open.
void PictureSize(const char* name, int32_t* w, int32_t* h) {
  *w = *h = 0;
  CDisplayObject* o = CDisplayObject::Create(name, 0, nullptr, 0, false, nullptr);
  if (!o) return;
  if (o->graphic) {
    *w = o->graphic->width;
    *h = o->graphic->height;
  }
  CDisplayObject::Destroy(o, true);
}

CUT FromDef(const std::string& what, const MGSPRITEDEF& d) {
  const bool cell = (d.flags & MGSPRITE_CELL) != 0;
  return {what, d.image, cell ? d.srcX : 0, cell ? d.srcY : 0, cell ? d.width : 0, cell ? d.height : 0};
}

// Stage 1's ghost and last boss, and the three partners' skill buttons.
std::vector<CUT> BattleCuts() {
  std::vector<CUT> cuts;
  for (int32_t enemy : {1, 2}) {
    for (int32_t element : {0, 1, 2, 4, 8, 16}) {
      for (int32_t partner = 1; partner <= 3; ++partner) {
        const GBBATTLELOOK look = {enemy, element, partner};
        for (int32_t s : {36, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                          64, 65, 66, 67, 68, 69, 70, 87, 88, 89, 90, 91, 92}) {
          const MGSPRITEDEF d = GB_BattleSpriteDef(s, look);
          const std::string what = "slot " + std::to_string(s) + " enemy " + std::to_string(enemy) + " element " +
                                   std::to_string(element) + " partner " + std::to_string(partner);
          EXPECT_NE(d.image, nullptr) << what;
          if (d.image) cuts.push_back(FromDef(what, d));
        }
      }
    }
    MGSPRITEDEF e{};
    EXPECT_TRUE(GB_EnemySpriteDef(enemy, &e));
    if (e.image) cuts.push_back(FromDef("enemy " + std::to_string(enemy), e));
  }
  cuts.push_back(FromDef("leave button", GB_SpriteDef(23)));
  cuts.push_back(FromDef("panel button", GB_SpriteDef(107)));
  return cuts;
}

// The cells the battle code sets by number: HUD digits, HP bar colours, portraits, state icons,
// hit-number digits, the buttons' hover cells and the sixteen fill masks.
std::vector<CUT> CodeCuts() {
  using namespace gb_sheet;
  std::vector<CUT> cuts;
  for (int32_t d = 0; d < 10; ++d) cuts.push_back({"HUD digit", kSheet, kHudDigitX + kHudDigitSize * d, kHudDigitY, kHudDigitSize, kHudDigitSize});
  for (int32_t y : kHpBarY) cuts.push_back({"HP bar", kSheet, kHpBarX, y, kHpBarW, kHpBarH});
  for (const auto& at : kPortraitAt) cuts.push_back({"portrait", kSheet, at[0], at[1], kPortraitW, kPortraitH});
  for (int32_t k = 0; k < kIconCount; ++k) cuts.push_back({"state icon", kSheet, kIconSize * k, kIconY, kIconSize, kIconSize});
  for (int32_t kind = GBHIT_PLAIN; kind <= GBHIT_HEAL; ++kind) {
    const GBDIGITCELLS* c = GB_HitDigitCells(kind);
    for (int32_t d = 0; d < 10; ++d) cuts.push_back({"hit digit", kSheet, c->x + c->width * d, c->y, c->width, c->height});
  }
  cuts.push_back({"leave hover", kSheet, 110, 1, kLeave.w, kLeave.h});
  cuts.push_back({"panel hover", kSheet, 868, 509, kPanelButton.w, kPanelButton.h});
  for (int32_t n = 0; n < 16; ++n) cuts.push_back({"mask", kMaskSheet, kMaskCell * (n % 8), kMaskCell * (n / 8), kMaskCell, kMaskCell});
  return cuts;
}

// Two cells of the battle sheet that share pixels show parts of each other: every cell the
// battle's looks cut from the sheet stands alone.
TEST(SampleDungeonArt, TheBattleSheetsCellsDoNotOverlap) {
  using namespace gb_sheet;
  std::vector<CUT> cells = CodeCuts();
  for (const CELL& c : {kLeave, kLeaveHoverBelow, kPanelButton, kPanelButtonHoverBelow, kEnemyBarBack, kEnemyBarFrame,
                        kGaugeMarker, kMark, kSkillPanel, kHudBase, kHpBarBack, kHpFrame, kStrongLabel, kMissLabel})
    cells.push_back({"cell", kSheet, c.x, c.y, c.w, c.h});
  for (int32_t look = 0; look < 6; ++look) {
    cells.push_back({"enemy bar", kSheet, kEnemyBar(look).x, kEnemyBar(look).y, kEnemyBar(look).w, kEnemyBar(look).h});
    cells.push_back({"element", kSheet, kElementIcon(look).x, kElementIcon(look).y, 36, 36});
  }
  for (int32_t p = 1; p <= 3; ++p)
    for (int32_t b = 0; b < 4; ++b) cells.push_back({"skill button", kSheet, kSkillButton(p, b).x, kSkillButton(p, b).y, 61, 61});
  for (int32_t place = 0; place < kPlates; ++place) cells.push_back({"plate", kSheet, kPlate(place).x, kPlate(place).y, kPlateW, kPlateH});
  for (size_t i = 0; i < cells.size(); ++i) {
    const CUT& a = cells[i];
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= kSheetSize && a.y + a.h <= kSheetSize) << a.what;
    for (size_t j = i + 1; j < cells.size(); ++j) {
      const CUT& b = cells[j];
      if (a.image != b.image) continue;
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << a.what << " (" << a.x << ", " << a.y << ") and " << b.what << " (" << b.x << ", " << b.y << ")";
    }
  }
}

TEST(SampleDungeonArt, EveryBattleCellLiesInsideAPictureOfTheGame) {
  const fs::path dir = SampleGame_TempDir("e2e_sample_dungeon_art");
  ASSERT_TRUE(SampleGame_Copy(dir, kSampleWithoutMovieLibrary));
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    std::vector<CUT> cuts = BattleCuts();
    for (CUT& c : CodeCuts()) cuts.push_back(c);
    for (const char* whole : {"mg07_bt_chara01", "mg07_bt_chara02", "mg07_bt_chshd"}) cuts.push_back({whole, whole, 0, 0, 0, 0});
    for (const CUT& c : cuts) {
      int32_t w = 0, h2 = 0;
      PictureSize(c.image, &w, &h2);
      ASSERT_GT(w, 0) << c.what << ": no picture " << c.image;
      if (c.w == 0) continue;
      EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.w > 0 && c.h > 0 && c.x + c.w <= w && c.y + c.h <= h2)
          << c.what << ": cell (" << c.x << ", " << c.y << ") " << c.w << " x " << c.h << " outside " << c.image << " "
          << w << " x " << h2;
    }
    // An enemy number without art leaves its slot empty rather than naming a picture.
    MGSPRITEDEF e{};
    EXPECT_FALSE(GB_EnemySpriteDef(150, &e));
    EXPECT_FALSE(GB_EnemySpriteDef(0, &e));
    EXPECT_EQ(GB_BattleSpriteDef(48, {99, 0, 1}).image, nullptr) << "no name plate for 99";
    EXPECT_EQ(GB_BattleSpriteDef(63, {1, 0, 4}).image, nullptr) << "partner 4 has no buttons";
  }
  TextSys_Shutdown();
  Gfx_Shutdown();
  GraphicDefs_Free();
  SampleGame_Remove(dir);
}

}  // namespace
