// The fishing game's screens: the board it loads, the menu with the request and the choice
// ring, the place select, the fish book and a fish's detail, their hit tests and highlights.
#include <cstdint>

#include "minigame/board.h"
#include "minigame/fishing_art.h"
#include "minigame/fishing_game.h"
#include "minigame/fishing_slots.h"
#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/ship_controls.h"
#include "sound/sound.h"
#include "storage/def_reader.h"

using namespace fishing_art;

namespace {

// Builds the menu, place select, fish book and fish detail from board slots, and turns pointer
// positions into area codes. HitTest chooses its areas by state, SetHover moves the highlight
// between them, and the Act methods respond to a code by changing the screen, the selection or
// state. The screens share hoveredArea, whose meaning depends on state and, in the book, on
// bookRow, so it is cleared when either changes its meaning. LoadBoard must come first, because
// the menu text uses its font. ShowBook fills the known table that the book's hit test reads.
constexpr uint32_t kOwner = kFishingOwner;
constexpr int32_t kCentrePan = 3;
// The 100 cells in rows of 4 make 25 rows, of which 6 are visible, so the last first row is 25 - 6
// = 19.
constexpr int32_t kBookRows = 19;  // the last first row of the book

// The order fixes the effect numbers: LoadBoard loads entry n - 1 as effect n.
constexpr const char* kEffects[11] = {"SE_301", "SE_302", "SE_303", "SE_304", "SE_305", "SE_306",
                                      "SE_307", "SE_308", "SE_309", "SE_310", "SE_REEL_r"};

void ShowRange(int32_t first, int32_t last, bool on) {
  // Both ends are included, so callers depend on the slots of a group being numbered without gaps.
  for (int32_t s = first; s <= last; ++s) MgBoard_Show(s, on);
}

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t HitMenu(int32_t x, int32_t y) {
  if (y <= 70) {
    if (In(x, 3, 66)) return 3;
    if (In(x, 289, 352)) return 8;
  }
  if (In(y, 154, 225)) {
    if (In(x, 52, 123)) return 4;
    if (In(x, 232, 303)) return 6;
  }
  if (In(y, 446, 624) && In(x, 6, 200)) return 9;
  return 0;
}

int32_t HitPlaces(int32_t x, int32_t y) {
  if (y <= 70 && In(x, 3, 66)) return 3;
  struct AREA {
    int32_t x, y, code;
  };
  // Some squares overlap, and the first match in this order wins: point (150, 230) lies in the
  // squares of 11 and 13 and gives 11. Codes 10 to 16 become places 1 to 7 in ActPlaces.
  static constexpr AREA kAreas[] = {{53, 123, 11},  {122, 217, 13}, {231, 263, 15}, {224, 380, 12},
                                    {9, 257, 10},   {118, 448, 14}, {81, 347, 16}};
  for (const AREA& a : kAreas)
    if (In(x, a.x, a.x + 118) && In(y, a.y, a.y + 118)) return a.code;
  return 0;
}

// The book cell of a visible hit area (18 to 41) at the book's row.
int32_t CellOfArea(int32_t area, int32_t row) { return (row + (area - 18) / 4) * 4 + (area - 18) % 4; }

}  // namespace

bool CMiniGameFishing::LoadBoard() {
  FishingSlots_LoadAll();
  fontDc = FONTDC{};
  fontDc.font = Font_Create(5, 24);
  fontDc.size = 24;
  fontDc.fontType = 5;
  for (int32_t id = 1; id <= 11; ++id) Sound_LoadEffectInto(kEffects[id - 1], id, kCentrePan, id == 11 ? 1000 : 0);
  return true;
}

int32_t CMiniGameFishing::HitTest(int32_t x, int32_t y) const {
  switch (state) {
    case 4: return HitMenu(x, y);
    case 10: return HitPlaces(x, y);
    case 6: {
      if (y <= 70 && In(x, 3, 66)) return 3;
      // The scroll buttons lie over parts of the first and last visible rows, so they are tested
      // before the cells. At an end of the book the button is hidden and its area falls through to
      // the cells below it.
      if (bookRow > 0 && In(x, 147, 213) && In(y, 79, 145)) return 5;
      if (bookRow < kBookRows && In(x, 147, 213) && In(y, 506, 572)) return 7;
      for (int32_t r = 0; r < 6; ++r) {
        // Cells are 82 apart vertically and 80 horizontally but only 66 of each is tested, so the
        // gaps between them give 0.
        if (!In(y, 84 + 82 * r, 149 + 82 * r)) continue;
        for (int32_t c = 0; c < 4; ++c) {
          if (!In(x, 27 + 80 * c, 92 + 80 * c)) continue;
          const int32_t cell = (bookRow + r) * 4 + c;
          // A fish not yet caught gives no area, so it can be neither highlighted nor opened. The
          // code counts from the visible row, not from the top of the book.
          return cell < 100 && known[cell] ? 18 + r * 4 + c : 0;
        }
      }
      return 0;
    }
    case 17: return ShipCrush_HitTestControls(x, y);
    // The states that the Act methods set, such as 3, 5, 7, 9 and 11, have no areas, so a point
    // gives 0 until state moves on to a screen with a hit test.
    default: return 0;
  }
}

// ---- highlights ----------------------------------------------------------------------------

void CMiniGameFishing::Highlight(int32_t area, bool on) {
  // Area 0 means no area, which lets SetHover pass the old and new codes without checking them.
  if (area == 0) return;
  if (area == 3) {
    FishingSlots_SetLook(kSlotBack, on ? C_BACK_HI : C_BACK);
    return;
  }
  switch (state) {
    case 4:
      if (area == 8) FishingSlots_SetLook(kSlotBookButton, on ? C_BOOK_HI : C_BOOK);
      if (area == 4) FishingSlots_SetLook(kSlotArrowL, on ? C_ARROW_L_HI : C_ARROW_L);
      if (area == 6) FishingSlots_SetLook(kSlotArrowR, on ? C_ARROW_R_HI : C_ARROW_R);
      if (area == 9) FishingSlots_SetLook(kSlotGo, on ? C_GO_HI : C_GO);
      break;
    case 10:
      if (In(area, 10, 16)) {
        // A place has two slots, and exactly one of the pair is shown: the plain name or its
        // highlighted form.
        MgBoard_Show(kSlotPlaceName1 + area - 10, !on);
        MgBoard_Show(kSlotPlaceHi1 + area - 10, on);
      }
      break;
    case 6:
      if (area == 5) FishingSlots_SetLook(kSlotBookUp, on ? C_UP_HI : C_UP);
      if (area == 7) FishingSlots_SetLook(kSlotBookDown, on ? C_DOWN_HI : C_DOWN);
      if (In(area, 18, 41)) {
        // The cell is worked out from the present bookRow, so a highlight must be taken off before
        // the row changes.
        const int32_t cell = CellOfArea(area, bookRow);
        if (cell < 100) FishingSlots_SetLook(kSlotCell0 + cell, on ? C_CELL_HI : C_CELL);
      }
      break;
    default: break;
  }
}

void CMiniGameFishing::SetHover(int32_t area) {
  // Without this check the hover sound would repeat on each pointer move inside the same area.
  if (area == hoveredArea) return;
  Highlight(hoveredArea, false);
  Highlight(area, true);
  if (area != 0) PlayEffect(1);
  hoveredArea = area;
}

// ---- the menu ------------------------------------------------------------------------------

void CMiniGameFishing::ShowMenu() {
  FishingSlots_Show({kSlotMenuBg, kSlotBack, kSlotBookButton, kSlotArrowL, kSlotArrowR}, true);
  ShowRange(kSlotChoice0, kSlotChoice0 + 4, true);
  MgBoard_Show(kSlotGo, true);
  // HideMenu leaves the looks as they were, so a button that was highlighted on leaving has to be
  // set back here.
  FishingSlots_SetLook(kSlotBack, C_BACK);
  FishingSlots_SetLook(kSlotBookButton, C_BOOK);
  FishingSlots_SetLook(kSlotArrowL, C_ARROW_L);
  FishingSlots_SetLook(kSlotArrowR, C_ARROW_R);
  ArrangeRing();
  MgBoard_FreeGlyph(-1);
  // Without messages no request text is made, and the random draw is not called with a range of 0.
  if (messages.count > 0) {
    messages.current = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(messages.count)));
    const char* text = messages.entries[messages.current].text;
    // The first limit keeps both bytes of a pair inside the text, the second keeps the index
    // within the board's glyphs.
    for (int32_t i = 0; 2 * i + 1 < kFishingMessageBytes && i < kBoardGlyphs; ++i) {
      const auto lo = static_cast<uint8_t>(text[2 * i]), hi = static_cast<uint8_t>(text[2 * i + 1]);
      // Two bytes make one character code with the first byte in the low half: 82 A0 gives 0xA082.
      // A pair of zero bytes ends the text.
      const uint16_t code = static_cast<uint16_t>(lo | (hi << 8));
      if (code == 0) break;
      MgBoard_CreateGlyph(i, code, 5, 22, 0xFFFFFF, 0, &fontDc);
      MgBoard_SetGlyphPos(i, 19 + 24 * (i % 7), 300 + 26 * (i / 7));
    }
  }
  FishingSlots_SetLook(kSlotGo, C_GO);
  hoveredArea = 0;
}

void CMiniGameFishing::HideMenu() {
  FishingSlots_Show({kSlotMenuBg, kSlotBack, kSlotBookButton, kSlotArrowL, kSlotArrowR, kSlotGo}, false);
  ShowRange(kSlotChoice0, kSlotChoice0 + 4, false);
  MgBoard_FreeGlyph(-1);
  // A code left from the menu would be read as an area of the next screen by SetHover.
  hoveredArea = 0;
}

void CMiniGameFishing::ArrangeRing() {
  const int32_t n = fifthChoice ? 5 : 4;
  // The double remainder brings even a negative choice into 0 to n - 1, which the slot numbers
  // below rely on.
  const int32_t k = ((choice % n) + n) % n;
  // Each choice keeps its own slot and picture, and turning the ring only changes position, scale
  // and the front or side look.
  auto put = [&](int32_t slot, int32_t pick, bool front, float x, float y) {
    FishingSlots_SetLook(slot, (front ? C_CHOICE_FRONT0 : C_CHOICE_SIDE0) + pick);
    MgBoard_SetScale(slot, front ? 100.0f : 75.0f);
    MgBoard_PlacePivotAt(slot, x, y);
  };
  if (n == 5) {
    // With choice 1 in front, 2 stands right, 0 left, 3 far right and 4 far left.
    put(kSlotChoice0 + k, k, true, 180, 193);
    put(kSlotChoice0 + (k + 1) % 5, (k + 1) % 5, false, 286, 219);
    put(kSlotChoice0 + (k + 4) % 5, (k + 4) % 5, false, 74, 219);
    put(kSlotChoice0 + (k + 2) % 5, (k + 2) % 5, false, 392, 245);
    put(kSlotChoice0 + (k + 3) % 5, (k + 3) % 5, false, -32, 245);
    return;
  }
  put(kSlotChoice0 + k, k, true, 180, 193);
  put(kSlotChoice0 + (k + 1) % 4, (k + 1) % 4, false, 286, 219);
  put(kSlotChoice0 + (k + 3) % 4, (k + 3) % 4, false, 74, 219);
  const int32_t opposite = (k + 2) % 4;
  put(kSlotChoice0 + opposite, opposite, false, 392, 245);
  // The opposite choice stands on both outer places: slot 32 shows a copy on the left.
  MgBoard_CloneSlot(kOwner, kSlotChoice0 + opposite, kSlotChoice0 + 4);
  // The copy must be made before this call, which then moves it from the right outer place to the
  // left one.
  put(kSlotChoice0 + 4, opposite, false, -32, 245);
}

void CMiniGameFishing::TurnRing(int32_t delta) {
  const int32_t n = fifthChoice ? 5 : 4;
  // A step back from 0 gives -1, and adding n before the second remainder turns it into the last
  // choice: 3 of 4, or 4 of 5.
  choice = ((choice + delta) % n + n) % n;
  ArrangeRing();
  PlayEffect(4);
}

void CMiniGameFishing::ActMenu(int32_t area) {
  switch (area) {
    case 3:
      PlayEffect(3);
      // Only the look and the sound change here; the menu stays up and state is left alone.
      FishingSlots_SetLook(kSlotBack, C_BACK_PRESSED);
      break;
    case 4: TurnRing(1); break;
    case 6: TurnRing(-1); break;
    case 8:
      HideMenu();
      PlayEffect(2);
      state = 5;
      break;
    case 9:
      HideMenu();
      PlayEffect(5);
      state = 9;
      break;
    default: break;
  }
}

// ---- the place select ----------------------------------------------------------------------

void CMiniGameFishing::ShowPlaces() {
  ShowRange(kSlotPlaceBg, kSlotPlaceName1 + 6, true);
  // The plain names have just been shown, so the highlighted forms must be hidden or a place would
  // show both.
  ShowRange(kSlotPlaceHi1, kSlotPlaceHi1 + 6, false);
  FishingSlots_SetLook(kSlotBack, C_BACK);
  MgBoard_Show(kSlotBack, true);
}

void CMiniGameFishing::HidePlaces() { ShowRange(kSlotPlaceBg, kSlotPlaceHi1 + 6, false); }

void CMiniGameFishing::ActPlaces(int32_t area) {
  if (area == 3) {
    HidePlaces();
    PlayEffect(3);
    hoveredArea = 0;
    state = 3;
  } else if (In(area, 10, 16)) {
    // Area 10 is place 1 and area 16 is place 7, the range that Fishing_ReadStage accepts.
    stage = area - 10 + 1;
    PlayEffect(6);
    state = 11;
  }
}

// ---- the fish book ---------------------------------------------------------------------------

void CMiniGameFishing::ShowBook() {
  ShowRange(kSlotBookBg, kSlotBack, true);
  // The range above also shows the up button, which has no use while the book opens at row 0.
  MgBoard_Show(kSlotBookUp, false);
  FishingSlots_SetLook(kSlotBack, C_BACK);
  FishingSlots_SetLook(kSlotBookUp, C_UP);
  FishingSlots_SetLook(kSlotBookDown, C_DOWN);
  const MGCOUNTERRECORD* record = MgRecord_FindCounters(kFishingOwner);
  int32_t knownCount = 0;
  for (int32_t k = 0; k < 100; ++k) {
    const int32_t slot = kSlotCell0 + k;
    known[k] = 0;
    // Icons and badges from an earlier opening are removed first, or each opening would add
    // another set.
    MgBoard_DeleteChildren(slot);
    FishingSlots_SetLook(slot, C_CELL);
    // ScrollBook shifts the cells themselves, so they are put back to the positions that belong to
    // row 0. Cell 13 goes to column 1, row 3, at (104, 330).
    MgBoard_SetPos(slot, static_cast<float>((k % 4) * 80 + 24), static_cast<float>((k / 4) * 82 + 84));
    // Cell k holds fish k + 1, and the counters are indexed by fish number. Without a record all
    // fish count as not caught.
    const int32_t count = record ? record->counters[k + 1] : 0;
    if (count > 0) {
      MgBoard_CreateChild(kOwner, FishingSlots_IconDef(k + 1), slot, MGCHILD_ON_PARENT_ORIGIN);
      // The badge appears from the eleventh catch on.
      if (count > 10) MgBoard_CreateChild(kOwner, FishingSlots_BadgeDef(count), slot, MGCHILD_RELATIVE);
      known[k] = 1;
      ++knownCount;
    } else {
      MgBoard_CreateChild(kOwner, FishingSlots_IconDef(0), slot, MGCHILD_ON_PARENT_ORIGIN);
    }
  }
  const int32_t rank = RankOf(knownCount);
  FishingSlots_SetLook(kSlotRank, FishingSlots_RankCell(knownCount));
  MgBoard_SetPos(kSlotProgress, static_cast<float>(ProgressX(rank)), 612.0f);
  bookRow = 0;
  hoveredArea = 0;
  static const char* const kBookLines[] = {"BEL_S20031", "BEL_S20032"};
  Speak(kBookLines, 2);
}

void CMiniGameFishing::HideBook() { ShowRange(kSlotBookBg, kSlotBack, false); }

void CMiniGameFishing::ScrollBook(int32_t down) {
  // A highlighted cell would move away under the pointer.
  Highlight(hoveredArea, false);
  hoveredArea = 0;
  if (!down) {
    // The button hidden at an end is brought back before the row leaves that end, and the other
    // one is hidden only after the move has reached its own end.
    if (bookRow == kBookRows) MgBoard_Show(kSlotBookDown, true);
    if (bookRow > 0) {
      --bookRow;
      // All 100 cells move, not just the visible ones, together with their icons and badges. The
      // distance of 82 must match the row spacing in ShowBook and HitTest.
      for (int32_t k = 0; k < 100; ++k) MgBoard_MoveTreeBy(kSlotCell0 + k, 0.0f, 82.0f);
    }
    if (bookRow == 0) MgBoard_Show(kSlotBookUp, false);
  } else {
    if (bookRow == 0) MgBoard_Show(kSlotBookUp, true);
    if (bookRow < kBookRows) {
      ++bookRow;
      for (int32_t k = 0; k < 100; ++k) MgBoard_MoveTreeBy(kSlotCell0 + k, 0.0f, -82.0f);
    }
    if (bookRow == kBookRows) MgBoard_Show(kSlotBookDown, false);
  }
  PlayEffect(4);
}

void CMiniGameFishing::ActBook(int32_t area) {
  if (area == 3) {
    HideBook();
    PlayEffect(3);
    hoveredArea = 0;
    state = 3;
  } else if (area == 5 || area == 7) {
    ScrollBook(area == 7 ? 1 : 0);
  } else if (In(area, 18, 41)) {
    // Fish numbers start at 1: area 23 at row 2 is cell 13 and opens fish 14.
    detailFish = (area - 18) + bookRow * 4 + 1;
    PlayEffect(2);
    state = 7;
  }
}

void CMiniGameFishing::ShowDetail() {
  MgBoard_Show(kSlotDetailBg, true);
  FishingSlots_LoadFish(detailFish, kSlotFishPicture, kSlotFishName);
  // The move is relative, so it has to follow the load once; repeating it without a new load would
  // shift the picture further.
  MgBoard_MoveBy(kSlotFishPicture, 0.0f, -48.0f);
  MgBoard_MoveBy(kSlotFishName, 0.0f, -55.0f);
  // The old label goes first, so a fish whose score cannot be read shows none instead of the
  // previous fish's score.
  MgBoard_FreeSlot(kOwner, kSlotScoreLabel);
  char section[kDefSectionNameSize] = {};
  FISHINGFISH fish{};
  // The section is searched by fish number, then read, then its score label is loaded. The first
  // step that fails ends the chain, and the label is not moved.
  if (MgData_FindSection(kFishingDataFile, MgData_Keyword("fishno"), detailFish, section, sizeof section) &&
      Fishing_ReadFish(section, &fish) && FishingSlots_LoadScoreLabel(fish.score, kSlotScoreLabel))
    MgBoard_MoveBy(kSlotScoreLabel, 0.0f, -108.0f);
}

void CMiniGameFishing::CloseDetail() {
  MgBoard_Show(kSlotDetailBg, false);
  for (int32_t s : {kSlotFishPicture, kSlotFishName, kSlotScoreLabel}) MgBoard_FreeSlot(kOwner, s);
  // The book was never hidden, so returning to state 6 without ShowBook keeps its scroll position.
  state = 6;
}
