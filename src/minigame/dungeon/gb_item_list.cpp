/*
 * Shows a scrolling window of twelve cells over an array of entries copied from the inventory, and
 * turns pointer input into action codes. Opening the list or switching tabs refills the array,
 * resets the scroll and lays the cells out again; the wheel only shifts the window. Hit tests give
 * places on the screen small codes, which the hover effects and the click handling compare with
 * the last one. A released cell either reports a pick or opens the command pop-up, whose result
 * goes back to the caller. Since the entries are copies, the list has to be refreshed after an
 * item changes.
 */
#include "minigame/dungeon/gb_item_list.h"

#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"

namespace {

constexpr int32_t kCells = 12;
constexpr int32_t kFirstCell = 282;
constexpr int32_t kHoverFrame = 281;
constexpr int32_t kPicture = 304;
constexpr int32_t kCloseButton = 311;
constexpr int32_t kFrame = 298, kHoverBar = 299, kFirstButton = 300;
constexpr int32_t kColumnX[2] = {14, 176};
constexpr int32_t kRowY[6] = {211, 259, 306, 354, 401, 448};
constexpr int32_t kButtonY[4] = {223, 254, 285, 316};
constexpr int32_t kSideShift = 145;
constexpr int32_t kWheelStep = 9;
constexpr int32_t kCancel = 99;
// The second header cell and the stored tab's title cell lie below the first ones.
constexpr int32_t kHeaderStep = 56, kTitleStep = 36;
// Pop-up button cells by command (1-6 and cancel), one below the other.
constexpr int32_t kButtonCellY = 22;
constexpr float kPictureX = 144.0f, kPictureY = 458.0f;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Offsets count from the sprite's definition, not from its present cell, so repeated calls do not
// add up and (0, 0) restores the normal look.
void SetCell(int32_t slot, int32_t dx, int32_t dy) {
  const MGSPRITEDEF& d = GB_SpriteDef(slot);
  MgBoard_SetSrcOffset(slot, d.srcX + dx, d.srcY + dy);
}

// A list cell's picture: "mg07_il<look>", the default one for a look without its own.
void LoadCell(int32_t slot, int32_t look, float x, float y) {
  char name[24];
  std::snprintf(name, sizeof name, "mg07_il%03d", look < 0 || look > 999 ? 0 : look);
  MGSPRITEDEF def = {MGSPRITE_POS, name, 0, x, y, 0, 0, 0, 0, nullptr};
  if (!MgBoard_LoadSprite(kGbOwner, def, slot)) {
    def.image = "mg07_il000";
    MgBoard_LoadSprite(kGbOwner, def, slot);
  }
}

// Result 4 gives cell 3, which SetKind reads 66 pixels below the first; cancel takes the last
// cell.
int32_t ButtonCell(int32_t result) { return result == kCancel ? 6 : result - 1; }

}  // namespace

// ---- the pop-up ----------------------------------------------------------------------------

void CMiniGameGBItemListMenu::SetKind(int32_t k, bool full) {
  // Rows are indexed by pop-up kind and list results from the top button down; 0 leaves a button
  // out. Kinds 1-4 serve carried items and offer store, kinds 5-8 serve the stored tab and offer
  // take-out instead.
  static constexpr int32_t kTable[][4] = {
      {0, 0, 0, 0},       {1, 4, 5, kCancel}, {2, 4, 5, kCancel}, {3, 4, 5, kCancel},
      {0, 4, 5, kCancel}, {0, 4, 6, kCancel}, {0, 4, 6, kCancel}, {0, 4, 6, kCancel},
      {0, 4, 6, kCancel},
  };
  static constexpr int32_t kWalkTable[][4] = {
      {1, 4, 0, kCancel}, {2, 4, 0, kCancel}, {3, 4, 0, kCancel}, {0, 4, 0, kCancel}};
  kind = k;
  // An unknown kind has no row: the buttons keep their former results and pictures and are only
  // put back in place.
  const int32_t* row = nullptr;
  if (k >= 1 && k <= 8) row = kTable[k];
  if (k >= 13 && k <= 16) row = kWalkTable[k - 13];
  for (int32_t b = 0; b < 4; ++b) {
    const int32_t slot = kFirstButton + b;
    if (row) {
      int32_t result = row[b];
      if (result == 6 && full) result = 0;
      results[b] = result;
      enabled[b] = result != 0;
      if (result == 0) {
        MgBoard_FreeSlot(kGbOwner, slot);
      } else {
        MGSPRITEDEF def = GB_SpriteDef(slot);
        def.srcY += kButtonCellY * ButtonCell(result);
        MgBoard_LoadSprite(kGbOwner, def, slot);
      }
    }
    // Absolute positions undo the shift of an earlier SetSide(1) and match the side = 0 set below.
    MgBoard_SetPos(slot, static_cast<float>(GB_SpriteDef(kFirstButton).x), static_cast<float>(kButtonY[b]));
  }
  MgBoard_SetPos(kFrame, 180.0f, 213.0f);
  side = 0;
}

// Shifts the sprites relative to where they stand, so SetKind has to run first. The test of side
// keeps a second call with 1 from shifting them twice. The hover bar is left out because
// OnMouseMove places it for the side in use.
void CMiniGameGBItemListMenu::SetSide(int32_t s) {
  if (s == 1 && side == 0) {
    for (int32_t slot : {kFrame, kFirstButton, kFirstButton + 1, kFirstButton + 2, kFirstButton + 3})
      MgBoard_MoveBy(slot, -static_cast<float>(kSideShift), 0.0f);
  }
  side = s == 1 ? 1 : 0;
}

void CMiniGameGBItemListMenu::Show() {
  MgBoard_Show(kFrame, true);
  for (int32_t b = 0; b < 4; ++b) MgBoard_Show(kFirstButton + b, true);
  MgBoard_Show(kHoverBar, false);
  hoverCode = 0;
  shown = 1;
}

void CMiniGameGBItemListMenu::Hide() {
  for (int32_t slot = kFrame; slot <= kFirstButton + 3; ++slot) MgBoard_Show(slot, false);
  shown = 0;
}

// The left span is the right one moved by kSideShift: 195 - 145 = 50. With side 0 the point (200,
// 260) falls in 254-275 and gives 25, if that button is enabled. Whether the pop-up is shown is
// for the caller to check.
int32_t CMiniGameGBItemListMenu::HitTest(int32_t x, int32_t y) const {
  if (side == 0 ? !In(x, 195, 314) : !In(x, 50, 169)) return 0;
  for (int32_t b = 0; b < 4; ++b)
    if (enabled[b] && In(y, kButtonY[b], kButtonY[b] + 21)) return 24 + b;
  return 0;
}

int32_t CMiniGameGBItemListMenu::OnMouseMove(int32_t x, int32_t y) {
  const int32_t code = HitTest(x, y);
  if (code != hoverCode) {
    if (hoverCode) MgBoard_Show(kHoverBar, false);
    if (code) {
      CMiniGameGhostBusters::PlayEffect("SE_716");
      MgBoard_SetPos(kHoverBar, side == 0 ? 195.0f : 50.0f, static_cast<float>(kButtonY[code - 24]));
      MgBoard_Show(kHoverBar, true);
    }
    hoverCode = code;
  }
  return code;
}

int32_t CMiniGameGBItemListMenu::OnClick(int32_t x, int32_t y) {
  const int32_t code = HitTest(x, y);
  if (!code) return 0;
  CMiniGameGhostBusters::PlayEffect("SE_717");
  return results[code - 24];
}

// ---- the list: rules -------------------------------------------------------------------------

void CMiniGameGBItemList::Build(int32_t stateMask, int32_t filter, int32_t excluded) {
  for (GBLISTENTRY& e : entries) e = {};
  count = 0;
  for (CMgItem* i = MgItem_First(); i && count < kGbItemListEntries; i = MgItem_Next(i)) {
    if (!(i->categories & MGITEM_CAT2)) continue;
    if (excluded != 0 && i->serial == excluded) continue;
    if ((i->value2 & stateMask) == 0) continue;
    // Stays 0 for an unknown kind or subtype, which then fails every filter, even 255.
    int32_t bit = 0;
    if (i->value1 == GBKIND_EQUIPMENT) {
      bit = 1;
    } else if (i->value1 == GBKIND_CONSUMABLE) {
      const int32_t subtype = i->Word(4);
      bit = subtype >= 1 && subtype <= 4 ? 1 << subtype : 0;
    } else if (i->value1 == GBKIND_OTHER) {
      bit = 32;
    }
    if ((filter & bit) == 0) continue;
    entries[count++] = {i->serial, MgItem_Attribute(MGITEM_CAT2, i), i->value1, i->value2, 0};
  }
  // Ten entries fill the five full rows, and each started pair beyond them adds one row: eleven or
  // twelve entries give 47, thirteen give 94.
  scrollMax = count > 10 ? (count - 9) / 2 * kGbListRow : 0;
}

// Rows follow the pixel part of the scroll, but the first is cut at the view's top, 211, and the
// last at its bottom, 446. At scroll 56 the pixel part is 9, so row 0 takes y 211-246 and row 1
// starts at 250; the gap between them hits nothing. The code names the cell on screen, so callers
// add the scrolled rows to find the entry.
int32_t CMiniGameGBItemList::HitTest(int32_t x, int32_t y) const {
  const int32_t c = scroll % kGbListRow;
  const int32_t column = In(x, 14, 173) ? 0 : In(x, 176, 335) ? 1 : -1;
  if (column < 0) return 0;
  const int32_t top[6] = {211, 259 - c, 306 - c, 354 - c, 401 - c, 448 - c};
  const int32_t bottom[6] = {256 - c, 304 - c, 351 - c, 399 - c, 446 - c, 446};
  for (int32_t row = 0; row < 6; ++row) {
    if (y >= top[row] && y < bottom[row]) return cellPresent[2 * row + column] ? 12 + 2 * row + column : 0;
  }
  return 0;
}

int32_t CMiniGameGBItemList::HitTestButtons(int32_t x, int32_t y) const {
  // These modes offer only the close button, which lies where mode 0 has the third button of the
  // menu bar.
  if (mode >= 1 && mode <= 3) return In(y, 568, 638) && In(x, 145, 215) ? 9 : 0;
  if (mode != 0) return 0;
  if (In(y, 142, 189)) {
    if (tab == 0 && In(x, 188, 291)) return 10;
    if (tab == 1 && In(x, 66, 169)) return 11;
  }
  if (In(y, 565, 638)) {
    constexpr int32_t kBar[5][2] = {{0, 71}, {73, 143}, {145, 215}, {217, 287}, {289, 359}};
    for (int32_t b = 0; b < 5; ++b)
      if (In(x, kBar[b][0], kBar[b][1])) return 4 + b;
  }
  return 0;
}

// Picks the row for SetKind. An equipped item has kind 2; in mode 2 that becomes 14, the unequip
// row of kWalkTable. Build admits only the three kinds tested here, so its entries always get a
// base of 1 to 4.
int32_t CMiniGameGBItemList::PopupKind(const GBLISTENTRY& e) const {
  int32_t k = 0;
  if (e.kind == GBKIND_EQUIPMENT) k = (e.state & GBITEM_EQUIPPED) ? 2 : 1;
  if (e.kind == GBKIND_CONSUMABLE) k = 3;
  if (e.kind == GBKIND_OTHER) k = 4;
  if (mode == 2) k += 12;
  else if (mode == 0 && tab == 1) k += 4;
  return k;
}

// ---- the list on the board ------------------------------------------------------------------

void CMiniGameGBItemList::SetupScrollBar(int32_t bar, int32_t thumb, float top, float bottom) {
  barSlot = bar;
  thumbSlot = thumb;
  thumbTop = top;
  thumbBottom = bottom;
  range = bottom - top;
  float y = 0.0f;
  thumbX = 0.0f;
  if (thumb) MgBoard_GetPos(thumb, &thumbX, &y);
}

void CMiniGameGBItemList::SelectTab(int32_t t, int32_t excluded) { SelectTabFiltered(t, 255, excluded); }

void CMiniGameGBItemList::SelectTabFiltered(int32_t t, int32_t filter, int32_t excluded) {
  tab = t == 1 ? 1 : 0;
  SetCell(279, 0, tab == 0 ? 0 : kTitleStep);
  if (tab == 0) {
    MgBoard_Show(273, mode == 0);
    for (int32_t s : {274, 275, 276, 278}) MgBoard_Show(s, false);
    MgBoard_Show(277, true);
  } else {
    MgBoard_Show(273, false);
    MgBoard_Show(274, true);
    MgBoard_Show(276, true);
    for (int32_t s : {275, 277, 278}) MgBoard_Show(s, false);
  }
  // Build comes first: the layout and the thumb read the count, entries and scroll maximum it
  // leaves.
  Build(tab == 0 ? GBITEM_CARRIED : GBITEM_STORED, filter, excluded);
  ShowItemPicture(0);
  scroll = 0;
  LayoutCells(0);
  if (thumbSlot) MgBoard_Show(thumbSlot, count > 10);
  UpdateThumb();
  hoverCode = 0;
}

// Splits the scroll into whole rows, which choose the entries, and leftover pixels, which raise
// the cells. At scroll 56 the first cell holds entry 2 and stands at 211 - 9 = 202. The hover
// frame moves by change, the distance just scrolled, to stay with its row.
void CMiniGameGBItemList::LayoutCells(int32_t change) {
  const int32_t r = scroll / kGbListRow, c = scroll % kGbListRow;
  for (int32_t k = 0; k < kCells; ++k) {
    const int32_t i = 2 * r + k;
    const int32_t slot = kFirstCell + k;
    if (i >= count) {
      MgBoard_FreeSlot(kGbOwner, slot);
      cellPresent[k] = 0;
      continue;
    }
    const float x = static_cast<float>(kColumnX[k % 2]), y = static_cast<float>(kRowY[k / 2] - c);
    LoadCell(slot, entries[i].look, x, y);
    MgBoard_Show(slot, true);
    if (entries[i].state & GBITEM_EQUIPPED) {
      const MGSPRITEDEF mark = {MGSPRITE_POS | MGSPRITE_CELL, "mg07_bc_file3", 0, 125.0f, 8.0f, 160, 440, 30, 30, nullptr};
      MgBoard_CreateChild(kGbOwner, mark, slot, MGCHILD_RELATIVE);
    }
    cellPresent[k] = 1;
  }
  if (change) MgBoard_MoveBy(kHoverFrame, 0.0f, -static_cast<float>(change));
}

void CMiniGameGBItemList::ShowItemPicture(int32_t look) {
  char name[24];
  std::snprintf(name, sizeof name, "mg07_icon%03d", look < 0 || look > 999 ? 0 : look);
  if (!MgBoard_LoadImage(kGbOwner, name, kPicture)) MgBoard_LoadImage(kGbOwner, "mg07_icon000", kPicture);
  MgBoard_SetPos(kPicture, kPictureX, kPictureY);
  MgBoard_Show(kPicture, true);
}

void CMiniGameGBItemList::ShowScrollBar(bool on) {
  if (barSlot) MgBoard_Show(barSlot, on);
  if (thumbSlot) MgBoard_Show(thumbSlot, on && scrollMax != 0);
}

void CMiniGameGBItemList::UpdateThumb() {
  if (!thumbSlot) return;
  // With top 211 and range 195, scroll 47 of 94 puts the thumb at 308.5. A list that fits has
  // scrollMax 0, which must not become the divisor.
  const float y = scrollMax != 0 ? thumbTop + static_cast<float>(scroll) * range / static_cast<float>(scrollMax) : thumbTop;
  MgBoard_SetPos(thumbSlot, thumbX, y);
}

void CMiniGameGBItemList::Open(int32_t m, int32_t excluded, int32_t limit) {
  for (int32_t s : {272, 279, 296, 280, 295, 294}) MgBoard_Show(s, true);
  SetCell(kCloseButton, 0, 0);
  MgItem_Renumber();
  mode = m;
  excludedSerial = excluded;
  carryLimit = limit;
  scrollMax = 0;
  // Taken before mode 2 hides these slots, so that Close can put them back as they were.
  for (int32_t b = 0; b < 5; ++b) savedVisible[b] = MgBoard_IsVisible(266 + b) ? 1 : 0;
  switch (mode) {
    case 1:
    case 3:
      MgBoard_Show(271, true);
      SetCell(272, 0, kHeaderStep);
      // Filter 7 admits equipment and consumables of subtypes 1 and 2 (1 + 2 + 4); 33 admits
      // equipment and materials (1 + 32).
      SelectTabFiltered(0, mode == 1 ? 7 : 33, excluded);
      MgBoard_Show(kCloseButton, true);
      break;
    case 2:
      MgBoard_Show(271, true);
      SetCell(272, 0, 0);
      SelectTab(0, excluded);
      for (int32_t s = 266; s <= 270; ++s) MgBoard_Show(s, false);
      MgBoard_Show(kCloseButton, true);
      break;
    default:
      MgBoard_Show(271, false);
      SetCell(272, 0, 0);
      SelectTab(tab, excluded);
      MgBoard_Show(kCloseButton, false);
      break;
  }
  ShowScrollBar(true);
  hoverCode = 0;
  open = 1;
}

void CMiniGameGBItemList::Close() {
  ShowScrollBar(false);
  menu.Hide();
  MgBoard_Show(265, false);
  for (int32_t s = 271; s <= 304; ++s) MgBoard_Show(s, false);
  for (int32_t b = 0; b < 5; ++b) MgBoard_Show(266 + b, savedVisible[b] != 0);
  MgBoard_Show(kCloseButton, false);
  MgBoard_FreeSlot(kGbOwner, kPicture);
  for (int32_t k = 0; k < kCells; ++k) {
    MgBoard_FreeSlot(kGbOwner, kFirstCell + k);
    cellPresent[k] = 0;
  }
  open = 0;
}

// Brings the copied entries up to date after an item command and goes back to the top of the list.
// Clearing pressed makes the release of an earlier press count for nothing.
void CMiniGameGBItemList::Refresh() {
  MgItem_Renumber();
  SelectTab(tab, excludedSerial);
  MgBoard_Show(kHoverFrame, false);
  hoverCode = 0;
  pressed = 0;
}

void CMiniGameGBItemList::OnWheel(int32_t delta) {
  if (!open || delta == 0) return;
  const int32_t old = scroll;
  // A negative delta scrolls down. Near the end the step is cut short: from 90 with a maximum of
  // 94 the scroll moves 4, and LayoutCells gets that 4, not 9.
  if (delta < 0) scroll = scroll + kWheelStep > scrollMax ? scrollMax : scroll + kWheelStep;
  else scroll = scroll - kWheelStep < 0 ? 0 : scroll - kWheelStep;
  if (scroll != old) {
    LayoutCells(scroll - old);
    UpdateThumb();
  }
}

void CMiniGameGBItemList::OnMouseMove(int32_t x, int32_t y) {
  int32_t code = 0;
  if (menu.shown) {
    // 63 stands for any pop-up button. No branch below lights anything for it, but as a changed
    // code it still ends the old hover effect.
    code = menu.OnMouseMove(x, y) ? 63 : HitTestButtons(x, y);
  } else {
    code = HitTest(x, y);
    if (!code) code = HitTestButtons(x, y);
  }
  if (code == hoverCode) return;
  const int32_t c = scroll % kGbListRow;
  if (hoverCode >= 4 && hoverCode <= 8) SetCell(262 + hoverCode, 0, 0);
  if (hoverCode == 9) SetCell(kCloseButton, 0, 0);
  if (hoverCode == 10) {
    MgBoard_Show(273, true);
    MgBoard_Show(274, false);
  }
  if (hoverCode == 11) {
    MgBoard_Show(276, true);
    MgBoard_Show(277, false);
  }
  if (hoverCode >= 12 && hoverCode <= 23) MgBoard_Show(kHoverFrame, false);
  if (code >= 4 && code <= 8) {
    CMiniGameGhostBusters::PlayEffect("SE_701");
    SetCell(262 + code, 0, GB_SpriteDef(262 + code).height);
  } else if (code == 9) {
    CMiniGameGhostBusters::PlayEffect("SE_720");
    SetCell(kCloseButton, 0, GB_SpriteDef(kCloseButton).height);
  } else if (code == 10) {
    CMiniGameGhostBusters::PlayEffect("SE_712");
    MgBoard_Show(273, false);
    MgBoard_Show(274, true);
  } else if (code == 11) {
    CMiniGameGhostBusters::PlayEffect("SE_712");
    MgBoard_Show(276, false);
    MgBoard_Show(277, true);
  } else if (code >= 12 && code <= 23) {
    CMiniGameGhostBusters::PlayEffect("SE_714");
    const int32_t k = code - 12;
    MgBoard_SetPos(kHoverFrame, static_cast<float>(kColumnX[k % 2]), static_cast<float>(kRowY[k / 2] - c));
    MgBoard_Show(kHoverFrame, true);
    // The same sum as in LayoutCells, so the picture belongs to the cell under the pointer.
    const int32_t i = 2 * (scroll / kGbListRow) + k;
    if (i < count) ShowItemPicture(entries[i].look);
  }
  hoverCode = code;
}

// A nonzero down is a press, 0 a release. Cells and screen buttons act on the release, and only if
// it lands on the code that was pressed; pop-up buttons act on the press.
int32_t CMiniGameGBItemList::OnClick(int32_t down, int32_t x, int32_t y) {
  if (!menu.shown) {
    if (const int32_t code = HitTest(x, y)) {
      if (down) {
        pressedCode = code;
        pressed = 1;
        return GBLIST_NONE;
      }
      if (!pressed) return GBLIST_NONE;
      pressed = 0;
      if (code != pressedCode) return GBLIST_NONE;
      CMiniGameGhostBusters::PlayEffect("SE_715");
      const int32_t k = code - 12;
      const int32_t i = 2 * (scroll / kGbListRow) + k;
      if (i >= count) return GBLIST_NONE;
      // Kept as a copy because a rebuild overwrites the entries, while the command arrives with a
      // later click.
      selected = entries[i];
      selectedSerial = selected.serial;
      if (mode == 1 || mode == 3) return GBLIST_PICKED;
      const bool full = MgItem_CountByCategory(MGITEM_CAT2, 0, GBITEM_CARRIED) >= carryLimit;
      menu.SetKind(PopupKind(selected), mode == 0 && tab == 1 && full);
      // SetKind has just put the pop-up on the right, so a right-column cell needs it moved before
      // it is shown.
      menu.SetSide(k % 2 == 1 ? 1 : 0);
      menu.Show();
      return GBLIST_NONE;
    }
  } else if (down) {
    if (menu.HitTest(x, y)) {
      const int32_t result = menu.OnClick(x, y);
      menu.Hide();
      MgBoard_Show(kHoverFrame, false);
      hoverCode = 0;
      // Cancel falls through and is recorded as a press on nothing, so the release that follows
      // has no effect.
      if (result != kCancel) return result;
    }
  }
  const int32_t code = HitTestButtons(x, y);
  if (down) {
    pressedCode = code;
    pressed = 1;
    return GBLIST_NONE;
  }
  if (!pressed) return GBLIST_NONE;
  pressed = 0;
  if (code != pressedCode || code == 0) return GBLIST_NONE;
  if (code >= 4 && code <= 8) {
    CMiniGameGhostBusters::PlayEffect("SE_702");
    return code + 4;
  }
  if (code == 9) {
    CMiniGameGhostBusters::PlayEffect("SE_721");
    return GBLIST_CLOSE;
  }
  if (code == 10 || code == 11) {
    CMiniGameGhostBusters::PlayEffect("SE_713");
    menu.Hide();
    SelectTab(code == 10 ? 1 : 0, excludedSerial);
  }
  return GBLIST_NONE;
}
