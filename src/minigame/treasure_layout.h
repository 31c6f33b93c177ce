// Where the treasure-hunt game's pictures lie: the cells of its four sprite sheets and their
// places on the 360 x 640 board. The sample game's painter (tools/sample/treasure.cpp) paints the
// sheets to these cells, so this header depends on nothing.
#pragma once

namespace treasure_layout {

struct CELL {
  int sheet;       // 1-4: "mg04_file<sheet>"
  int srcX, srcY;  // the cell within its sheet
  int width, height;
};

// Sheet sizes.
inline constexpr int kSheetWidth[5] = {0, 520, 600, 400, 320};
inline constexpr int kSheetHeight[5] = {0, 608, 320, 664, 290};

// ---- sheet 1: the selection and expedition screens ----
inline constexpr CELL Weather(int w) { return {1, 64 * (w - 1), 0, 64, 64}; }               // 1-5
inline constexpr CELL Walker() { return {1, 320, 0, 32, 32}; }
inline constexpr CELL Digit(int d) { return {1, 24 * d, 64, 24, 36}; }                      // 0-9
inline constexpr CELL Percent() { return {1, 240, 64, 24, 36}; }
inline constexpr CELL SmallArrow(bool up) { return {1, up ? 281 : 264, 64, 17, 38}; }
inline constexpr CELL BigArrow(bool up) { return {1, up ? 329 : 298, 64, 31, 54}; }
inline constexpr CELL Finished() { return {1, 360, 64, 120, 36}; }
inline constexpr CELL Operation(int o) { return {1, 120 * (o - 1), 128, 120, 48}; }         // 1-4
inline constexpr CELL Item(int i) { return {1, 120 * ((i - 1) % 4), 176 + 48 * ((i - 1) / 4), 120, 48}; }  // 1-8
inline constexpr CELL BookButton() { return {1, 0, 272, 107, 82}; }
inline constexpr CELL GoButton() { return {1, 107, 272, 194, 93}; }
inline constexpr CELL ReturnButton() { return {1, 301, 272, 194, 93}; }
inline constexpr CELL Place(int p) { return {1, 260 * ((p - 1) % 2), 365 + 80 * ((p - 1) / 2), 260, 80}; }  // 1-6

// ---- sheet 2: the treasures 1-30 ----
inline constexpr CELL TreasurePicture(int t) { return {2, 100 * ((t - 1) % 6), 64 * ((t - 1) / 6), 100, 64}; }

// ---- sheet 3: names and score pictures ----
inline constexpr CELL TreasureName(int t) { return {3, 200 * ((t - 1) % 2), 32 * ((t - 1) / 2), 200, 32}; }
// Score pictures 0-5: 0, 10000, 15000, 20000, 25000, 30000 points.
inline constexpr CELL ScorePicture(int s) { return {3, 200 * (s % 2), 480 + 40 * (s / 2), 200, 40}; }
inline constexpr CELL NothingFound() { return {3, 0, 600, 200, 64}; }

// ---- sheet 4: the book and the result ----
inline constexpr CELL PageArrow(bool next) { return {4, next ? 31 : 0, 0, 31, 54}; }
inline constexpr CELL BackButton() { return {4, 62, 0, 98, 74}; }
inline constexpr CELL NextButton() { return {4, 160, 0, 141, 90}; }
inline constexpr CELL DetailPanel() { return {4, 0, 90, 300, 200}; }

}  // namespace treasure_layout
