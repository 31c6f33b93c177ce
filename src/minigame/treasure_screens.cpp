// The treasure-hunt game's screens on the board: the selection and expedition screens, the
// result and the treasure book, built from the sprite cells of treasure_layout.h.
#include <initializer_list>

#include "minigame/board.h"
#include "minigame/mg_record.h"
#include "minigame/treasure_game.h"
#include "minigame/treasure_layout.h"

namespace {

namespace tl = treasure_layout;

// Board slots.
enum : int32_t {
  // Show() walks runs of these numbers, so their order matters: 1-4 are the choice pictures, 5-12
  // the selection screen's buttons, 38-60 the book, 62-65 its detail panel and 78-83 the result. A
  // new slot placed inside a run is shown and hidden with it.
  SLOT_BG = 0,
  SLOT_WEATHER = 1,
  SLOT_OPERATION = 2,
  SLOT_ITEM = 3,
  SLOT_PLACE = 4,
  SLOT_OPERATION_DOWN = 5,
  SLOT_OPERATION_UP = 6,
  SLOT_ITEM_DOWN = 7,
  SLOT_ITEM_UP = 8,
  SLOT_PLACE_DOWN = 9,
  SLOT_PLACE_UP = 10,
  SLOT_BOOK_BUTTON = 11,
  SLOT_GO = 12,
  SLOT_RETURN = 13,
  SLOT_CHANCE = 15,     // 15-17: three digits, 18 the per cent sign
  SLOT_PROGRESS = 20,   // 20-22: three digits, 23 the per cent sign
  SLOT_FINISHED = 24,
  SLOT_WALKER = 25,
  SLOT_BOOK_BG = 38,
  SLOT_TILE = 39,       // 39-53
  SLOT_PAGE_PREVIOUS = 54,
  SLOT_PAGE_NEXT = 55,
  SLOT_BACK = 56,
  SLOT_SHARE = 57,      // 57-59: three digits, 60 the per cent sign
  SLOT_DETAIL = 62,
  SLOT_DETAIL_PICTURE = 63,
  SLOT_DETAIL_NAME = 64,
  SLOT_DETAIL_SCORE = 65,
  SLOT_RESULT_BG = 78,
  SLOT_RESULT_PICTURE = 79,
  SLOT_RESULT_NAME = 80,
  SLOT_RESULT_SCORE = 81,
  SLOT_NEXT = 82,
  SLOT_NOTHING = 83,
};

constexpr uint32_t kOwner = static_cast<uint32_t>(kTreasureOwner);
constexpr float kHoverScale = 110.0f;

// Entry 0 is null so that a cell's sheet number, counted from 1, indexes the table directly.
constexpr const char* kSheets[5] = {nullptr, "mg04_file1", "mg04_file2", "mg04_file3", "mg04_file4"};

const char* SheetName(int sheet) { return sheet >= 1 && sheet <= 4 ? kSheets[sheet] : nullptr; }

MGSPRITEDEF Def(const tl::CELL& c, int32_t x, int32_t y) {
  return {MGSPRITE_POS | MGSPRITE_CELL, SheetName(c.sheet), 0, static_cast<float>(x), static_cast<float>(y),
          c.srcX, c.srcY, c.width, c.height, nullptr};
}

// Hidden straight after loading, so a sprite appears only once one of the screen methods shows it.
void Load(const tl::CELL& c, int32_t slot, int32_t x, int32_t y) {
  MgBoard_LoadSprite(kOwner, Def(c, x, y), slot);
  MgBoard_Show(slot, false);
}

// Passes just the source corner. The width and height were given at load time, so pictures that
// take turns in one slot need cells of the same size.
void SetCell(int32_t slot, const tl::CELL& c) {
  MgBoard_SetSrcOffset(slot, c.srcX, c.srcY);
}

// Both ends are included.
void Show(int32_t first, int32_t last, bool on) {
  for (int32_t s = first; s <= last; ++s) MgBoard_Show(s, on);
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// A picture whose number may come from a stored record: shown only for a number it has.
void ShowNumbered(int32_t slot, int32_t n, int32_t low, int32_t high, tl::CELL (*cell)(int)) {
  // The check comes before cell() is called, so the cell functions get no number outside low to
  // high.
  if (!InRange(n, low, high)) {
    MgBoard_Show(slot, false);
    return;
  }
  SetCell(slot, cell(n));
  MgBoard_Show(slot, true);
}

// Up to three digits from slot first (right-aligned in its three places), the per cent sign
// after them. Values past 999 show 999.
void ShowDigits(int32_t first, int32_t value) {
  if (value < 0) value = 0;
  if (value > 999) value = 999;
  // Worked through for 47: the digits are 0, 4 and 7 and shown is 2, so the first place stays
  // hidden and the other two show 4 and 7. For 0, shown is 1 and a single 0 appears in the last
  // place.
  const int32_t digits[3] = {value / 100, value / 10 % 10, value % 10};
  const int32_t shown = value >= 100 ? 3 : value >= 10 ? 2 : 1;
  for (int32_t i = 0; i < 3; ++i) {
    const bool on = i >= 3 - shown;
    if (on) SetCell(first + i, tl::Digit(digits[i]));
    MgBoard_Show(first + i, on);
  }
  // The sign has a fixed place after the last digit, which works because the digits are aligned to
  // the right.
  MgBoard_Show(first + 3, true);
}

// Takes four slots in a row, 24 pixels apart: from x 132 the digits lie at 132, 156 and 180 and
// the sign at 204. The digit 0 is a placeholder until ShowDigits picks the real cells.
void LoadDigits(int32_t first, int32_t x, int32_t y) {
  for (int32_t i = 0; i < 3; ++i) Load(tl::Digit(0), first + i, x + 24 * i, y);
  Load(tl::Percent(), first + 3, x + 72, y);
}

// The score picture of a score (0, 10000, 15000, 20000, 25000, 30000); any other value keeps
// the picture shown last.
void ShowScorePicture(int32_t slot, int32_t score) {
  // The position in this table is the picture's index, so 15000 gives ScorePicture(2). The order
  // must match that of the pictures.
  static constexpr int32_t kScores[6] = {0, 10000, 15000, 20000, 25000, 30000};
  for (int32_t i = 0; i < 6; ++i)
    if (kScores[i] == score) SetCell(slot, tl::ScorePicture(i));
  MgBoard_Show(slot, true);
}

// Three columns and five rows, filled row by row: tile 4 takes column 4 % 3 = 1 and row 4 / 3 = 1,
// so it lies at 134, 180.
constexpr int32_t kTileX[3] = {24, 134, 244};
constexpr int32_t kTileY[5] = {90, 180, 270, 360, 450};

// The slot that shows a hit code's button, or -1.
int32_t ButtonSlot(int32_t code, int32_t state) {
  switch (code) {
    case TREASUREHIT_BACK: return SLOT_BACK;
    case TREASUREHIT_OPERATION_DOWN: return SLOT_OPERATION_DOWN;
    case TREASUREHIT_OPERATION_UP: return SLOT_OPERATION_UP;
    case TREASUREHIT_ITEM_DOWN: return SLOT_ITEM_DOWN;
    case TREASUREHIT_ITEM_UP: return SLOT_ITEM_UP;
    case TREASUREHIT_PLACE_DOWN: return SLOT_PLACE_DOWN;
    case TREASUREHIT_PLACE_UP: return SLOT_PLACE_UP;
    case TREASUREHIT_BOOK: return SLOT_BOOK_BUTTON;
    // One hit code serves two buttons that lie on the same spot, 83, 547. State 6 means the go
    // button; in other states it is the return button.
    case TREASUREHIT_GO: return state == 6 ? SLOT_GO : SLOT_RETURN;
    case TREASUREHIT_PAGE_PREVIOUS: return SLOT_PAGE_PREVIOUS;
    case TREASUREHIT_PAGE_NEXT: return SLOT_PAGE_NEXT;
    case TREASUREHIT_NEXT: return SLOT_NEXT;
    default: break;
  }
  // Tile codes run on from TREASUREHIT_TILE in the same order as the slots, so the distance from
  // the first code is the tile's index.
  if (code >= TREASUREHIT_TILE && code < TREASUREHIT_TILE + kTreasureBookTiles) return SLOT_TILE + code - TREASUREHIT_TILE;
  return -1;
}

// The slots Highlight() puts back to normal size. A button it may enlarge has to be listed here,
// or it would stay enlarged after the pointer moves on.
constexpr int32_t kHighlightable[] = {SLOT_OPERATION_DOWN, SLOT_OPERATION_UP, SLOT_ITEM_DOWN, SLOT_ITEM_UP,
                                      SLOT_PLACE_DOWN,     SLOT_PLACE_UP,     SLOT_BOOK_BUTTON, SLOT_GO,
                                      SLOT_RETURN,         SLOT_PAGE_PREVIOUS, SLOT_PAGE_NEXT, SLOT_BACK,
                                      SLOT_NEXT};

}  // namespace

void CMiniGameTreasure::LoadScreens() {
  // A missing picture only leaves itself out.
  MgBoard_LoadImage(kOwner, "mg04_bg", SLOT_BG);
  MgBoard_LoadImage(kOwner, "mg04_st_bg", SLOT_BOOK_BG);
  MgBoard_LoadImage(kOwner, "mg04_rs_bg", SLOT_RESULT_BG);
  // A whole image is placed like a scene object; the board's backgrounds lie at its corner.
  for (int32_t slot : {SLOT_BG, SLOT_BOOK_BG, SLOT_RESULT_BG}) MgBoard_SetPos(slot, 0.0f, 0.0f);
  // These two were not loaded through Load(), which hides what it loads, so they are hidden by
  // hand. SLOT_BG stays as it is.
  MgBoard_Show(SLOT_BOOK_BG, false);
  MgBoard_Show(SLOT_RESULT_BG, false);

  // Selection and expedition screens.
  Load(tl::Weather(1), SLOT_WEATHER, 16, 10);
  // The number 1 in these calls is a starting picture; UpdateChoicePictures() swaps in the chosen
  // one before the screen is shown.
  Load(tl::Operation(1), SLOT_OPERATION, 200, 141);
  Load(tl::Item(1), SLOT_ITEM, 200, 241);
  Load(tl::Place(1), SLOT_PLACE, 53, 400);
  Load(tl::SmallArrow(false), SLOT_OPERATION_DOWN, 177, 146);
  Load(tl::SmallArrow(true), SLOT_OPERATION_UP, 324, 146);
  Load(tl::SmallArrow(false), SLOT_ITEM_DOWN, 177, 246);
  Load(tl::SmallArrow(true), SLOT_ITEM_UP, 324, 246);
  Load(tl::BigArrow(false), SLOT_PLACE_DOWN, 15, 413);
  Load(tl::BigArrow(true), SLOT_PLACE_UP, 321, 413);
  Load(tl::BookButton(), SLOT_BOOK_BUTTON, 239, 3);
  Load(tl::GoButton(), SLOT_GO, 83, 547);
  Load(tl::ReturnButton(), SLOT_RETURN, 83, 547);
  LoadDigits(SLOT_CHANCE, 132, 320);
  LoadDigits(SLOT_PROGRESS, 132, 500);
  Load(tl::Finished(), SLOT_FINISHED, 120, 500);
  Load(tl::Walker(), SLOT_WALKER, 20, 362);

  // Book.
  for (int32_t i = 0; i < kTreasureBookTiles; ++i)
    Load(tl::TreasurePicture(i + 1), SLOT_TILE + i, kTileX[i % 3], kTileY[i / 3]);
  Load(tl::PageArrow(false), SLOT_PAGE_PREVIOUS, 190, 562);
  Load(tl::PageArrow(true), SLOT_PAGE_NEXT, 313, 562);
  Load(tl::BackButton(), SLOT_BACK, 9, 8);
  LoadDigits(SLOT_SHARE, 220, 30);
  Load(tl::DetailPanel(), SLOT_DETAIL, 30, 200);
  Load(tl::TreasurePicture(1), SLOT_DETAIL_PICTURE, 130, 220);
  Load(tl::TreasureName(1), SLOT_DETAIL_NAME, 80, 300);
  Load(tl::ScorePicture(0), SLOT_DETAIL_SCORE, 80, 345);

  // Result.
  Load(tl::TreasurePicture(1), SLOT_RESULT_PICTURE, 130, 200);
  Load(tl::TreasureName(1), SLOT_RESULT_NAME, 80, 300);
  Load(tl::ScorePicture(0), SLOT_RESULT_SCORE, 80, 350);
  Load(tl::NextButton(), SLOT_NEXT, 114, 517);
  Load(tl::NothingFound(), SLOT_NOTHING, 80, 250);
}

void CMiniGameTreasure::UpdateChoicePictures() {
  ShowNumbered(SLOT_WEATHER, choice.weather, 1, 5, tl::Weather);
  ShowNumbered(SLOT_OPERATION, choice.operation, 1, 4, tl::Operation);
  ShowNumbered(SLOT_ITEM, choice.item, 1, 8, tl::Item);
  ShowNumbered(SLOT_PLACE, choice.place, 1, 6, tl::Place);
}

void CMiniGameTreasure::ShowChance() { ShowDigits(SLOT_CHANCE, chance); }

void CMiniGameTreasure::ShowSelectionScreen(bool on) {
  if (on) {
    UpdateChoicePictures();
    ShowChance();
  } else {
    Show(SLOT_WEATHER, SLOT_PLACE, false);
    Show(SLOT_CHANCE, SLOT_CHANCE + 3, false);
  }
  // Covers slots 5-12: the six arrows, the book button and the go button. The run ends before
  // SLOT_RETURN, which belongs to the expedition screen.
  Show(SLOT_OPERATION_DOWN, SLOT_GO, on);
  Highlight(0);
}

// Switching on leaves the chance and progress digits alone; they come from ShowChance() and
// ShowProgress(). Switching off hides both.
void CMiniGameTreasure::ShowExpeditionScreen(bool on) {
  if (on) {
    UpdateChoicePictures();
  } else {
    Show(SLOT_WEATHER, SLOT_PLACE, false);
    Show(SLOT_CHANCE, SLOT_CHANCE + 3, false);
  }
  MgBoard_Show(SLOT_RETURN, on);
  MgBoard_Show(SLOT_WALKER, on);
  if (!on) {
    Show(SLOT_PROGRESS, SLOT_PROGRESS + 3, false);
    MgBoard_Show(SLOT_FINISHED, false);
  }
  Highlight(0);
}

// At 100 the digits and the return button give way to the finished picture.
// ShowExpeditionScreen(true) shows the return button whatever the progress, so it has to run
// before this method, not after.
void CMiniGameTreasure::ShowProgress(int32_t percent) {
  const bool done = percent >= 100;
  if (done) {
    Show(SLOT_PROGRESS, SLOT_PROGRESS + 3, false);
    MgBoard_Show(SLOT_RETURN, false);
  } else {
    ShowDigits(SLOT_PROGRESS, percent);
  }
  MgBoard_Show(SLOT_FINISHED, done);
  // The partner walks across the screen as the expedition goes on, bobbing as she goes.
  const float bob = (progress / 15) % 2 == 0 ? 0.0f : -3.0f;
  // From x 20 at 0 per cent through 164 at 50 to 308 at 100. The height switches between 362 and
  // 359 after every 15 counts of progress.
  MgBoard_SetPos(SLOT_WALKER, 20.0f + 2.88f * static_cast<float>(percent), 362.0f + bob);
}

void CMiniGameTreasure::ShowFind(const TREASUREDROP& drop) {
  // An earlier ShowEmptyResult() may have left this picture on.
  MgBoard_Show(SLOT_NOTHING, false);
  MgBoard_Show(SLOT_RESULT_BG, true);
  ShowNumbered(SLOT_RESULT_PICTURE, drop.treasure, 1, kTreasureBookEntries, tl::TreasurePicture);
  ShowNumbered(SLOT_RESULT_NAME, drop.treasure, 1, kTreasureBookEntries, tl::TreasureName);
  const TREASUREDEF* def = Treasure_FindDef(data, drop.treasure);
  // Without a record the score picture for 0 is set, so the previous treasure's score does not
  // linger.
  ShowScorePicture(SLOT_RESULT_SCORE, def ? def->score : 0);
  MgBoard_Show(SLOT_NEXT, true);
  Highlight(0);
}

void CMiniGameTreasure::ShowEmptyResult() {
  MgBoard_Show(SLOT_RESULT_BG, true);
  // Clears what an earlier ShowFind() put up: picture, name and score.
  Show(SLOT_RESULT_PICTURE, SLOT_RESULT_SCORE, false);
  MgBoard_Show(SLOT_NOTHING, true);
  MgBoard_Show(SLOT_NEXT, true);
  Highlight(0);
}

void CMiniGameTreasure::HideResult() {
  Show(SLOT_RESULT_BG, SLOT_NOTHING, false);
  Highlight(0);
}

void CMiniGameTreasure::ShowBookPage() {
  // May be null when there is no record; the page then shows no treasures and a share of 0.
  const MGCOUNTERRECORD* counters = MgRecord_FindCounters(kTreasureOwner);
  for (int32_t i = 0; i < kTreasureBookTiles; ++i) {
    // Page 0 holds treasures 1-15 and page 1 holds 16-30: tile 4 of page 1 is 15 + 4 + 1 = 20. The
    // counters are indexed by treasure number, so entry 0 is not read here.
    const int32_t treasure = bookPage * kTreasureBookTiles + i + 1;
    tileFound[i] = counters && counters->counters[treasure] > 0 ? 1 : 0;
    if (tileFound[i]) SetCell(SLOT_TILE + i, tl::TreasurePicture(treasure));
    MgBoard_Show(SLOT_TILE + i, tileFound[i] != 0);
  }
  MgBoard_Show(SLOT_BOOK_BG, true);
  MgBoard_Show(SLOT_BACK, true);
  MgBoard_Show(SLOT_PAGE_PREVIOUS, bookPage == 1);
  MgBoard_Show(SLOT_PAGE_NEXT, bookPage == 0);
  ShowDigits(SLOT_SHARE, counters ? Treasure_BookShare(counters->counters) : 0);
  Highlight(0);
}

void CMiniGameTreasure::HideBook() {
  // The run ends at the share's per cent sign, slot 60. The detail panel starts at 62 and is
  // hidden separately.
  Show(SLOT_BOOK_BG, SLOT_SHARE + 3, false);
  ShowDetail(false);
  Highlight(0);
}

void CMiniGameTreasure::ShowDetail(bool on) {
  if (on) {
    ShowNumbered(SLOT_DETAIL_PICTURE, selected, 1, kTreasureBookEntries, tl::TreasurePicture);
    ShowNumbered(SLOT_DETAIL_NAME, selected, 1, kTreasureBookEntries, tl::TreasureName);
    const TREASUREDEF* def = Treasure_FindDef(data, selected);
    ShowScorePicture(SLOT_DETAIL_SCORE, def ? def->score : 0);
    MgBoard_Show(SLOT_DETAIL, true);
  } else {
    Show(SLOT_DETAIL, SLOT_DETAIL_SCORE, false);
  }
}

// Resets all the buttons first, so at most one is enlarged and calls may be repeated freely. The
// screen methods pass 0 to drop a leftover enlargement. The result depends on state, so a change
// of state has to come before the call.
void CMiniGameTreasure::Highlight(int32_t code) {
  for (int32_t slot : kHighlightable) MgBoard_SetScale(slot, 100.0f);
  const int32_t slot = ButtonSlot(code, state);
  // Tiles are left out because kHighlightable does not reset them; a code without a button gives
  // -1 and enlarges nothing.
  if (slot >= 0 && (slot < SLOT_TILE || slot >= SLOT_TILE + kTreasureBookTiles)) MgBoard_SetScale(slot, kHoverScale);
}
