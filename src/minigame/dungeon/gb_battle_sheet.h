// Where the dungeon battle's pictures lie: the cells of the battle sheet "mg07_pt_file2" (and
// the fill masks of "mg07_pt_file3"), the enemy pictures' places and the fist's. The slot map
// (gb_slots.cpp) builds its descriptors from these numbers and the sample game's painter
// (tools/sample/dungeon_battle.cpp) paints the sheets to them, so this header depends on nothing.
//
// Several cells are fixed by the battle code: the HUD digits (gb_battle_hud.cpp), the HP bar's
// three colours, the portraits, the state icons, the hit-number digit rows (gb_effects.cpp), the
// leave button's and the panel button's normal and hover cells (gb_battle_flow.cpp). The rest
// is placed around them on a 1024 x 1024 sheet.
#pragma once

namespace gb_sheet {

struct CELL {
  int x, y, w, h;
};

inline constexpr const char* kSheet = "mg07_pt_file2";
inline constexpr const char* kMaskSheet = "mg07_pt_file3";
inline constexpr int kSheetSize = 1024;
inline constexpr int kMaskSheetW = 480, kMaskSheetH = 120;

// ---- cells fixed by the battle code ----
// The walk's and battle's leave button: normal, the battle's hover to the right, the walk's
// hover below (both painted alike).
inline constexpr CELL kLeave = {1, 1, 108, 28};
inline constexpr CELL kLeaveHover = {110, 1, 108, 28};
inline constexpr CELL kLeaveHoverBelow = {1, 29, 108, 28};
// The defeat panel's and drops panel's button: normal, hover to the right, hover below.
inline constexpr CELL kPanelButton = {763, 509, 104, 48};
inline constexpr CELL kPanelButtonHover = {868, 509, 104, 48};
inline constexpr CELL kPanelButtonHoverBelow = {763, 557, 104, 48};
// The HUD portrait's five expressions, 116 x 156.
inline constexpr int kPortraitW = 116, kPortraitH = 156;
enum Face { FACE_CALM, FACE_ILL, FACE_TIRED, FACE_COLD, FACE_HIGH, FACE_COUNT };
inline constexpr int kPortraitAt[FACE_COUNT][2] = {{509, 255}, {626, 255}, {616, 509}, {763, 1}, {880, 1}};
// The HP bar's three colours (full, below half, below a fifth), 342 x 12.
inline constexpr int kHpBarW = 342, kHpBarH = 12;
inline constexpr int kHpBarX = 255, kHpBarY[3] = {642, 655, 668};
// The HUD's 18 x 18 digits: digit d at (330 + 18 d, 700).
inline constexpr int kHudDigitX = 330, kHudDigitY = 700, kHudDigitSize = 18;
// The nine state icons, 40 x 40: state place k at (40 k, 880).
inline constexpr int kIconY = 880, kIconSize = 40, kIconCount = 9;
// The hit-number digit rows (x = digit x width): plain, strong, taken, heal.
inline constexpr CELL kHitDigits[4] = {{0, 700, 27, 36}, {0, 740, 32, 44}, {0, 790, 27, 36}, {0, 830, 27, 36}};
// The fill masks: cell n (0-15) of the mask sheet at (60 (n mod 8), 60 (n / 8)).
inline constexpr int kMaskCell = 60;

// ---- cells placed around them ----
inline constexpr CELL kSkillButton(int partner, int button) {  // partner 1-3, button 0-3
  return {62 * button, 60 + 62 * (partner - 1), 61, 61};
}
inline constexpr CELL kEnemyBarBack = {0, 250, 284, 10};
// The enemy's bar in six looks: elements 1, 2, 4, 8, 16 and none.
inline constexpr CELL kEnemyBar(int look) { return {0, 262 + 12 * look, 284, 10}; }
inline constexpr CELL kEnemyBarFrame = {0, 336, 286, 14};
inline constexpr CELL kElementIcon(int look) { return {37 * look, 352, 36, 36}; }
inline constexpr CELL kGaugeMarker = {230, 352, 17, 19};
inline constexpr CELL kMark = {250, 352, 50, 44};
inline constexpr CELL kSkillPanel = {0, 470, 256, 70};
inline constexpr CELL kHudBase = {0, 545, 360, 95};
inline constexpr CELL kHpBarBack = {255, 681, 342, 12};
inline constexpr CELL kHpFrame = {600, 700, 348, 18};
inline constexpr CELL kStrongLabel = {400, 740, 120, 16};
inline constexpr CELL kMissLabel = {530, 740, 120, 40};
// Name plates, 140 x 24, three to a row from (604, 790): ordinary enemies 1-20 take places 0-19,
// bosses 200-204 places 20-24.
inline constexpr int kPlateW = 140, kPlateH = 24, kPlates = 25;
inline constexpr CELL kPlate(int place) { return {604 + kPlateW * (place % 3), 790 + kPlateH * (place / 3), kPlateW, kPlateH}; }
// The place of an enemy number's plate, -1 when the table has none.
inline constexpr int PlatePlace(int number) {
  if (number >= 1 && number <= 20) return number - 1;
  if (number >= 200 && number <= 204) return 20 + number - 200;
  return -1;
}

// ---- the enemy pictures ("mg07_bt_enemy" + three digits) ----
struct PLACE {
  int x, y, w, h;
};
// Ordinary enemies 1-100 each have their own place and size; the first five are the sample
// game's ghosts and bosses, the rest stand in the middle of the target grid.
inline constexpr PLACE Enemy(int number) {
  constexpr PLACE kFirst[5] = {{70, 90, 220, 220}, {50, 70, 260, 250}, {80, 100, 200, 200}, {60, 80, 240, 230}, {30, 50, 300, 280}};
  if (number >= 1 && number <= 5) return kFirst[number - 1];
  return {80, 100, 200, 200};
}
// Bosses 200-204: full-board pictures.
inline constexpr PLACE kBossPlace = {0, 0, 360, 640};

// ---- the fist ("mg07_bt_chara" + two digits) and its shadow ----
inline constexpr PLACE kFist = {104, 319, 150, 200};
inline constexpr PLACE kShadow = {102, 509, 156, 36};

}  // namespace gb_sheet
