// The dungeon's item list: two columns of the player's items (carried and stored tabs), a large
// picture of the hovered item, the menu bar, and the command pop-up beside a picked item. The
// screens open it, pass it the pointer and wheel, and act on the codes it returns.
#pragma once

#include <cstdint>

// Action codes of CMiniGameGBItemList::OnClick.
enum : int32_t {
  GBLIST_NONE = 0,
  GBLIST_EQUIP = 1,
  GBLIST_UNEQUIP = 2,
  GBLIST_USE = 3,
  GBLIST_DISCARD = 4,
  GBLIST_STORE = 5,
  GBLIST_TAKEOUT = 6,
  GBLIST_PICKED = 7,
  GBLIST_MENU_FIRST = 8,  // 8-12: the menu bar's codes 4-8
  GBLIST_CLOSE = 15,
};

inline constexpr int32_t kGbItemListEntries = 256;
inline constexpr int32_t kGbListRow = 47;

class CMiniGameGBItemListMenu {
 public:
  virtual ~CMiniGameGBItemListMenu() = default;

  // Fills the four buttons for a pop-up kind (1-8, 13-16; full: no take-out) and places them.
  void SetKind(int32_t kind, bool full);
  // 1: the pop-up stands on the left (beside a right-column item).
  void SetSide(int32_t side);
  void Show();
  void Hide();
  // 24-27 for an enabled button under (x, y), else 0.
  int32_t HitTest(int32_t x, int32_t y) const;
  int32_t OnMouseMove(int32_t x, int32_t y);
  // The hit button's result (1-6, 99 cancel) or 0.
  int32_t OnClick(int32_t x, int32_t y);

  int32_t kind = 0;
  int32_t side = 0;
  uint8_t shown = 0;
  uint8_t enabled[4] = {};
  int32_t results[4] = {};
  int32_t hoverCode = 0;
};

struct GBLISTENTRY {
  int32_t serial, look, kind, state, spare;
};

class CMiniGameGBItemList {
 public:
  virtual ~CMiniGameGBItemList() = default;

  void SetupScrollBar(int32_t bar, int32_t thumb, float top, float bottom);
  // mode 0 the items screen, 1 and 3 the workshop's choices, 2 the items screen from the walk.
  void Open(int32_t mode, int32_t excluded, int32_t carryLimit);
  void Close();
  void Refresh();
  void OnMouseMove(int32_t x, int32_t y);
  void OnWheel(int32_t delta);
  int32_t OnClick(int32_t down, int32_t x, int32_t y);

  // Rules without the board.
  // Entries of category-2 items sharing a state bit with stateMask, by kind and subtype filter
  // (equipment bit 1, consumable subtypes 1-4 bits 2-16, material bit 32), the excluded serial
  // left out; the scroll maximum follows.
  void Build(int32_t stateMask, int32_t filter, int32_t excluded);
  // Cell code 12-23 under (x, y) for a present cell, else 0.
  int32_t HitTest(int32_t x, int32_t y) const;
  // 4-8 the menu bar, 9 close, 10 stored tab, 11 carried tab (by mode and tab), else 0.
  int32_t HitTestButtons(int32_t x, int32_t y) const;
  // The pop-up kind of an entry in the current mode and tab.
  int32_t PopupKind(const GBLISTENTRY& e) const;

  void SelectTab(int32_t t, int32_t excluded);
  void SelectTabFiltered(int32_t t, int32_t filter, int32_t excluded);
  void LayoutCells(int32_t change);
  void ShowItemPicture(int32_t look);
  void ShowScrollBar(bool on);
  void UpdateThumb();

  int32_t mode = 0;
  uint8_t open = 0;
  int32_t hoverCode = 0, pressedCode = 0;
  uint8_t pressed = 0;
  int32_t selectedSerial = 0;
  int32_t tab = 0;
  int32_t excludedSerial = 0, carryLimit = 0;
  int32_t scroll = 0, scrollMax = 0;
  uint8_t cellPresent[12] = {};
  int32_t savedVisible[5] = {};
  int32_t barSlot = 0, thumbSlot = 0;
  float thumbTop = 0.0f, thumbBottom = 0.0f, range = 0.0f, thumbX = 0.0f;
  int32_t count = 0;
  GBLISTENTRY entries[kGbItemListEntries] = {};
  GBLISTENTRY selected = {};
  CMiniGameGBItemListMenu menu;
};
