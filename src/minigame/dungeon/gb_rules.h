// The dungeon game's menu-screen rules without the board: the menu bar, the stage list's hit
// test, scroll, thumb and fog, the confirmation, status and partner hit tests, partner turning
// and the digit rows.
#pragma once

#include <cstdint>

inline constexpr int32_t kGbStageListUpper = 90;
inline constexpr int32_t kGbStageListLower = -750;
inline constexpr int32_t kGbThumbTravel = 218;
inline constexpr int32_t kGbThumbHeight = 177;
inline constexpr int32_t kGbTrackTop = 144;
inline constexpr int32_t kGbTrackBottom = 538;  // 144 + 395, inclusive
inline constexpr int32_t kGbFogStep = 247;

// Menu-bar codes 4 (stage list) to 8 (workshop), or 0.
int32_t GB_HitMenuBar(int32_t x, int32_t y);
// The state a menu-bar code leads to (0 for another code).
int32_t GB_MenuBarState(int32_t code);

// The stage list: flags are the 12 stage flags (stage s is open while flag s - 1 is set);
// presentMask has bit s set for every stage s the data has a section for (a stage without one
// stays closed). Codes: 4-8 menu bar, 35-44 stages 1-10, 60 page up, 61 page down, 62 thumb.
int32_t GB_HitStageList(int32_t x, int32_t y, const int32_t* flags, uint32_t presentMask, int32_t position,
                        float thumbY);
// position + delta clamped to the limits (delta 0: unchanged).
int32_t GB_ScrollStageList(int32_t position, int32_t delta);
// The thumb's top for a position.
float GB_StageListThumbY(int32_t position);
// The scroll of a thumb drag from lastY to y.
int32_t GB_StageListDragStep(int32_t lastY, int32_t y);
// Cleared stages counted from stage 1 up to the first one not cleared.
int32_t GB_FogCount(const int32_t* flags);
// The fog of k: false when none (k >= 9); else the mask slot (227 for even k, 228 for odd) and
// its y on the map.
bool GB_FogMask(int32_t k, int32_t* slot, int32_t* y);

// Confirmation: 1 go, 2 back, 4-8 menu bar, or 0.
int32_t GB_HitConfirm(int32_t x, int32_t y);
// Status: from the menu the menu bar, from the walk only the back button (9).
int32_t GB_HitStatus(bool fromWalk, int32_t x, int32_t y);
// Partner screen: 28 previous, 29 next, 30-34 page tabs (not the shown page), then the bar.
int32_t GB_HitPartner(int32_t x, int32_t y, int32_t shownPage);
int32_t GB_NextPartner(int32_t partner);
int32_t GB_PreviousPartner(int32_t partner);

// A number on a row of positions (3 to 6): capped at the row's largest value, negative shown as
// 0 (signed rows show the magnitude and report the sign), leading zeros hidden, the last
// position always shown.
struct GBDIGITROW {
  int32_t positions;
  int32_t digits[6];
  bool shown[6];
  int32_t firstShown;  // the first shown position
  bool negative;       // signed rows only
};
GBDIGITROW GB_DigitRow(int64_t value, int32_t positions, bool isSigned = false);
