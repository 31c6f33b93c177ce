// The cleaning game (mini-game type 2, owner 2): dirt appears on the 54 spots of the field and
// the player wipes it away by dragging the pointer with one of five tools, each suited to one
// kind of dirt. Every phase deals more dirt and may add time; the game ends when the countdown
// runs out, pays its score and keeps it in the high-score table of record (2, 0).
//
// States: 1-3 set up and show the intro, 4 waits for the start button, 6 is play, 7 a cleared
// phase, 8 deals the next one, 9-12 show its title and pop the dirt in, 14 time up, 15-17 the
// result, 18-19 the high scores, 20-21 a star's bonus, 22 a new game.
#pragma once

#include <cstdint>

#include "minigame/mg_game.h"
#include "minigame/sweeper_rules.h"

// The game's board slots.
enum : int32_t {
  kSwSlotBg = 0,
  kSwSlotBgSpecial = 1,
  kSwSlotToolButton = 2,
  kSwSlotToolIcon = 3,
  kSwSlotStatusBar = 166,
  kSwSlotPhaseDigit = 167,  // and 168
  kSwSlotPhaseMark = 169,
  kSwSlotTimeLabel = 170,
  kSwSlotTimerDigit = 171,  // and 172
  kSwSlotScoreFrame = 173,
  kSwSlotPopupFirst = 183,
  kSwSlotPopupLast = 192,
  kSwSlotPopupLook = 193,
  kSwSlotTitlePlate = 195,
  kSwSlotTitleDigit = 196,  // and 197
  kSwSlotTitleMark = 198,
  kSwSlotTitleSpecial = 199,
  kSwSlotBanner = 200,  // time up, or the clear cut-in
  kSwSlotIntroBase = 201,
  kSwSlotIntroTitle = 202,
  kSwSlotStar = 203,  // the star picture; 203-207 the bonus announcement
  kSwSlotBonusPicture = 204,
  kSwSlotSparkle = 205,  // 205-207
  kSwSlotIntroPanel = 208,
  kSwSlotIntroChara = 209,
  kSwSlotStartButton = 210,
  kSwSlotStartLit = 213,
  kSwSlotResultBase = 216,
  kSwSlotRankPicture = 217,
  kSwSlotResultLabel = 218,
  kSwSlotResultDigit = 219,  // 219-225
  kSwSlotResultPhaseLabel = 226,
  kSwSlotResultPhaseDigit = 227,  // and 228
  kSwSlotResultPhaseMark = 229,
  kSwSlotResultLight = 230,
  kSwSlotScoresBase = 231,
  kSwSlotScoresTable = 232,
  kSwSlotScoresTitle = 233,
  kSwSlotHoverNext = 234,
  kSwSlotHoverCapture = 235,
  kSwSlotHoverShare = 236,
  kSwSlotCursorMask = 238,
  kSwSlotCursor = 239,
  kSwSlotStarPower = 240,
  kSwSlotCursorDrawer = 241,
  kSwSlotCursorLook = 242,  // 242-246, one per tool
  kSwSlotDirtLook = kSweeperLookSlot,  // 247-251
  kSwLastCaptureSlot = 237,
};

// The seven digits of the status bar's score, most significant first.
inline constexpr int32_t kSwScoreDigitSlots[7] = {174, 176, 177, 178, 180, 181, 182};

// Hit codes of the screens.
enum : int32_t {
  kSwHitNone = 0,
  kSwHitToolButton = 1,
  kSwHitField = 2,
  kSwHitStart = 6,
  kSwHitNext = 7,
  kSwHitCapture = 8,
  kSwHitShare = 9,
};

class CMiniGameSweeper final : public CMgGame {
 public:
  CMiniGameSweeper() = default;
  ~CMiniGameSweeper() override;
  CMiniGameSweeper(const CMiniGameSweeper&) = delete;
  CMiniGameSweeper& operator=(const CMiniGameSweeper&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override;

  // ---- the rules' steps (public so that tests can drive them) ----
  void DealPhase();
  // Pops every shown-off piece in (each after a random delay).
  void PopInDirt();
  void SweepAt(int32_t x, int32_t y);
  // The tool a stroke uses now: kSweeperStar while star power lasts, else the selected one.
  int32_t StrokeTool() const { return starPowerFrames > 0 ? kSweeperStar : tool; }
  void CleanDirt(int32_t index);
  void AddScore(int32_t n);
  void ApplyBonus();
  void TickTimer();
  bool PhaseClear() const;
  void NextPhase();
  void AddTime(int32_t n);
  void BeginPhase();
  void NextTool();
  void CloseIntro();
  void ShowResult();
  void ShowHighScores();
  // Hit code of a board point on the play screen and on the result and high-score screens.
  static int32_t PlayHit(int32_t x, int32_t y);
  static int32_t ScoresHit(int32_t x, int32_t y);
  static int32_t IntroHit(int32_t x, int32_t y);

  // ---- fields ----
  int32_t timer = 0;
  int32_t secondCounter = 0;
  int32_t phase = 0;
  bool specialPhase = false;
  int32_t score = 0;
  int32_t shownScore = 0;
  bool counting = false;
  int32_t dirtCount = 0;
  SWEEPERDIRT* dirt[kSweeperMaxDirt] = {};
  bool cleanedInPhase = false;
  bool buttonHeld = false;
  int32_t pressedCode = 0;
  int32_t hoverCode = 0;
  int32_t tool = 0;
  int32_t popupSlot = kSwSlotPopupFirst;
  int32_t frameCounter = 0;
  int32_t starIndex = 0;
  int32_t bonusKind = 0;
  int32_t freezeFrames = 0;
  int32_t starPowerFrames = 0;
  SWEEPERSETTINGS settings;
  const SWEEPERPHASE* current = nullptr;
  bool timeUp = false;  // set by TickTimer when the countdown has run out

 private:
  void FreeDirt();
  void LoadBoard();
  void LoadSounds();
  void PlayLine(int32_t event);
  void CountUp();
  void DrawScore();
  void DrawTimer();
  void DrawPhase();
  void SetScoresHover(int32_t code);
  void SetPlayHover(int32_t code);
  void ShowPopup(const SWEEPERSPOT& spot, int32_t points);
  void ShowTitle();
  void ShowTimeUp();
  void ShowBonus();
  void ShowClear();
  void DrawResultScore();
  bool TweensDone();
  void PlaceCursor(int32_t x, int32_t y);
  void ShowIntro();
  void PlayFrame();

  bool madeTarget_ = false;
  int32_t timeUpSound_ = -1;
  int32_t lastX_ = 0, lastY_ = 0;
};
