// The workshop: the player chooses a base item (box A) and a second item (box B) that is used up
// to improve it; the description area shows B's gains before and A's stats after.
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"
#include "platform/font.h"
#include "text/font.h"

namespace {

// The board slots this screen addresses by name. They lie within 191 to 199, the range that
// CloseWorkshop hides in one loop. The other slots of that range, such as 191 and 192, are used by
// number.
constexpr int32_t kBoxA = 193, kResult = 194, kBoxB = 195, kHighlight = 196, kCombine = 199;
constexpr float kBoxAX = 56.0f, kBoxBX = 226.0f, kBoxY = 169.0f, kResultX = 144.0f;
// The description grid: cells 10 x 22, 22 a line, the first at (68, 300).
constexpr int32_t kGridX = 68, kGridY = 300, kCellW = 10, kCellH = 22, kPerLine = 22;
// Four lines of 22 cells; a longer text can be scrolled.
constexpr int32_t kUnscrolledCells = 88;

// The combine button's cells: normal, hover (below), done and done-hover (to the right).
void CombineCell(bool done, bool hover) {
  // The sheet keeps the hover cell directly below the normal one and the done cell 2 pixels to its
  // right, so done with hover reads from srcX + width + 2, srcY + height.
  const MGSPRITEDEF& d = GB_SpriteDef(kCombine);
  MgBoard_SetSrcOffset(kCombine, d.srcX + (done ? d.width + 2 : 0), d.srcY + (hover ? d.height : 0));
}

// A look outside 0 to 999 becomes 0, which keeps the number at three digits. If the picture does
// not load, icon 000 takes its place, so the box is not left with the icon it had before.
void LoadIcon(int32_t slot, int32_t look, float x) {
  char name[24];
  std::snprintf(name, sizeof name, "mg07_icon%03d", look < 0 || look > 999 ? 0 : look);
  if (!MgBoard_LoadImage(kGbOwner, name, slot)) MgBoard_LoadImage(kGbOwner, "mg07_icon000", slot);
  MgBoard_SetPos(slot, x, kBoxY);
  MgBoard_Show(slot, true);
}

// The glyphs of a description block, one font per type for the block.
class CGlyphWriter {
 public:
  // The fonts go when ShowItemInfo returns, but the glyphs stay on the board until they are freed
  // through MgBoard_FreeGlyph.
  ~CGlyphWriter() {
    for (CPlatFont* f : fonts_)
      if (f) PlatFont_Delete(f);
  }
  // Counts grid cells, not glyphs: a space moves it on without using up a glyph. It is public
  // because ShowItemInfo adds gaps and aligns it.
  int32_t cell = 0;
  // A glyph over `cells` cells at the current cell; false once the board's glyphs are used up.
  bool Put(uint16_t code, uint32_t fontType, int32_t cells) {
    if (index_ >= kBoardGlyphs) return false;
    FONTDC dc{Font(fontType), 20, fontType};
    if (code != ' ' && MgBoard_CreateGlyph(index_, code, static_cast<int32_t>(fontType), 20, 0xFFFFFFFFu, 0xFF000000u, &dc))
      MgBoard_SetGlyphPos(index_++, kGridX + kCellW * (cell % kPerLine), kGridY + kCellH * (cell / kPerLine));
    cell += cells;
    return true;
  }

 private:
  CPlatFont* Font(uint32_t type) {
    // Type 5 has its own entry and every other type shares the first, so one writer can serve type
    // 5 and just one other type.
    CPlatFont*& f = fonts_[type == 5 ? 1 : 0];
    if (!f) f = Font_Create(type, 20);
    return f;
  }
  CPlatFont* fonts_[2] = {};
  int32_t index_ = 0;
};

}  // namespace

// panelScroll counts how far the present glyphs have moved, so it must go back to 0 together with
// them.
void CMiniGameGhostBusters::ClearItemInfo() {
  MgBoard_FreeGlyph(-1);
  panelScroll = 0;
  panelRange = 0;
}

// Returns the number of cells used, or 0 if the item or its record is not found. Glyph numbers
// start again at 0 on each call, so the callers clear the earlier block first.
int32_t CMiniGameGhostBusters::ShowItemInfo(int32_t mode, int32_t serial) {
  const CMgItem* item = MgItem_Find(MGITEM_CAT2, serial);
  const GBITEM* r = item ? FindItemRecord(MgItem_Attribute(MGITEM_CAT2, item)) : nullptr;
  if (!r) return 0;
  int32_t numbers[4] = {};
  // Mode 1 gives the item's own stats, any other mode what it would add. An item type without a
  // branch here keeps four zeros and shows its description alone.
  if (mode == 1) {
    if (r->type == 1) {
      numbers[0] = item->GetHp(0), numbers[1] = item->GetAtk(0), numbers[2] = item->GetDef(0), numbers[3] = item->GetSpd(0);
    } else if (r->type == 2) {
      for (int32_t k = 0; k < 4; ++k) numbers[k] = item->SumByKey(4 + k);
    }
  } else if (r->type == 1 || r->type == 3) {
    // The gain is the item's own part plus the fixed part of its record: 3 from GetHp(2) and an
    // addHp of 5 show as HP+8.
    numbers[0] = item->GetHp(2) + r->addHp, numbers[1] = item->GetAtk(2) + r->addAtk;
    numbers[2] = item->GetDef(2) + r->addDef, numbers[3] = item->GetSpd(2) + r->addSpd;
  }
  CGlyphWriter w;
  static const char* const kLabels[4] = {"HP", "ATK", "DEF", "SPD"};
  bool room = true;
  for (int32_t k = 0; k < 4 && room; ++k) {
    if (numbers[k] == 0) continue;
    for (const char* c = kLabels[k]; *c && room; ++c) room = w.Put(static_cast<uint8_t>(*c), 1, 1);
    room = room && w.Put(numbers[k] > 0 ? '+' : '-', 1, 1);
    // Widened before the sign is turned, because the negative of the smallest int32_t does not fit
    // in 32 bits. The cap keeps the number to four digits.
    int64_t magnitude = numbers[k] < 0 ? -int64_t{numbers[k]} : numbers[k];
    if (magnitude > 9999) magnitude = 9999;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    for (const char* c = digits; *c && room; ++c) room = w.Put(static_cast<uint8_t>(*c), 1, 1);
    // One blank cell between stats: HP+12 fills cells 0 to 4 and the next label starts at cell 6.
    ++w.cell;
  }
  // Description characters are two cells wide, so they must start on an even cell or one would
  // straddle a line end. Cell 7 moves on to 8. Cell 23 goes back to 22 instead, because only the
  // blank after the last stat wrapped onto the new line.
  if (w.cell % 2 != 0) w.cell += w.cell % kPerLine == 1 ? -1 : 1;
  // The description: double-byte characters, up to the first zero byte, within its field.
  for (int32_t i = 0; room && i + 1 < kGbTextBytes && r->descript[i] != 0 && r->descript[i + 1] != 0; i += 2) {
    // The first byte is the low half of the code: the bytes B0 A1 give 0xA1B0.
    const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(r->descript[i]) |
                                                static_cast<uint8_t>(r->descript[i + 1]) << 8);
    room = w.Put(code, 5, 2);
  }
  MgBoard_LoadOverlay("mg07_cp_mask");
  panelScroll = 0;
  // A line is 22 cells wide and also 22 units high, so a count of cells serves as a scroll
  // distance. 110 cells are five lines and give a range of 44, two lines up, which leaves the last
  // three in view.
  panelRange = w.cell > kUnscrolledCells ? w.cell - 66 : 0;
  return w.cell;
}

// Only the sign of delta counts. Each call moves the glyphs by one unit, and panelScroll stays
// between 0 and panelRange.
void CMiniGameGhostBusters::ScrollItemInfo(int32_t delta) {
  if (panelRange <= 0) return;
  if (delta < 0) {
    if (panelScroll < panelRange) {
      MgBoard_MoveGlyph(-1, 0, -1);
      ++panelScroll;
    }
  } else if (panelScroll > 0) {
    MgBoard_MoveGlyph(-1, 0, 1);
    --panelScroll;
  }
}

// Also starts the next round after a combination. workshopStep is 0 before a list is opened, 1
// while or after choosing A, 2 for B, and 3 once the two are combined.
void CMiniGameGhostBusters::OpenWorkshop() {
  MgBoard_Show(191, true);
  MgBoard_Show(192, true);
  for (int32_t s = 197; s <= 198; ++s) MgBoard_Show(s, true);
  MgBoard_Show(kCombine, false);
  LoadIcon(kBoxA, 0, kBoxAX);
  LoadIcon(kBoxB, 0, kBoxBX);
  GB_LoadImageAt(kHighlight, "mg07_cp_box", kBoxAX, kBoxY);
  MgBoard_Show(kHighlight, false);
  panelScroll = 0;
  workshopStep = 0;
  workshopItems[0] = workshopItems[1] = 0;
  ShowMenuBar(true);
  CombineCell(false, false);
  hoverCode = 0;
  SetBgm(GBBGM_MENU);
  PlayVoice("DUN_S20037");
}

void CMiniGameGhostBusters::CloseWorkshop() {
  ClearItemInfo();
  if (itemList.open) itemList.Close();
  for (int32_t s = 191; s <= 199; ++s) MgBoard_Show(s, false);
  // Only the pictures loaded for this visit are freed; OpenWorkshop shows 191, 192, 197 and 198
  // again without loading them.
  for (int32_t s : {kBoxA, kResult, kBoxB, kHighlight}) MgBoard_FreeSlot(kGbOwner, s);
  HideMenuBar();
}

// Returns 12 for box A, 13 for box B, 24 for the button, a menu bar code, or 0. The boxes stop
// answering at step 3, while the button still does because both serials are kept.
int32_t CMiniGameGhostBusters::HitWorkshop(int32_t x, int32_t y) const {
  if (workshopStep < 3 && y >= 172 && y <= 238) {
    if (x >= 60 && x <= 124) return 12;
    if (x >= 230 && x <= 294) return 13;
  }
  if (const int32_t code = GB_HitMenuBar(x, y)) return code;
  if (workshopItems[0] && workshopItems[1] && y >= 409 && y <= 456 && x >= 112 && x <= 249) return 24;
  return 0;
}

void CMiniGameGhostBusters::WorkshopMove(int32_t x, int32_t y) {
  if (itemList.open) {
    itemList.OnMouseMove(x, y);
    return;
  }
  const int32_t code = HitWorkshop(x, y);
  // Acting on changes alone makes the hover sound play once on entering an area, not on each move.
  if (code == hoverCode) return;
  const bool done = workshopStep >= 3;
  if (hoverCode == 12 || hoverCode == 13) MgBoard_Show(kHighlight, false);
  if (hoverCode == 24) CombineCell(done, false);
  if (code == 12 || code == 13) {
    PlayEffect("SE_718");
    MgBoard_SetPos(kHighlight, code == 12 ? kBoxAX : kBoxBX, kBoxY);
    MgBoard_Show(kHighlight, true);
  } else if (code == 24) {
    PlayEffect(done ? "SE_726" : "SE_722");
    CombineCell(done, true);
  }
  MenuBarHover(hoverCode, code >= 4 && code <= 8 ? code : 0);
  hoverCode = code;
}

void CMiniGameGhostBusters::WorkshopClick(int32_t down, int32_t x, int32_t y) {
  if (itemList.open) {
    const int32_t command = itemList.OnClick(down, x, y);
    // The list takes every click while it is open, and stays open until it reports a command.
    if (command == GBLIST_NONE) return;
    itemList.Close();
    ShowMenuBar(true);
    hoverCode = 0;
    if (command == GBLIST_PICKED) {
      const int32_t serial = itemList.selectedSerial;
      // The step set when the list was opened tells which box the choice belongs to.
      if (workshopStep == 1) {
        workshopItems[0] = serial;
        LoadIcon(kBoxA, itemList.selected.look, kBoxAX);
      } else if (workshopStep == 2) {
        workshopItems[1] = serial;
        LoadIcon(kBoxB, itemList.selected.look, kBoxBX);
      }
      if (workshopItems[0] == 0 || workshopItems[1] == 0) {
        MgBoard_Show(kCombine, false);
        ClearItemInfo();
        return;
      }
      MgBoard_Show(kCombine, true);
      CombineCell(false, false);
      ShowItemInfo(0, workshopItems[1]);
    } else if (command == GBLIST_CLOSE && workshopItems[0] && workshopItems[1]) {
      // Opening the list cleared B's gains, so closing it without a choice writes them again.
      ShowItemInfo(0, workshopItems[1]);
    }
    return;
  }
  if (down) {
    pressedCode = HitWorkshop(x, y);
    pressed = 1;
    return;
  }
  if (!pressed) return;
  pressed = 0;
  const int32_t code = HitWorkshop(x, y);
  // A click counts only when press and release fall on the same area.
  if (code != pressedCode || code == 0) return;
  if (code >= 4 && code <= 8) {
    PlayEffect("SE_702");
    CloseWorkshop();
    state = GB_MenuBarState(code);
  } else if (code == 12 || code == 13) {
    PlayEffect("SE_719");
    ClearItemInfo();
    MgBoard_Show(kHighlight, false);
    itemList.SetupScrollBar(296, 297, 211.0f, 406.0f);
    // Each box's list leaves out the item in the other box: one item never fills both.
    if (code == 12) itemList.Open(1, workshopItems[1], CarryCapacity());
    else itemList.Open(3, workshopItems[0], CarryCapacity());
    workshopStep = code == 12 ? 1 : 2;
    hoverCode = 0;
  } else if (code == 24 && workshopStep < 3) {
    ClearItemInfo();
    PlayEffect("SE_723");
    const bool changed = CombineItems(workshopItems[0], workshopItems[1]);
    PlayEffect(changed ? "SE_724" : "SE_725");
    MgBoard_FreeSlot(kGbOwner, kBoxA);
    MgBoard_FreeSlot(kGbOwner, kBoxB);
    // A is looked up again after combining, so the icon shows its present look, or look 0 if it is
    // no longer found.
    const CMgItem* a = MgItem_Find(MGITEM_CAT2, workshopItems[0]);
    LoadIcon(kResult, a ? MgItem_Attribute(MGITEM_CAT2, a) : 0, kResultX);
    ShowItemInfo(1, workshopItems[0]);
    MgBoard_Show(192, false);
    CombineCell(true, false);
    // From here on the boxes are closed, and the next press of the button starts afresh instead of
    // combining again.
    workshopStep = 3;
  } else if (code == 24) {
    PlayEffect("SE_727");
    CloseWorkshop();
    OpenWorkshop();
  }
}
