// The treasure-hunt game (game type 4, owner 6): the player picks an operation, an item to take
// along and a place under a random weather, sees the chance of a find and sends the partner on
// an expedition timed by the game clock. The expedition is kept in the partner's score record
// (key 6, second key = partner), so it goes on while the game is closed and is resumed at the
// next start. Finds are paid to the script, counted in the treasure book and given as items.
#pragma once

#include <cstdint>

#include "minigame/mg_game.h"
#include "minigame/treasure_rules.h"

inline constexpr int32_t kTreasureOwner = 6;
inline constexpr int32_t kTreasureBookTiles = 15;

// Hit codes of the screens.
enum : int32_t {
  TREASUREHIT_NONE = 0,
  TREASUREHIT_BACK = 3,
  TREASUREHIT_OPERATION_DOWN = 4,
  TREASUREHIT_OPERATION_UP = 5,
  TREASUREHIT_ITEM_DOWN = 6,
  TREASUREHIT_ITEM_UP = 7,
  TREASUREHIT_PLACE_DOWN = 8,
  TREASUREHIT_PLACE_UP = 9,
  TREASUREHIT_BOOK = 10,
  TREASUREHIT_GO = 11,  // the return button on the expedition screen
  TREASUREHIT_PAGE_PREVIOUS = 12,
  TREASUREHIT_PAGE_NEXT = 14,
  TREASUREHIT_NEXT = 16,
  TREASUREHIT_TILE = 17,  // 17 + 3 x row + column
};

class CMiniGameTreasure final : public CMgGame {
 public:
  CMiniGameTreasure() = default;
  ~CMiniGameTreasure() override;
  CMiniGameTreasure(const CMiniGameTreasure&) = delete;
  CMiniGameTreasure& operator=(const CMiniGameTreasure&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  // The script's abort: as End (a running expedition stays recorded).
  void Abort() { End(); }
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override;

  // The hit code under (x, y) on the screen the state shows.
  int32_t HitTest(int32_t x, int32_t y) const;

  int32_t carried[8] = {};
  TREASUREDATA data{};
  int32_t firstScore = 0;
  bool held = false;
  int32_t pressedCode = 0;
  int32_t hoverCode = 0;
  TREASURECHOICE choice{};
  int32_t chance = 0;
  int32_t bookPage = 0;
  int32_t selected = 0;
  int32_t tileFound[kTreasureBookTiles] = {};
  int32_t minutes = 1;
  TREASUREDROPTABLE drops{};
  int64_t progress = 0;  // updates of the running expedition, then the pause's frames

 private:
  // States.
  void PrepareSelection();
  void ShowSelection();
  void OnSelectButton(int32_t code);
  void BeginExpedition();
  void StepExpedition();
  void DrawFinds();
  void ShowNextFind();
  void ShowNothingFound();
  void CallBack();
  void ClearRunning();
  void ShowBook();
  void OnBookButton(int32_t code);
  void ShowSelected();

  // Screens (treasure_screens.cpp).
  void LoadScreens();
  void ShowSelectionScreen(bool on);
  void ShowExpeditionScreen(bool on);
  void UpdateChoicePictures();
  void ShowChance();
  void ShowProgress(int32_t percent);
  void ShowFind(const TREASUREDROP& drop);
  void HideResult();
  void ShowEmptyResult();
  void ShowBookPage();
  void HideBook();
  void ShowDetail(bool on);
  void Highlight(int32_t code);

  // Sounds and lines.
  void PlayEffect(int32_t id);
  void PlayLine(const int32_t* lines, int32_t count);
  void PlayLine(int32_t a, int32_t b);
  void PlayGoLine();

  bool madeTarget_ = false;
};
