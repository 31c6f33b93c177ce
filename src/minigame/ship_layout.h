// Where the ship game's pictures lie: the cells of its four sprite sheets and their places on the
// 360 x 640 board. The sample game's painter (tools/sample/ship.cpp) paints the sheets to these
// cells, so this header depends on nothing.
#pragma once

namespace ship_layout {

struct CELL {
  int sheet;  // 1-4: "mg06_file<sheet>"
  int srcX, srcY;
  int width, height;
};

inline constexpr int kSheetWidth[5] = {0, 500, 360, 320, 400};
inline constexpr int kSheetHeight[5] = {0, 1200, 460, 630, 1840};

// ---- sheet 1: the objects, one row of 100 pixels per type; frames side by side ----
inline constexpr int kObjectWidth[13] = {0, 64, 48, 64, 68, 88, 96, 92, 40, 72, 72, 48, 220};
inline constexpr int kObjectHeight[13] = {0, 50, 88, 54, 52, 48, 68, 56, 40, 58, 28, 88, 60};
// Frame (or cell) f of type t (1-12): type 7's cells A, B, Q, R, T are 0-4; type 8's two looks
// are 0 and 1; every animated type has two frames.
inline constexpr CELL Object(int t, int f) { return {1, kObjectWidth[t] * f, 100 * (t - 1), kObjectWidth[t], kObjectHeight[t]}; }

// ---- sheet 2: ship, slow mark, crash, goal marker and the two cut-ins ----
inline constexpr CELL Ship(int f) { return {2, 48 * f, 0, 48, 84}; }
inline constexpr CELL SlowMark() { return {2, 96, 0, 48, 24}; }
inline constexpr CELL Crash() { return {2, 0, 100, 64, 64}; }
inline constexpr CELL GoalMarker() { return {2, 0, 200, 360, 16}; }
inline constexpr CELL CutIn(int look) { return {2, 0, 220 + 120 * look, 360, 120}; }  // 0: partners 1-2

// ---- sheet 3: pad, digits, labels, dialogs, titles ----
inline constexpr CELL BackButton() { return {3, 0, 0, 48, 48}; }
inline constexpr CELL PadUp() { return {3, 48, 0, 52, 37}; }
inline constexpr CELL PadLeft() { return {3, 100, 0, 36, 53}; }
inline constexpr CELL PadRight() { return {3, 136, 0, 36, 53}; }
inline constexpr CELL PadDown() { return {3, 172, 0, 52, 37}; }
inline constexpr CELL PadHover() { return {3, 224, 0, 56, 57}; }
inline constexpr CELL Digit(int d) { return {3, 20 * d, 60, 20, 30}; }
inline constexpr CELL ScoreLabel() { return {3, 200, 60, 60, 30}; }
inline constexpr CELL BestLabel() { return {3, 260, 60, 60, 30}; }
inline constexpr CELL DialogFrame() { return {3, 0, 100, 260, 160}; }
inline constexpr CELL Yes() { return {3, 0, 260, 78, 48}; }
inline constexpr CELL No() { return {3, 78, 260, 78, 48}; }
inline constexpr CELL DialogHover() { return {3, 156, 260, 82, 52}; }
inline constexpr CELL PauseText() { return {3, 0, 310, 200, 40}; }
inline constexpr CELL StageName(int s) { return {3, 0, 350 + 30 * (s - 1), 200, 30}; }  // 1-7
inline constexpr CELL Result() { return {3, 0, 560, 260, 60}; }

// ---- sheet 4: the stage select ----
inline constexpr CELL RowUnlocked(int s) { return {4, 0, 60 * (s - 1), 300, 60}; }  // 1-7
inline constexpr CELL RowLocked() { return {4, 0, 420, 300, 60}; }
inline constexpr CELL RowHover() { return {4, 0, 480, 300, 60}; }
inline constexpr CELL SelectMark() { return {4, 300, 0, 32, 32}; }
inline constexpr CELL Decoration(int look) { return {4, 300, 40 + 64 * look, 64, 64}; }  // 0-2
inline constexpr CELL Drifter() { return {4, 300, 240, 64, 32}; }
// The near background layer (foam on the water): two equal halves of 640 rows.
inline constexpr CELL Foam() { return {4, 0, 560, 360, 1280}; }

// The far background "mg06_bg" is 720 x 1280: two equal halves of 640 rows, twice the board's
// width so the camera's sideways scroll never shows its edge.
inline constexpr int kBackgroundWidth = 720;
inline constexpr int kBackgroundHeight = 1280;

// Board slots.
enum : int {
  SLOT_BG_FAR = 0,
  SLOT_BG_NEAR = 1,
  SLOT_OBJECT = 2,  // 2-129
  SLOT_SHIP = 131,
  SLOT_GOAL = 132,
  SLOT_CRASH = 133,  // 133-136
  SLOT_CUTIN = 137,
  SLOT_BACK = 138,
  SLOT_PAD_LEFT = 139,
  SLOT_PAD_UP = 140,
  SLOT_PAD_RIGHT = 141,
  SLOT_PAD_DOWN = 142,
  SLOT_PAD_HOVER = 143,
  SLOT_SELECT_BG = 144,
  SLOT_ROW = 145,  // 145-151: stages 1-7
  SLOT_ROW_HOVER = 152,
  SLOT_SELECT_MARK = 153,
  SLOT_DECORATION = 154,
  SLOT_DRIFTER = 155,
  SLOT_BEST = 156,  // 156-159
  SLOT_SCORE_LABEL = 160,
  SLOT_BEST_LABEL = 161,
  SLOT_SCORE = 162,  // 162-165
  SLOT_DIM = 166,
  SLOT_TITLE = 167,
  SLOT_RESULT_LABEL = 168,
  SLOT_RESULT_SCORE = 169,  // 169-172
  SLOT_DIALOG = 173,
  SLOT_YES = 174,
  SLOT_NO = 175,
  SLOT_STAGE_NAME = 176,
  SLOT_PAUSE_TEXT = 177,
  SLOT_DIALOG_HOVER = 178,
};

// Stage-select rows (top of stage n's row; x 30, 300 wide, 60 high).
inline constexpr int kRowTop[8] = {0, 468, 402, 336, 270, 204, 138, 72};

}  // namespace ship_layout
