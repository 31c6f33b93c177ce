// The fishing game's slot table and fish tables.
#include "minigame/fishing_slots.h"

#include <cstdio>

#include "minigame/fishing_art.h"
#include "minigame/fishing_rules.h"

using namespace fishing_art;

namespace {

constexpr uint32_t kOwner = kFishingOwner;

// One table sprite: its board slot, the art cell it shows, its start position and an optional
// animation file, null for a still picture.
struct SLOTPLACE {
  int32_t slot;
  int32_t cell;
  float x, y;
  const char* anim;
};

// The sheet cells of the table (backgrounds, the blank turtle and the ring are made apart).
constexpr SLOTPLACE kTable[] = {
    {1, C_CLOUD, 0, 23, "mg03_cloud1.anm"},
    {2, C_CLOUD, 0, 12, "mg03_cloud2.anm"},
    {4, C_WAIT, 79, 34, nullptr},
    {5, C_LOST, 79, 34, nullptr},
    {6, C_FIGHTER, 66, -15, nullptr},
    {7, C_ROD, 70, 117, nullptr},
    {8, C_CATCH, 82, 6, nullptr},
    {9, C_STRIKE, 0, 233, nullptr},
    {10, C_SPLASH, 0, 377, nullptr},
    {11, C_SPLASH2, 0, 377, nullptr},
    {12, C_HIT, 50, 254, "mg03_hit.anm"},
    {13, C_EXCLAIM, 201, 178, nullptr},
    {14, C_TEAR, 56, 228, nullptr},
    {15, C_LINE, 162, 525, nullptr},
    {16, C_FLOAT, 162, 435, nullptr},
    {17, C_REEL, 72, 198, nullptr},
    {18, C_HANDLE, 109, 232, nullptr},
    {19, C_MARK, 127, 280, "mg03_hit.anm"},
    {20, C_GAUGE, 4, 568, nullptr},
    {21, C_MARKER, 0, 599, nullptr},
    {22, C_HAPPY, 54, 233, nullptr},
    {23, C_PANEL, 25, 380, nullptr},
    {24, C_PANEL_FRAME, 25, 380, nullptr},
    {25, C_CAPTION, 61, 425, nullptr},
    {26, C_RAYS, 0, 222, nullptr},
    {33, C_ARROW_L, 52, 154, nullptr},
    {34, C_ARROW_R, 232, 154, nullptr},
    {35, C_GO, 6, 446, nullptr},
    {37, C_PLACE1, 9, 257, nullptr},
    {38, C_PLACE2, 53, 123, nullptr},
    {39, C_PLACE3, 224, 380, nullptr},
    {40, C_PLACE4, 122, 217, nullptr},
    {41, C_PLACE5, 118, 448, nullptr},
    {42, C_PLACE6, 231, 263, nullptr},
    {43, C_PLACE7, 81, 347, nullptr},
    {159, C_BOOK_TOP, 0, 0, nullptr},
    {160, C_BOOK_BOTTOM, 0, 527, nullptr},
    {161, C_PROGRESS, 13, 612, nullptr},
    {162, C_RANK_PLATE, 213, 536, nullptr},
    {163, C_RANK0, 287, 585, nullptr},
    {164, C_UP, 147, 79, nullptr},
    {165, C_DOWN, 146, 506, nullptr},
    {166, C_BACK, 3, 0, nullptr},
    {167, C_BOOK, 289, 0, nullptr},
};

// Linear search that falls back to the first entry, so the reference is valid even for a slot the
// table lacks. LoadAll asks for slots 37 to 43, which are all present.
constexpr const SLOTPLACE& Find(int32_t slot) {
  for (const SLOTPLACE& p : kTable)
    if (p.slot == slot) return p;
  return kTable[0];
}

// Same start positions as slots 1 and 2 in kTable. Change both together, or the clouds jump when
// they are restarted.
constexpr float kCloudX[2] = {0, 0}, kCloudY[2] = {23, 12};
// Where the catch shows a fish, and the labels of its score.
constexpr float kFishX = 80, kFishY = 262, kFishNameY = 390;
// The score and bonus labels share the height kScoreY and differ in x: 200 for the score, 40 for
// the bonus.
constexpr float kScoreX = 200, kScoreY = 440, kBonusX = 40;

// The views shown when the game starts: the fishing scene waiting for a cast.
constexpr int32_t kShownAtStart[] = {0, 1, 2, 3, 4, 7, 16, 166};

}  // namespace

// The cell indexes kCellRects without a check, so callers must pass a valid one. The descriptor
// holds the anim pointer itself, so the string must outlive its use.
MGSPRITEDEF FishingSlots_CellDef(int32_t cell, float x, float y, const char* anim) {
  const CELLRECT& r = kCellRects[static_cast<size_t>(cell)];
  MGSPRITEDEF d{};
  d.flags = MGSPRITE_POS | MGSPRITE_CELL | (anim ? MGSPRITE_ANIM : 0u);
  d.image = kSheetNames[r.sheet];
  d.x = x;
  d.y = y;
  d.srcX = r.x;
  d.srcY = r.y;
  d.width = r.w;
  d.height = r.h;
  d.anim = anim;
  return d;
}

void FishingSlots_Show(std::initializer_list<int32_t> slots, bool on) {
  for (int32_t s : slots) MgBoard_Show(s, on);
}

// Moves just the source offset. Sheet, width and height stay as the slot was loaded, so the new
// cell should lie on the same sheet and have the same size.
void FishingSlots_SetLook(int32_t slot, int32_t cell) {
  if (cell < 0 || cell >= C_COUNT) return;
  const CELLRECT& r = kCellRects[static_cast<size_t>(cell)];
  MgBoard_SetSrcOffset(slot, r.x, r.y);
}

// Loads everything first and settles visibility at the end. Load results are not checked, so one
// failed sprite does not stop the rest.
void FishingSlots_LoadAll() {
  // The backgrounds and the flash cover the whole board.
  const struct {
    int32_t slot;
    const char* image;
  } wholeBoard[] = {{0, "mg03_m1_bg"},  {27, "mg03_sl_bg"},  {36, "mg03_sp_bg"},
                    {58, "mg03_cl_bg"}, {168, "mg03_re_bg"}, {kSlotFlash, "mg03_white"}};
  for (const auto& w : wholeBoard) {
    const MGSPRITEDEF d{MGSPRITE_POS | MGSPRITE_CELL, w.image, 0, 0.0f, 0.0f, 0, 0, kBoardWidth, kBoardHeight, nullptr};
    MgBoard_LoadSprite(kOwner, d, w.slot);
  }
  // The turtle starts at x -142, the same number as its blank's first size, and its picture comes
  // from the animation.
  if (MgBoard_CreateBlank(kOwner, 3, 142, 78)) {
    MgBoard_SetPos(3, -142.0f, 253.0f);
    MgBoard_LoadAnimation(3, "mg03_turtle.anm");
  }
  for (const SLOTPLACE& p : kTable) MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(p.cell, p.x, p.y, p.anim), p.slot);
  // Slots 28 to 32. The five cells from C_CHOICE_FRONT0 on must stay consecutive in the art table.
  for (int32_t k = 0; k < 5; ++k)
    MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(C_CHOICE_FRONT0 + k, 0, 0), kSlotChoice0 + k);
  // The place names lie below their places.
  for (int32_t i = 0; i < 7; ++i) {
    // Both label cells get the same spot, 10 right of and 96 below the place. Place 1 at (9, 257)
    // puts them at (19, 353).
    const SLOTPLACE& p = Find(kSlotPlace1 + i);
    MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(C_NAME1 + i, p.x + 10, p.y + 96), kSlotPlaceName1 + i);
    MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(C_NAME_HI1 + i, p.x + 10, p.y + 96), kSlotPlaceHi1 + i);
  }
  // A grid of 4 columns and 25 rows in slots 59 to 158, where k / 4 is meant as integer division.
  // k = 5 is column 1, row 1, so it lands at (104, 166).
  for (int32_t k = 0; k < 100; ++k)
    MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(C_CELL, static_cast<float>((k % 4) * 80 + 24),
                                                    static_cast<float>((k / 4) * 82 + 84)),
                       kSlotCell0 + k);
  // Runs up to slot 173, passing over 169 to 172 as well, which are filled later with the fish and
  // its labels.
  for (int32_t s = 0; s <= kSlotFlash; ++s) MgBoard_Show(s, false);
  // Must come after the hiding loop, which would otherwise hide these slots again.
  for (int32_t s : kShownAtStart) MgBoard_Show(s, true);
  // The turtle swims and the clouds drift from where they stand.
  MgBoard_SetAlpha(kSlotFlash, 0);
}

// Index 0 and 1 stand for slots 1 and 2. The position is set before the animation restarts.
void FishingSlots_RestartClouds() {
  for (int32_t i = 0; i < 2; ++i) {
    MgBoard_SetPos(1 + i, kCloudX[i], kCloudY[i]);
    MgBoard_RestartAnimation(1 + i);
  }
}

// These two positions repeat those of slots 16 and 15 in kTable and must change with them.
void FishingSlots_PlaceFloat() { MgBoard_SetPos(kSlotFloat, 162.0f, 435.0f); }
void FishingSlots_PlaceLine() { MgBoard_SetPos(kSlotLine, 162.0f, 525.0f); }

// Both slots are freed before the number is checked, so a fish without pictures leaves them empty
// instead of showing the previous one.
void FishingSlots_LoadFish(int32_t fishno, int32_t pictureSlot, int32_t nameSlot) {
  MgBoard_FreeSlot(kOwner, pictureSlot);
  MgBoard_FreeSlot(kOwner, nameSlot);
  if (fishno < 1 || fishno > kFishPainted) return;
  // The descriptor points into this local buffer, so it has to live until both loads are done.
  // Fish 7 gives "mg03_fish07", 11 characters plus the NUL.
  char image[16];
  std::snprintf(image, sizeof image, "mg03_fish%02d", static_cast<int>(fishno));
  MGSPRITEDEF d{};
  d.flags = MGSPRITE_POS | MGSPRITE_CELL;
  d.image = image;
  d.x = kFishX;
  d.y = kFishY;
  d.width = kFishPicW;
  d.height = kFishPicH;
  MgBoard_LoadSprite(kOwner, d, pictureSlot);
  // Picture and name share one image, the name directly below the picture. The second load reuses
  // the descriptor and changes just the height, source row and board row.
  d.y = kFishNameY;
  d.srcY = kFishPicH;
  d.height = kFishNameH;
  MgBoard_LoadSprite(kOwner, d, nameSlot);
}

bool FishingSlots_LoadScoreLabel(int32_t score, int32_t slot) {
  // Valid scores map to consecutive cells: 10 gives C_SCORE10 and 70 gives C_SCORE10 + 6.
  if (score < 10 || score > 100 || score % 10 != 0) return false;
  return MgBoard_LoadSprite(kOwner, FishingSlots_CellDef(C_SCORE10 + score / 10 - 1, kScoreX, kScoreY), slot) !=
         nullptr;
}

void FishingSlots_PlaceBonusLabel(int32_t slot) { MgBoard_SetPos(slot, kBonusX, kScoreY); }

MGSPRITEDEF FishingSlots_IconDef(int32_t fishno) {
  const int32_t cell = fishno >= 1 && fishno <= kFishPainted ? C_ICON1 + fishno - 1 : C_ICON_NONE;
  MGSPRITEDEF d = FishingSlots_CellDef(cell, 0, 0);
  // Clears the position flag, so the x and y of 0 do not count as a place.
  d.flags &= ~MGSPRITE_POS;
  return d;
}

MGSPRITEDEF FishingSlots_BadgeDef(int32_t count) {
  // One badge per ten, limited to 1 to 10 so the cell stays within the ten badges: 37 gives the
  // third, 250 the tenth, and a count below 10 the first.
  const int32_t tens = count >= 100 ? 10 : count / 10;
  return FishingSlots_CellDef(C_BADGE1 + (tens < 1 ? 1 : tens) - 1, 30, 46);
}

int32_t FishingSlots_RankCell(int32_t known) { return C_RANK0 + RankOf(known); }
