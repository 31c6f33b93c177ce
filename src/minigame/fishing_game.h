// The fishing game (mini-game type 3, owner 5): a menu with today's request and a choice ring
// of baits, a place select, the fishing scene (wait, bite, strike window, reel fight, catch or
// loss), the fish book and a fish's detail. Catches are paid, counted and entered as items; the
// game never ends by itself. Main thread only.
#pragma once

#include <cstdint>

#include "minigame/fishing_rules.h"
#include "minigame/mg_game.h"
#include "text/font.h"

class CMiniGameFishing : public CMgGame {
 public:
  CMiniGameFishing();
  ~CMiniGameFishing() override;
  CMiniGameFishing(const CMiniGameFishing&) = delete;
  CMiniGameFishing& operator=(const CMiniGameFishing&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override { OnClick(down, x, y); }
  void OnWheel(int32_t delta) override;
  void OnClick(int32_t down, int32_t x, int32_t y);

  // Every slot of the game, the text font and the sound effects. Always true: a picture or
  // sound that cannot be loaded simply does not show or play.
  bool LoadBoard();

  // The steps of a cast (board coordinates).
  bool PrepareCast();
  bool CheckBite();
  int32_t StepFight();
  void Crank(int32_t reset, int32_t x, int32_t y);
  void Catch();

  // The area code under a board point on the current screen (0 for none).
  int32_t HitTest(int32_t x, int32_t y) const;

  // ---- state (public for the tests) ----
  int32_t biteWait = 0;
  int32_t fifthChoice = 0;
  FISHINGSTAGE place{};
  FISHINGFISH hooked{};
  FISHINGMESSAGES messages{};
  uint8_t pressed = 0;
  int32_t pressedArea = 0;
  int32_t hoveredArea = 0;
  int32_t choice = 0;
  FONTDC fontDc{};
  int32_t fight = 0;
  int32_t crankDx = 0, crankDy = 0;
  float crankAngle = 0.0f;
  uint8_t gauge = 0;
  int32_t bookRow = 0;
  int32_t detailFish = 0;
  int32_t known[100] = {};
  FISHINGBOB bobs[3] = {};  // the float (or the line), the splash, the second splash
  int32_t counter = 0;

 private:
  void PlayEffect(int32_t id);
  void Speak(const char* const* lines, int32_t count);
  void StepBobs();
  void StopBobs();
  void StartBobs();
  void PlaceGauge();
  void WaitingView();

  void ShowMenu();
  void HideMenu();
  void ArrangeRing();
  void TurnRing(int32_t delta);
  void ShowPlaces();
  void HidePlaces();
  void ShowBook();
  void HideBook();
  void ScrollBook(int32_t down);
  void ShowDetail();
  void CloseDetail();
  void SetHover(int32_t area);
  void Highlight(int32_t area, bool on);
  void ActMenu(int32_t area);
  void ActBook(int32_t area);
  void ActPlaces(int32_t area);
  void LoadScoreLabel(int32_t slot, int32_t score);

  int32_t landSound_ = 0;  // the float's landing sound while loaded
};
