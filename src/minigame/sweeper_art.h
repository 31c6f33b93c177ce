// Where the cleaning game's pictures lie in its sprite sheets and on the board. The game builds
// its sprite descriptors from these cells, and the sample game's painter draws the sheets to
// the same cells.
#pragma once

#include <cstdint>

struct SWCELL {
  const char* image;
  int32_t x, y, w, h;
};

namespace sweeper_art {

inline constexpr const char* kFiles = "mg02_files";    // 512 x 256: play screen
inline constexpr const char* kFiles2 = "mg02_files2";  // 512 x 512: titles, banners, bonus
inline constexpr const char* kFiles3 = "mg02_files3";  // 512 x 512: intro
inline constexpr const char* kFiles4 = "mg02_files4";  // 512 x 512: result and high scores
inline constexpr const char* kDust = "mg02_dust";      // 430 x 90: the five dirt kinds
inline constexpr const char* kPopups = "mg02_addsc";   // 480 x 24: the points popups

inline constexpr int32_t kFilesW = 512, kFilesH = 256;
inline constexpr int32_t kSheetW = 512, kSheetH = 512;

// ---- mg02_files ----
inline constexpr SWCELL kStatusBar{kFiles, 0, 0, 360, 66};
inline constexpr SWCELL kSmallDigit{kFiles, 0, 70, 16, 24};  // digit d at x + 16 d
inline constexpr SWCELL kSmallMark{kFiles, 160, 70, 32, 24};
inline constexpr SWCELL kComma{kFiles, 192, 70, 8, 24};
inline constexpr SWCELL kClock{kFiles, 200, 70, 24, 24};
inline constexpr SWCELL kScoreFrame{kFiles, 0, 100, 130, 30};  // lit: x + 130
inline constexpr SWCELL kToolButton{kFiles, 262, 100, 142, 134};
inline constexpr SWCELL kToolIcon{kFiles, 0, 140, 48, 48};  // tool t at x + 48 t
inline constexpr SWCELL kDustCell{kDust, 0, 0, 86, 90};     // kind k at x + 86 k
inline constexpr SWCELL kPopup{kPopups, 0, 0, 48, 24};      // picture i at x + 48 i

// ---- mg02_files2 ----
inline constexpr SWCELL kTitlePlate{kFiles2, 0, 0, 240, 60};
inline constexpr SWCELL kBigDigit{kFiles2, 0, 64, 32, 48};  // digit d at x + 32 d
inline constexpr SWCELL kBigMark{kFiles2, 320, 64, 64, 48};
inline constexpr SWCELL kSpecialTitle{kFiles2, 0, 116, 240, 40};
inline constexpr SWCELL kTimeUp{kFiles2, 0, 160, 300, 80};
inline constexpr SWCELL kClear{kFiles2, 0, 244, 300, 80};
inline constexpr SWCELL kStar{kFiles2, 400, 0, 86, 90};
inline constexpr SWCELL kSparkle{kFiles2, 400, 100, 32, 32};
inline constexpr SWCELL kBonus{kFiles2, 0, 330, 120, 60};  // bonus kind b at x + 120 b

// ---- mg02_files3 ----
inline constexpr SWCELL kIntroTitle{kFiles3, 0, 0, 320, 80};
inline constexpr SWCELL kIntroPanel{kFiles3, 0, 84, 320, 160};
inline constexpr SWCELL kIntroChara{kFiles3, 320, 84, 120, 160};
inline constexpr SWCELL kStartButton{kFiles3, 0, 250, 200, 93};  // lit: x + 200

// ---- mg02_files4 ----
inline constexpr SWCELL kRank{kFiles4, 0, 0, 240, 70};  // rank r at y + 70 r
inline constexpr SWCELL kScoreLabel{kFiles4, 240, 0, 160, 30};
inline constexpr SWCELL kPhaseLabel{kFiles4, 240, 32, 160, 30};
inline constexpr SWCELL kResultDigit{kFiles4, 0, 220, 28, 40};  // digit d at x + 28 d
inline constexpr SWCELL kResultMark{kFiles4, 280, 220, 56, 40};
inline constexpr SWCELL kLight{kFiles4, 300, 270, 200, 200};
inline constexpr SWCELL kScoresTitle{kFiles4, 0, 270, 240, 50};
inline constexpr SWCELL kHoverNext{kFiles4, 0, 330, 143, 66};
inline constexpr SWCELL kHoverSmall{kFiles4, 150, 330, 58, 60};
inline constexpr SWCELL kRankMark{kFiles4, 0, 400, 40, 40};  // rank r at x + 40 r

// ---- board positions ----
inline constexpr int32_t kToolButtonX = 111, kToolButtonY = 505;
inline constexpr int32_t kNextX = 109, kNextY = 440;
inline constexpr int32_t kCaptureX = 119, kShareX = 183, kSmallButtonY = 544;
inline constexpr int32_t kStartX = 76, kStartY = 200;
inline constexpr int32_t kTableRowY = 186, kTableRowStep = 51;
// The cursor images: 64 x 64, the tool's tip at each partner's offset.
inline constexpr int32_t kCursorSize = 64;
inline constexpr int32_t kCursorOffset[4][2] = {{26, 36}, {29, 32}, {20, 28}, {26, 29}};
// The star-power overlay: 360 x 940, shown at (0, -frames left) over 300 frames.
inline constexpr int32_t kOverlayH = 940;

}  // namespace sweeper_art
