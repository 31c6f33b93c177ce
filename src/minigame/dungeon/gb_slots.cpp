#include "minigame/dungeon/gb_slots.h"

#include <array>
#include <cstdio>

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

// Sprite cells sit on 40 x 40 cells of the group's sheet, placed in rows across the board;
// each screen moves its sprites where it shows them.
std::array<MGSPRITEDEF, kGbLastSlot + 1> MakeDefs() {
  static char sheets[8][16];
  for (int i = 0; i < 8; ++i) std::snprintf(sheets[i], sizeof sheets[i], "mg07_bc_file%d", i + 1);
  std::array<MGSPRITEDEF, kGbLastSlot + 1> defs{};
  for (int32_t s = 0; s <= kGbLastSlot; ++s) {
    const int32_t cell = s % 64;
    MGSPRITEDEF& d = defs[static_cast<size_t>(s)];
    d.flags = MGSPRITE_POS | MGSPRITE_CELL;
    d.image = sheets[(s / 64) % 8];
    d.x = static_cast<float>((cell % 8) * 45);
    d.y = static_cast<float>((cell / 8) * 80);
    d.srcX = (cell % 8) * 40;
    d.srcY = (cell / 8) * 40;
    d.width = 40;
    d.height = 40;
  }
  // The menu bar along the bottom: base 310, five buttons 72 wide, the back button in the middle.
  // A button's hover cell lies directly below its normal cell on the sheet.
  defs[310] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[4], 0, 0.0f, 562.0f, 0, 0, 360, 78, nullptr};
  for (int32_t i = 0; i < 5; ++i) {
    defs[static_cast<size_t>(266 + i)] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[4], 0, static_cast<float>(i * 72 + (i ? 1 : 0)),
                                          565.0f, i * 72, 78, 71, 74, nullptr};
  }
  defs[311] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[4], 0, 145.0f, 568.0f, 0, 226, 71, 71, nullptr};
  // The stage list: highlights on the stage buttons (map coordinates), the cleared mark at the
  // button's upper right, the scroll track and thumb.
  for (int32_t i = 0; i < 10; ++i) {
    const bool left = i % 2 == 0;
    const int32_t mapY[10] = {1155, 1033, 910, 787, 665, 541, 419, 296, 173, 51};
    defs[static_cast<size_t>(203 + i)] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[3], 0, left ? 37.0f : 169.0f,
                                          static_cast<float>(mapY[i]), 0, 0, 154, 145, nullptr};
  }
  defs[213] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[3], 0, 37.0f + 104.0f, 1155.0f + 6.0f, 160, 0, 44, 44, nullptr};
  defs[223] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[3], 0, 336.0f, 130.0f, 208, 0, 22, 420, nullptr};
  defs[224] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[3], 0, 341.0f, 144.0f, 232, 0, 12, 395, nullptr};
  defs[225] = {MGSPRITE_POS | MGSPRITE_CELL, sheets[3], 0, 341.0f, 362.0f, 248, 0, 12, 177, nullptr};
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

void GB_LoadLoadingScreen() {
  for (int32_t i = 0; i < 4; ++i) MgBoard_LoadSprite(kGbOwner, kLoadingDefs[i], i);
}

bool GB_LoadSlotMap(bool (*checkQuit)()) {
  for (const GBLOADROW& row : kLoadRows) {
    switch (row.kind) {
      case ROW_IMAGE:
        MgBoard_PreloadImage(kGbOwner, row.name, row.first);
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
