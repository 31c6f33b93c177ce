/*
 * Turns a board point into a button code, with 0 for a miss, and does the arithmetic behind the
 * stage list's scrolling, its fog and the digit rows. Nothing is stored between calls: the caller
 * passes in the scroll position, thumb top and stage flags. The stage list, confirmation, status
 * and partner tests call the menu-bar test themselves, so a screen needs one hit call per point.
 */
#include "minigame/dungeon/gb_rules.h"

namespace {

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Bounds are inclusive and match the 154 x 145 highlight sprites of slots 203 to 212, so both must
// move together.
struct STAGERECT {
  int32_t x0, x1, y0, y1;
};
// Map coordinates of stages 1 to 10.
constexpr STAGERECT kStageRects[10] = {
    {37, 190, 1155, 1299}, {169, 322, 1033, 1177}, {37, 190, 910, 1054}, {169, 322, 787, 931},
    {37, 190, 665, 809},   {169, 322, 541, 685},   {37, 190, 419, 563},  {169, 322, 296, 440},
    {37, 190, 173, 317},   {169, 322, 51, 195},
};

}  // namespace

int32_t GB_HitMenuBar(int32_t x, int32_t y) {
  if (!In(y, 565, 638)) return 0;
  for (int32_t i = 0; i < 5; ++i) {
    // The first column of buttons 1 to 4 is dead, as their sprites start one pixel later: x 72
    // gives 0, x 73 gives 5.
    if (In(x, i * 72, i * 72 + 71) && (i == 0 || x != i * 72)) return 4 + i;
  }
  return 0;
}

int32_t GB_MenuBarState(int32_t code) {
  switch (code) {
    case 4: return 11;
    case 5: return 5;
    case 6: return 7;
    case 7: return 3;
    case 8: return 9;
    default: return 0;
  }
}

int32_t GB_HitStageList(int32_t x, int32_t y, const int32_t* flags, uint32_t presentMask, int32_t position,
                        float thumbY) {
  if (In(y, 565, 638)) return GB_HitMenuBar(x, y);
  if (In(y, 130, 549)) {
    // At position -750, board y 500 is map y 1250, which lies in stage 1.
    const int32_t mapY = y - position;
    // The left column (odd stages) first: where the columns overlap only it is tested.
    const int32_t first = In(x, 37, 190) ? 0 : In(x, 169, 322) ? 1 : -1;
    for (int32_t i = first; first >= 0 && i < 10; i += 2) {
      const STAGERECT& r = kStageRects[i];
      const int32_t stage = i + 1;
      const bool open = flags && flags[stage - 1] != 0 && (presentMask >> stage & 1u);
      if (open && In(mapY, r.y0, r.y1)) return 35 + i;
    }
  }
  if (!In(x, 341, 352)) return 0;
  const float fy = static_cast<float>(y);
  if (y >= kGbTrackTop && fy < thumbY) return 60;
  if (fy >= thumbY && fy < thumbY + static_cast<float>(kGbThumbHeight)) return 62;
  if (fy >= thumbY + static_cast<float>(kGbThumbHeight) && y <= kGbTrackBottom) return 61;
  return 0;
}

int32_t GB_ScrollStageList(int32_t position, int32_t delta) {
  if (delta == 0) return position;
  // The sum is 64-bit so that a large delta cannot overflow before the clamp.
  int64_t p = static_cast<int64_t>(position) + delta;
  if (p < kGbStageListLower) p = kGbStageListLower;
  if (p > kGbStageListUpper) p = kGbStageListUpper;
  return static_cast<int32_t>(p);
}

// The thumb runs against the position: 90 puts it at 144, -330 at 253 and -750 at 362.
float GB_StageListThumbY(int32_t position) {
  return static_cast<float>(kGbTrackTop + kGbThumbTravel) -
         static_cast<float>(kGbThumbTravel) * static_cast<float>(position - kGbStageListLower) /
             static_cast<float>(kGbStageListUpper - kGbStageListLower);
}

int32_t GB_StageListDragStep(int32_t lastY, int32_t y) {
  // Integer division drops the fraction: dragging down 10 pixels gives 840 * -10 / 218 = -38.
  return (kGbStageListUpper - kGbStageListLower) * (lastY - y) / kGbThumbTravel;
}

// Stage s counts as cleared once stage s + 1 is open, so flags[0] is not read and flags[10] must
// exist.
int32_t GB_FogCount(const int32_t* flags) {
  int32_t k = 0;
  while (k < 10 && flags[k + 1] != 0) ++k;
  return k;
}

bool GB_FogMask(int32_t k, int32_t* slot, int32_t* y) {
  if (k >= 9) return false;
  if (slot) *slot = k % 2 == 0 ? 227 : 228;
  // Two masks alternate, so the step grows every second stage: k 5 gives slot 228 at y -494.
  if (y) *y = -kGbFogStep * (k / 2);
  return true;
}

int32_t GB_HitConfirm(int32_t x, int32_t y) {
  // The bar overlaps the buttons at y 565 to 587 and wins there: (100, 570) gives 5, not 1.
  if (int32_t code = GB_HitMenuBar(x, y)) return code;
  if (!In(y, 479, 587)) return 0;
  if (In(x, 37, 157)) return 1;
  if (In(x, 209, 329)) return 2;
  return 0;
}

int32_t GB_HitStatus(bool fromWalk, int32_t x, int32_t y) {
  if (!fromWalk) return GB_HitMenuBar(x, y);
  return In(y, 568, 638) && In(x, 145, 215) ? 9 : 0;
}

int32_t GB_HitPartner(int32_t x, int32_t y, int32_t shownPage) {
  if (In(y, 220, 281)) {
    if (In(x, 6, 35)) return 28;
    if (In(x, 324, 353)) return 29;
  }
  if (In(y, 395, 451)) {
    constexpr int32_t tabs[5][2] = {{3, 70}, {74, 141}, {145, 212}, {218, 285}, {289, 356}};
    for (int32_t p = 0; p < 5; ++p) {
      if (In(x, tabs[p][0], tabs[p][1])) return p == shownPage ? 0 : 30 + p;
    }
  }
  return GB_HitMenuBar(x, y);
}

int32_t GB_NextPartner(int32_t partner) { return partner >= 3 || partner < 1 ? 1 : partner + 1; }
int32_t GB_PreviousPartner(int32_t partner) { return partner <= 1 || partner > 3 ? 3 : partner - 1; }

GBDIGITROW GB_DigitRow(int64_t value, int32_t positions, bool isSigned) {
  GBDIGITROW row{};
  if (positions < 1) positions = 1;
  if (positions > 6) positions = 6;
  row.positions = positions;
  if (value < 0) {
    row.negative = isSigned;
    value = isSigned ? -value : 0;
  }
  // Becomes 10 to the power of positions; with 4 positions, 12345 is capped at 9999.
  int64_t largest = 1;
  for (int32_t i = 0; i < positions; ++i) largest *= 10;
  if (value > largest - 1) value = largest - 1;
  for (int32_t i = positions - 1; i >= 0; --i) {
    row.digits[i] = static_cast<int32_t>(value % 10);
    value /= 10;
  }
  // The search below skips the last position, so 0 still shows one digit; 42 on 4 positions starts
  // at 2.
  row.firstShown = positions - 1;
  for (int32_t i = 0; i < positions - 1; ++i) {
    if (row.digits[i] != 0) {
      row.firstShown = i;
      break;
    }
  }
  for (int32_t i = 0; i < positions; ++i) row.shown[i] = i >= row.firstShown;
  return row;
}
