// Where the box-pushing game's looks lie inside its pictures. The game reads these to set
// source offsets, and the sample game's painter reads the same numbers to lay the pictures out,
// so both always agree. Plain constants only: no engine code behind them.
#pragma once

#include <cstdint>

namespace skb {

struct LOOK {
  int32_t x, y;  // source offset
  int32_t w, h;  // cell size
};

// ---- "mg01_main_file" (512 x 640) ----
inline constexpr int32_t kMainWidth = 512, kMainHeight = 640;
inline constexpr LOOK kOutside{0, 0, 62, 62};
// Tile of a cell kind 2 to 6 (floor, wall, block, invisible = floor, exit) and the cargo.
inline constexpr LOOK kWall{64, 0, 32, 32};
inline constexpr LOOK kFloor{96, 0, 32, 32};
inline constexpr LOOK kBlock{128, 0, 32, 32};
inline constexpr LOOK kCargo{160, 0, 32, 32};
inline constexpr LOOK kExit{192, 0, 32, 32};
// The character: 22 looks of 32 x 32 per set; set 1 is partner 3's own.
inline constexpr int32_t kCharacterLooks = 22;
inline constexpr LOOK CharacterLook(int32_t set, int32_t look) {
  return {(look % 16) * 32, 64 + set * 64 + (look / 16) * 32, 32, 32};
}
// Effect templates, slots 209 to 220.
inline constexpr LOOK EffectLook(int32_t index) { return {index * 32, 192, 32, 32}; }
// The mode button and the menu button, 62 x 62.
inline constexpr LOOK kNoSmashIcon{0, 224, 62, 62};
inline constexpr LOOK kPushIcon{64, 224, 62, 62};
inline constexpr LOOK kSmashIcon{128, 224, 62, 62};
inline constexpr LOOK kMenuButton{192, 224, 62, 62};
inline constexpr LOOK kMenuButtonHover{256, 224, 62, 62};
inline constexpr LOOK kPushIconBlink{320, 224, 62, 62};
// Smashes left: looks 0 to 8, and 9 for more.
inline constexpr LOOK SmashCountLook(int32_t n) { return {(n % 8) * 64, 288 + (n / 8) * 64, 64, 64}; }
// The four play-field arrows.
inline constexpr LOOK kArrowUp{0, 416, 42, 33};
inline constexpr LOOK kArrowDown{48, 416, 42, 33};
inline constexpr LOOK kArrowLeft{96, 416, 33, 42};
inline constexpr LOOK kArrowRight{136, 416, 33, 42};
// Digits 0 to 9 of the play displays.
inline constexpr LOOK MainDigit(int32_t d) { return {d * 18, 464, 18, 24}; }
inline constexpr LOOK kBannerStrip{0, 496, 360, 30};
inline constexpr LOOK kWordStart{0, 528, 96, 22};
inline constexpr LOOK kWordClear{128, 528, 110, 24};
inline constexpr LOOK kWordGiveUp{256, 528, 122, 22};
inline constexpr LOOK kWordTimeUp{384, 528, 122, 22};

// ---- "mg01_rs_file" (512 x 448) ----
inline constexpr int32_t kResultWidth = 512, kResultHeight = 448;
inline constexpr LOOK kResultPanel{0, 0, 302, 302};
// The partner figure: look 0 normal, 1 and 2 the idle looks; set 1 is partner 3's own.
inline constexpr LOOK FigureLook(int32_t set, int32_t look) { return {304 + look * 32, set * 40, 29, 39}; }
// Letters A to Z (index 0 to 25) and the space (26).
inline constexpr LOOK Letter(int32_t index) { return {index * 16, 304, 16, 20}; }
inline constexpr LOOK ResultDigit(int32_t d) { return {d * 18, 328, 18, 24}; }
inline constexpr LOOK kRibbon{0, 360, 360, 30};
inline constexpr LOOK kOkButton{0, 400, 91, 36};
inline constexpr LOOK kOkButtonHover{96, 400, 91, 36};
inline constexpr LOOK kOkButtonIdle{192, 400, 91, 36};
// The four result lines (10, 9, 10 and 10 letters).
inline constexpr const char* kResultLines[4] = {"DELIVERIES", "TIME LEFT", "FULL CLEAR", "ALL POINTS"};

// ---- "mg01_st_file" (512 x 288) ----
inline constexpr int32_t kSelectWidth = 512, kSelectHeight = 288;
inline constexpr LOOK kPlate{0, 0, 211, 209};
inline constexpr LOOK kPlateLit{212, 0, 211, 209};
inline constexpr LOOK kStartHighlight{0, 212, 120, 40};
inline constexpr LOOK kPrevArrow{128, 212, 33, 42};
inline constexpr LOOK kPrevArrowHover{164, 212, 33, 42};
inline constexpr LOOK kNextArrow{200, 212, 33, 42};
inline constexpr LOOK kNextArrowHover{236, 212, 33, 42};
inline constexpr LOOK SelectDigit(int32_t d) { return {d * 18, 256, 18, 26}; }

// ---- the smash cut-in pictures ----
inline constexpr int32_t kCutInBandWidth = 360, kCutInBandHeight = 240;    // "mg01_cutin?b1", "?b2"
inline constexpr int32_t kCutInFigureWidth = 300, kCutInFigureHeight = 300;  // "mg01_cutin?a1", "?a2"
inline constexpr int32_t kCutInCaptionWidth = 200, kCutInCaptionHeight = 34; // "mg01_cutin4s"

}  // namespace skb
