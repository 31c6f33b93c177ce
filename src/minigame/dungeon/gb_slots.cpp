#include "minigame/dungeon/gb_slots.h"

#include <array>
#include <cstdio>

#include "minigame/dungeon/gb_battle_sheet.h"
#include "minigame/dungeon/gb_game.h"

const char* const kGbPictureNames[20] = {
    "mg07_bt_efattrib01.epa", "mg07_bt_efattrib02.epa", "mg07_bt_efattrib03.epa", "mg07_bt_efattrib04.epa",
    "mg07_bt_efattrib05.epa", "mg07_bt_efattrib06.epa", "mg07_bt_efskill01.epa",  "mg07_bt_efskill02.epa",
    "mg07_bt_efskill03.epa",  "mg07_bt_efskill04.epa",  "mg07_bt_efskill05.epa",  "mg07_bt_efskill06.epa",
    "mg07_bt_efskill07.epa",  "mg07_bt_efskill08.epa",  "mg07_bt_efskill09.epa",  "mg07_bt_efskill10.epa",
    "mg07_bt_efskill11.epa",  "mg07_bt_efskill12.epa",  "mg07_bt_efskill05h.epa", "mg07_bt_efspatk01.epa",
};

namespace {

enum GbRow : int32_t {
  ROW_IMAGE,      // a whole image at (0, 0); extra: draw-mode word
  ROW_SPRITES,    // sprites first..last from their descriptors; extra: alpha of the last (0: none)
  ROW_CLONES,     // slot extra cloned into first..last, each moved by its button's offset
  ROW_MASKPAIR,   // the 360 x 640 offscreen pair first / last
  ROW_CUTIN,      // a blank with an animation; extra: 0 180 x 320 at 200 %, 1 360 x 640
  ROW_CUTIN2,     // the blank of two animations (slots 0 and 1)
  ROW_PICTURES,   // the twenty pictures
  ROW_CHECK,      // end of a group
};

struct GBLOADROW {
  GbRow kind;
  int32_t first, last;
  const char* name;
  const char* name2;
  int32_t extra;
};

// The groups in the loader's order.
const GBLOADROW kLoadRows[] = {
    // menu bar
    {ROW_SPRITES, 310, 310, nullptr, nullptr, 0},
    {ROW_SPRITES, 266, 270, nullptr, nullptr, 0},
    {ROW_SPRITES, 311, 311, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // items screen
    {ROW_IMAGE, 265, 265, "mg07_sr_bg", nullptr, 0},
    {ROW_IMAGE, 271, 271, "mg07_filter_black", nullptr, 0},
    {ROW_SPRITES, 272, 279, nullptr, nullptr, 0},
    {ROW_SPRITES, 281, 281, nullptr, nullptr, 180},
    {ROW_MASKPAIR, 280, 295, nullptr, nullptr, 0},
    {ROW_IMAGE, 294, 294, "mg07_bc_mask", nullptr, 1},
    {ROW_SPRITES, 296, 299, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // status screen (113 and 115 are made by the screen)
    {ROW_IMAGE, 112, 112, "mg07_st_bg", nullptr, 0},
    {ROW_SPRITES, 114, 114, nullptr, nullptr, 0},
    {ROW_SPRITES, 116, 159, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // partner screen (162 and 189 are made by the screen)
    {ROW_IMAGE, 161, 161, "mg07_ps_bg", nullptr, 0},
    {ROW_SPRITES, 163, 188, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // workshop (193 to 196 are made by the screen)
    {ROW_IMAGE, 191, 191, "mg07_cp_bg", nullptr, 0},
    {ROW_SPRITES, 192, 192, nullptr, nullptr, 0},
    {ROW_SPRITES, 197, 199, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // stage list (202 is composed by the screen)
    {ROW_IMAGE, 201, 201, "mg07_ss_bg", nullptr, 0},
    {ROW_SPRITES, 203, 213, nullptr, nullptr, 0},
    {ROW_CLONES, 214, 222, nullptr, nullptr, 213},
    {ROW_SPRITES, 223, 225, nullptr, nullptr, 0},
    {ROW_IMAGE, 226, 226, "mg07_ss_base", nullptr, 0},
    {ROW_IMAGE, 227, 227, "mg07_ss_mask1", nullptr, 0},
    {ROW_IMAGE, 228, 228, "mg07_ss_mask2", nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // confirm screen (254 and 256 are made by the screen)
    {ROW_IMAGE, 253, 253, "mg07_pc_bg", nullptr, 0},
    {ROW_SPRITES, 255, 255, nullptr, nullptr, 0},
    {ROW_SPRITES, 257, 263, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // walk (2, 14 and 22 are made by the walk)
    {ROW_IMAGE, 1, 1, "mg07_pt_bg1", nullptr, 0},
    {ROW_IMAGE, 3, 3, "mg07_pt_bg2", nullptr, 0},
    {ROW_IMAGE, 105, 105, "mg07_pt_bg3", nullptr, 1},
    {ROW_SPRITES, 4, 13, nullptr, nullptr, 0},
    {ROW_SPRITES, 15, 21, nullptr, nullptr, 0},
    {ROW_SPRITES, 23, 24, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // last-boss cut-in
    {ROW_CUTIN, 25, 25, "mg07_bt_cutinlb.anm", nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // result screen
    {ROW_IMAGE, 230, 230, "mg07_rs_bg", nullptr, 0},
    {ROW_SPRITES, 231, 251, nullptr, nullptr, 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // the partner skills' cut-ins, four per partner
    {ROW_CUTIN, 93, 93, "mg07_bt_cutin11.anm", nullptr, 1},
    {ROW_CUTIN, 94, 94, "mg07_bt_cutin12.anm", nullptr, 1},
    {ROW_CUTIN, 95, 95, "mg07_bt_cutin13.anm", nullptr, 1},
    {ROW_CUTIN, 96, 96, "mg07_bt_cutin14.anm", nullptr, 1},
    {ROW_CUTIN, 97, 97, "mg07_bt_cutin21.anm", nullptr, 1},
    {ROW_CUTIN, 98, 98, "mg07_bt_cutin22.anm", nullptr, 1},
    {ROW_CUTIN, 99, 99, "mg07_bt_cutin23.anm", nullptr, 1},
    {ROW_CUTIN, 100, 100, "mg07_bt_cutin24.anm", nullptr, 1},
    {ROW_CUTIN, 101, 101, "mg07_bt_cutin31.anm", nullptr, 1},
    {ROW_CUTIN, 102, 102, "mg07_bt_cutin32.anm", nullptr, 1},
    {ROW_CUTIN, 103, 103, "mg07_bt_cutin33.anm", nullptr, 1},
    {ROW_CUTIN, 104, 104, "mg07_bt_cutin34.anm", nullptr, 1},
    {ROW_PICTURES, 0, 19, nullptr, nullptr, 0},
    // stage-clear and game-over cut-in
    {ROW_CUTIN2, 106, 106, "mg07_bt_cutinsc.anm", "mg07_bt_cutingo.anm", 0},
    {ROW_CHECK, 0, 0, nullptr, nullptr, 0},
    // walk panels
    {ROW_SPRITES, 107, 110, nullptr, nullptr, 0},
};

// The screens' sheets ("mg07_bc_file1" to 7). Slots of screens still to come sit on 40 x 40
// cells of the group's sheet, placed in rows across the board; the menu bar (sheet 5), the
// stage list (4), the status and partner screens (6) and the confirmation (7) have their own
// layout. A button's hover cell lies directly below its normal cell.
MGSPRITEDEF Cell(const char* sheet, float x, float y, int32_t srcX, int32_t srcY, int32_t w, int32_t h) {
  return {MGSPRITE_POS | MGSPRITE_CELL, sheet, 0, x, y, srcX, srcY, w, h, nullptr};
}

// A cell of the battle sheet at a board point.
MGSPRITEDEF BattleCell(float x, float y, const gb_sheet::CELL& c) {
  return Cell(gb_sheet::kSheet, x, y, c.x, c.y, c.w, c.h);
}

std::array<MGSPRITEDEF, kGbLastSlot + 1> MakeDefs() {
  static char sheets[8][16];
  for (int i = 0; i < 8; ++i) std::snprintf(sheets[i], sizeof sheets[i], "mg07_bc_file%d", i + 1);
  std::array<MGSPRITEDEF, kGbLastSlot + 1> defs{};
  for (int32_t s = 0; s <= kGbLastSlot; ++s) {
    const int32_t cell = s % 64;
    defs[static_cast<size_t>(s)] = Cell(sheets[(s / 64) % 8], static_cast<float>((cell % 8) * 45),
                                        static_cast<float>((cell / 8) * 80), (cell % 8) * 40, (cell / 8) * 40, 40, 40);
  }
  auto at = [&defs](int32_t slot) -> MGSPRITEDEF& { return defs[static_cast<size_t>(slot)]; };
  // The menu bar along the bottom: base 310, five buttons 72 wide, the back button in the middle.
  at(310) = Cell(sheets[4], 0.0f, 562.0f, 0, 0, 360, 78);
  for (int32_t i = 0; i < 5; ++i) at(266 + i) = Cell(sheets[4], static_cast<float>(i * 72 + (i ? 1 : 0)), 565.0f, i * 72, 78, 71, 74);
  at(311) = Cell(sheets[4], 145.0f, 568.0f, 0, 226, 71, 71);
  // The stage list: highlights on the stage buttons (map coordinates), the cleared mark at the
  // button's upper right, the scroll track and thumb.
  constexpr int32_t kMapY[10] = {1155, 1033, 910, 787, 665, 541, 419, 296, 173, 51};
  for (int32_t i = 0; i < 10; ++i)
    at(203 + i) = Cell(sheets[3], i % 2 == 0 ? 37.0f : 169.0f, static_cast<float>(kMapY[i]), 0, 0, 154, 145);
  at(213) = Cell(sheets[3], 37.0f + 104.0f, 1155.0f + 6.0f, 160, 0, 44, 44);
  at(223) = Cell(sheets[3], 336.0f, 130.0f, 208, 0, 22, 420);
  at(224) = Cell(sheets[3], 341.0f, 144.0f, 232, 0, 12, 395);
  at(225) = Cell(sheets[3], 341.0f, 362.0f, 248, 0, 12, 177);
  // Sheet 6. Digit cells: one row of 16 x 24 cells per digit-row family (0-9, then the glove
  // row's plus and minus), family f at y 24 f.
  const char* six = sheets[5];
  at(114) = Cell(six, 0.0f, 0.0f, 272, 0, 80, 80);  // the frame around the glove icon
  for (int32_t r = 0; r < 4; ++r) {
    const float y = 180.0f + 40.0f * static_cast<float>(r);
    at(116 + r) = Cell(six, 20.0f, y, 200, 24 * r, 60, 24);  // the row's label
    for (int32_t i = 0; i < 5; ++i) at(120 + 5 * r + i) = Cell(six, 100.0f + 16.0f * static_cast<float>(i), y, 0, 0, 16, 24);
    for (int32_t i = 0; i < 4; ++i) at(140 + 4 * r + i) = Cell(six, 250.0f + 16.0f * static_cast<float>(i), y, 0, 24, 16, 24);
    at(156 + r) = Cell(six, 234.0f, y, 160, 24, 16, 24);  // the glove row's sign
  }
  at(163) = Cell(six, 180.0f, 292.0f, 0, 150, 170, 96);  // the partner's stats box
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t i = 0; i < 4; ++i)
      at(164 + 4 * r + i) = Cell(six, 260.0f + 16.0f * static_cast<float>(i), 300.0f + 30.0f * static_cast<float>(r), 0, 48, 16, 24);
  }
  at(176) = Cell(six, 0.0f, 386.0f, 0, 250, 360, 4);  // the line above the tabs
  at(177) = Cell(six, 6.0f, 220.0f, 0, 260, 30, 62);
  at(178) = Cell(six, 324.0f, 220.0f, 30, 260, 30, 62);
  constexpr int32_t kTabX[5] = {3, 74, 145, 218, 289};
  for (int32_t p = 0; p < 5; ++p) {
    at(179 + p) = Cell(six, static_cast<float>(kTabX[p]), 395.0f, 68 * p, 384, 68, 57);
    at(184 + p) = Cell(six, static_cast<float>(kTabX[p]), 395.0f, 68 * p, 498, 68, 57);
  }
  // Sheet 3: the item list's header (two cells), tab title (two cells), tab looks, pop-up frame,
  // hover bar and buttons (the command's cell chosen by the pop-up), hover frame and scroll bar.
  const char* three = sheets[2];
  at(272) = Cell(three, 0.0f, 40.0f, 0, 0, 360, 56);
  at(279) = Cell(three, 0.0f, 100.0f, 0, 112, 360, 36);
  at(273) = Cell(three, 188.0f, 142.0f, 0, 184, 104, 48);    // the stored tab, to be chosen
  at(274) = Cell(three, 188.0f, 142.0f, 104, 184, 104, 48);  // the stored tab, lit
  at(275) = at(273);
  at(276) = Cell(three, 66.0f, 142.0f, 208, 184, 104, 48);   // the carried tab, to be chosen
  at(277) = Cell(three, 66.0f, 142.0f, 0, 232, 104, 48);     // the carried tab, lit
  at(278) = at(276);
  at(281) = Cell(three, 14.0f, 211.0f, 0, 440, 159, 45);
  at(296) = Cell(three, 341.0f, 211.0f, 200, 440, 12, 235);
  at(297) = Cell(three, 341.0f, 211.0f, 220, 440, 12, 40);
  at(298) = Cell(three, 180.0f, 213.0f, 0, 280, 150, 134);
  at(299) = Cell(three, 195.0f, 223.0f, 150, 280, 120, 22);
  for (int32_t b = 0; b < 4; ++b) at(300 + b) = Cell(three, 195.0f, 223.0f + 31.0f * static_cast<float>(b), 240, 280, 120, 22);
  // Sheet 1: the walk's bands, counters, progress bar and digits, talk panel and buttons (hover
  // cells below). Digit cells lie in a row, 16 wide, from (160, 170).
  const char* one = sheets[0];
  at(5) = Cell(one, 0.0f, 0.0f, 0, 0, 360, 40);
  at(6) = Cell(one, 0.0f, 510.0f, 0, 40, 360, 130);
  at(9) = Cell(one, 196.0f, 44.0f, 0, 170, 150, 40);
  at(7) = Cell(one, 232.0f, 52.0f, 160, 170, 16, 24);
  at(8) = Cell(one, 308.0f, 52.0f, 160, 170, 16, 24);
  at(10) = Cell(one, 20.0f, 60.0f, 0, 220, 160, 12);
  at(11) = Cell(one, 140.0f, 8.0f, 160, 170, 16, 24);
  at(12) = Cell(one, 156.0f, 8.0f, 160, 170, 16, 24);
  at(13) = Cell(one, 15.0f, 120.0f, 0, 240, 330, 200);
  at(20) = Cell(one, 40.0f, 524.0f, 0, 440, 70, 74);
  at(21) = Cell(one, 248.0f, 524.0f, 70, 440, 70, 74);
  // The leave button lives on the battle sheet: the battle keeps it live with its own hover cell.
  at(23) = BattleCell(13.0f, 7.0f, gb_sheet::kLeave);
  // Sheet 2: the leave question's panel and its two buttons, each centred on its hit rectangle
  // (x 65 to 169 and 187 to 291, y 283 to 330).
  const char* two = sheets[1];
  // The drops panel's button is the defeat panel's, on the battle sheet.
  at(107) = BattleCell(126.0f, 335.0f, gb_sheet::kPanelButton);
  at(108) = Cell(two, 30.0f, 232.0f, 0, 120, 300, 150);
  at(109) = Cell(two, 57.0f, 277.0f, 0, 270, 120, 60);
  at(110) = Cell(two, 179.0f, 277.0f, 120, 270, 120, 60);
  // The result's digit rows on sheet 6's digit families (three-digit 4, six-digit 5).
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t i = 0; i < 3; ++i)
      at(231 + 3 * r + i) = Cell(six, 260.0f + 16.0f * static_cast<float>(i), 96.0f + 40.0f * static_cast<float>(r), 0, 96, 16, 24);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t i = 0; i < 6; ++i)
      at(240 + 6 * r + i) = Cell(six, 212.0f + 16.0f * static_cast<float>(i), 390.0f + 50.0f * static_cast<float>(r), 0, 120, 16, 24);
  // Sheet 8: the workshop's box frames, description frame, result frame and combine button
  // (normal, hover below; done and done-hover to the right).
  const char* eight = sheets[7];
  at(192) = Cell(eight, 0.0f, 160.0f, 0, 0, 360, 90);
  at(197) = Cell(eight, 60.0f, 292.0f, 0, 90, 240, 104);
  at(198) = Cell(eight, 140.0f, 165.0f, 240, 90, 80, 80);
  at(199) = Cell(eight, 112.0f, 409.0f, 0, 200, 138, 48);
  // Sheet 7: the confirmation's stage frame, panel bar and thumb, button band and buttons.
  const char* seven = sheets[6];
  at(255) = Cell(seven, 14.0f, 88.0f, 0, 0, 332, 204);
  at(257) = Cell(seven, 344.0f, 300.0f, 344, 0, 12, 154);
  at(258) = Cell(seven, 344.0f, 300.0f, 344, 160, 12, 34);
  at(259) = Cell(seven, 0.0f, 470.0f, 0, 244, 360, 92);
  at(260) = Cell(seven, 37.0f, 479.0f, 0, 340, 121, 86);
  at(261) = Cell(seven, 209.0f, 479.0f, 121, 340, 121, 86);
  at(262) = Cell(seven, 37.0f, 479.0f, 0, 426, 121, 86);
  at(263) = Cell(seven, 209.0f, 479.0f, 121, 426, 121, 86);
  return defs;
}

const MGSPRITEDEF kLoadingDefs[4] = {
    {MGSPRITE_POS, "mg07_ld_bg", 0, 0.0f, 0.0f, 0, 0, 0, 0, nullptr},
    {MGSPRITE_POS | MGSPRITE_CELL, "mg07_ld_dot", 0, 150.0f, 560.0f, 0, 0, 16, 16, nullptr},
    {MGSPRITE_POS | MGSPRITE_CELL, "mg07_ld_dot", 0, 172.0f, 560.0f, 0, 0, 16, 16, nullptr},
    {MGSPRITE_POS | MGSPRITE_CELL, "mg07_ld_dot", 0, 194.0f, 560.0f, 0, 0, 16, 16, nullptr},
};

void PreloadCutIn(int32_t slot, bool full) {
  if (full) {
    MgBoard_PreloadBlank(kGbOwner, slot, 360, 640);
  } else {
    MgBoard_PreloadBlank(kGbOwner, slot, 180, 320);
    MgBoard_PreloadSetOrigin(slot, 0.0f, 0.0f);
    MgBoard_PreloadSetScale(slot, 200.0f);
  }
}

}  // namespace

const MGSPRITEDEF& GB_SpriteDef(int32_t slot) {
  static const std::array<MGSPRITEDEF, kGbLastSlot + 1> defs = MakeDefs();
  if (slot < 0 || slot > kGbLastSlot) slot = 0;
  return defs[static_cast<size_t>(slot)];
}

namespace {

// The look of the enemy's bar and icon: the first element bit of 1, 2, 4, 8, 16, else none (5).
int32_t ElementLook(int32_t bits) {
  for (int32_t i = 0; i < 5; ++i)
    if (bits & (1 << i)) return i;
  return 5;
}

}  // namespace

MGSPRITEDEF GB_BattleSpriteDef(int32_t slot, const GBBATTLELOOK& look) {
  using namespace gb_sheet;
  static constexpr float kButtonX[4] = {101.0f, 164.0f, 227.0f, 290.0f};
  const MGSPRITEDEF none{};
  switch (slot) {
    case 36: return {MGSPRITE_POS, "mg07_bt_chshd", 0, static_cast<float>(kShadow.x), static_cast<float>(kShadow.y), 0, 0, 0, 0, nullptr};
    case 42: return BattleCell(40.0f, 71.0f, kEnemyBarBack);
    case 43: return BattleCell(40.0f, 71.0f, kEnemyBar(ElementLook(look.enemyElement)));
    case 44: return BattleCell(39.0f, 69.0f, kEnemyBarFrame);
    case 45: return BattleCell(30.0f, 59.0f, kElementIcon(ElementLook(look.enemyElement)));
    case 46: return BattleCell(52.0f, 82.0f, kGaugeMarker);
    case 47: return BattleCell(300.0f, 103.0f, kMark);
    case 48: {
      const int32_t place = PlatePlace(look.enemyNumber);
      return place < 0 ? none : BattleCell(76.0f, 42.0f, kPlate(place));
    }
    case 49: return BattleCell(0.0f, 545.0f, kHudBase);
    case 50: {
      const int32_t* at = kPortraitAt[FACE_CALM];
      return Cell(kSheet, 0.0f, 484.0f, at[0], at[1], kPortraitW, kPortraitH);
    }
    case 51: return BattleCell(7.0f, 622.0f, kHpBarBack);
    case 52: return Cell(kSheet, 7.0f, 622.0f, kHpBarX, kHpBarY[0], kHpBarW, kHpBarH);
    case 53: return BattleCell(4.0f, 619.0f, kHpFrame);
    case 62: return BattleCell(98.0f, 550.0f, kSkillPanel);
    case 87: return BattleCell(193.0f, 206.0f, kStrongLabel);
    case 88: return BattleCell(193.0f, 206.0f, kMissLabel);
    default: break;
  }
  if (slot >= 54 && slot <= 61) {
    const float x = (slot < 58 ? 197.0f : 278.0f) + 17.0f * static_cast<float>((slot - 54) % 4);
    return Cell(kSheet, x, 619.0f, kHudDigitX, kHudDigitY, kHudDigitSize, kHudDigitSize);
  }
  if (slot >= 63 && slot <= 66) {
    if (look.partner < 1 || look.partner > 3) return none;
    return BattleCell(kButtonX[slot - 63], 553.0f, kSkillButton(look.partner, slot - 63));
  }
  if (slot >= 67 && slot <= 70)
    return Cell(kMaskSheet, kButtonX[slot - 67], 553.0f, 0, 0, kMaskCell, kMaskCell);
  if (slot >= 89 && slot <= 92) {
    // Strong, taken, heal and plain digit sheets, each showing its 0 until a number is set.
    static constexpr int32_t kRow[4] = {1, 2, 3, 0};
    return BattleCell(0.0f, 0.0f, kHitDigits[kRow[slot - 89]]);
  }
  return none;
}

bool GB_EnemySpriteDef(int32_t number, MGSPRITEDEF* def) {
  static char name[24];
  if (!def) return false;
  gb_sheet::PLACE at{};
  if (number >= 1 && number <= 100) at = gb_sheet::Enemy(number);
  else if (number >= 200 && number <= 204) at = gb_sheet::kBossPlace;
  else return false;
  std::snprintf(name, sizeof name, "mg07_bt_enemy%03d", number);
  *def = Cell(name, static_cast<float>(at.x), static_cast<float>(at.y), 0, 0, at.w, at.h);
  return true;
}

void GB_LoadImageAt(int32_t slot, const char* name, float x, float y) {
  if (MgBoard_LoadImage(kGbOwner, name, slot)) MgBoard_SetPos(slot, x, y);
}

void GB_LoadLoadingScreen() {
  for (int32_t i = 0; i < 4; ++i) MgBoard_LoadSprite(kGbOwner, kLoadingDefs[i], i);
}

bool GB_LoadSlotMap(bool (*checkQuit)()) {
  for (const GBLOADROW& row : kLoadRows) {
    switch (row.kind) {
      case ROW_IMAGE:
        if (MgBoard_PreloadImage(kGbOwner, row.name, row.first)) MgBoard_PreloadSetPos(row.first, 0.0f, 0.0f);
        if (row.extra) MgBoard_PreloadSetDrawMode(row.first, static_cast<uint32_t>(row.extra));
        break;
      case ROW_SPRITES:
        for (int32_t s = row.first; s <= row.last; ++s) MgBoard_PreloadSprite(kGbOwner, GB_SpriteDef(s), s);
        if (row.extra) MgBoard_PreloadSetAlpha(row.last, row.extra);
        break;
      case ROW_CLONES:
        for (int32_t s = row.first; s <= row.last; ++s) {
          MgBoard_PreloadClone(kGbOwner, row.extra, s);
          // Each mark sits on its stage button as the first mark sits on the first button.
          const int32_t button = 203 + (s - row.extra);
          const MGSPRITEDEF& b = GB_SpriteDef(button);
          const MGSPRITEDEF& b0 = GB_SpriteDef(203);
          MgBoard_PreloadMoveBy(s, b.x - b0.x, b.y - b0.y);
        }
        break;
      case ROW_MASKPAIR:
        MgBoard_PreloadMaskPair(kGbOwner, row.first, row.last, 360, 640);
        break;
      case ROW_CUTIN:
        PreloadCutIn(row.first, row.extra != 0);
        MgBoard_PreloadSetAnimation(row.first, row.name);
        if (row.extra && checkQuit()) return false;
        break;
      case ROW_CUTIN2:
        PreloadCutIn(row.first, false);
        MgBoard_PreloadSetAnimationAt(row.first, 0, row.name);
        MgBoard_PreloadSetAnimationAt(row.first, 1, row.name2);
        break;
      case ROW_PICTURES:
        for (int32_t i = row.first; i <= row.last; ++i) {
          MgBoard_LoadPicture(i, 33, kGbPictureNames[i]);
          if (checkQuit()) return false;
        }
        break;
      case ROW_CHECK:
        if (checkQuit()) return false;
        break;
    }
  }
  return true;
}
