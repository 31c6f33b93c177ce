// The box-pushing game (mini-game type 1, owner id 1): the player walks a character over a grid
// of 32 x 32 cells and pushes cargo onto the exits before the countdown runs out, spending a
// few smashes that kick cargo lines, shock walls, knock cargo through blocks and break
// invisible blocks. Stage select -> play -> result -> stage select, until the script ends it.
//
// soukoban_moves.cpp holds the rules (stage loading, moving, pushing, smashing, delivery, the
// countdown); soukoban_game.cpp the screens, the state machine, the effects and the input;
// soukoban_looks.cpp the slot table and the looks inside the game's pictures.
#pragma once

#include <cstdint>

#include "minigame/mg_game.h"
#include "minigame/soukoban_rules.h"

inline constexpr uint32_t kSoukobanOwner = 1;
inline constexpr int32_t kSoukobanMoves = 128;  // places of a motion list (127 usable)
inline constexpr int32_t kSoukobanEffects = 10;
inline constexpr int32_t kSoukobanCharacterSlot = 208;
inline constexpr int32_t kSoukobanMapSlot = 1;
inline constexpr int32_t kSoukobanFirstCargoSlot = 2;

// Directions of the moves.
enum : int32_t { kSoukobanLeft = 1, kSoukobanRight = 2, kSoukobanUp = 3, kSoukobanDown = 4 };

// States of the game.
enum : int32_t {
  SKB_STARTED = 1,
  SKB_OPENING = 2,
  SKB_BANNER_START = 3,
  SKB_BANNER_CLEAR = 4,
  SKB_BANNER_GIVEUP = 5,
  SKB_BANNER_TIMEUP = 6,
  SKB_WALK = 7,
  SKB_SHOCK_BEGIN = 8,
  SKB_CARGO_MOTION = 9,
  SKB_SLIDE_BEGIN = 10,
  SKB_SLIDE_MOTION = 11,
  SKB_PUSH_BEGIN = 12,
  SKB_PUSH_MOTION = 13,
  SKB_PLAY = 14,
  SKB_DELIVERY = 15,
  SKB_SLIDE_DELIVERY = 16,
  SKB_CUTIN_BEGIN = 17,
  SKB_CUTIN = 18,
  SKB_BLOCK_BROKEN = 19,
  SKB_SELECT_OPEN = 20,
  SKB_SELECT = 21,
  SKB_STAGE_CHOSEN = 22,
  SKB_RESULT_OPEN = 23,
  SKB_RESULT_COUNT = 24,
  SKB_RESULT = 25,
  SKB_BACK_TO_SELECT = 26,
};

// Areas of the hit test.
enum : int32_t {
  SKB_AREA_MODE = 5,
  SKB_AREA_MENU = 7,
  SKB_AREA_PREV = 10,
  SKB_AREA_NEXT = 11,
  SKB_AREA_START = 12,
  SKB_AREA_OK = 20,
};

struct SOUKOBANMOVE {
  uint8_t active;
  float x, y;              // current position, map pixels
  float targetX, targetY;
  int32_t duration;        // frames
  int32_t counter;
  float startX, startY;
  float stepX, stepY;      // per frame
  int32_t key;             // the cargo index (the character's list: the game's param)
  int32_t slot;            // the sprite's board slot
  int32_t cellX, cellY;    // the target cell
};

class CMiniGameSoukoban;

// Board sprites moving between cells.
struct SOUKOBANMOTION {
  bool active;
  int32_t count;
  SOUKOBANMOVE moves[kSoukobanMoves];
  int32_t direction;  // 1 to 4
  bool pushing;
  bool character;     // the character's list: the view follows it
  int32_t animCounter;
  CMiniGameSoukoban* view;

  void Reset(int32_t dir, bool push);
  // A move of slot from cell (fx, fy) to cell (tx, ty); false when 127 are in use.
  bool Add(int32_t key, int32_t slot, int32_t fx, int32_t fy, int32_t tx, int32_t ty, int32_t frames);
  // One frame of every active move; true once none is left running.
  bool Step();
  void Drop(int32_t index);
  bool Moves(int32_t slot) const;
};

struct SOUKOBANEFFECT {
  uint8_t active;
  uint8_t paused;
  int32_t slot;
  int32_t type;
  int32_t delay;
  float driftX, driftY;
  int32_t alpha;
  int32_t fade;
  float x, y;  // map pixels
};

class CMiniGameSoukoban : public CMgGame {
 public:
  CMiniGameSoukoban();
  ~CMiniGameSoukoban() override;
  CMiniGameSoukoban(const CMiniGameSoukoban&) = delete;
  CMiniGameSoukoban& operator=(const CMiniGameSoukoban&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override;
  void OnKey(int32_t key) override;
  bool OnDecide() override;

  // ---- the rules ----
  bool LoadStage(int32_t n);
  bool SelectStage(int32_t n);
  bool StepStage(int32_t step);
  bool PlaceCharacter(int32_t cx, int32_t cy);
  void Move(int32_t d);
  void SmashMove(int32_t d);
  int32_t FindCargo(int32_t x, int32_t y) const;
  bool CanCargoMove(int32_t index, int32_t d, int32_t* kind) const;
  int32_t SlideDistance(int32_t index, int32_t d, int32_t* dx, int32_t* dy);
  bool CheckExits();
  void RemoveDelivered();
  void TickTimer();

  // ---- the screens ----
  bool LoadBoard();
  int32_t HitTest(int32_t x, int32_t y) const;
  void OnClick(int32_t x, int32_t y);
  void ToggleMoveMode();
  void DecideStageSelect();
  void DecideMenu();
  void ShowBanner(int32_t kind);
  void StartEffect(int32_t type, int32_t k, int32_t x, int32_t y);

  // The board position of a point in map pixels.
  float ViewX(float px) const { return viewX + px; }
  float ViewY(float py) const { return viewY + py; }
  // Centres the view on the character at map pixels (px, py) and places the map and the
  // character there.
  void CentreView(float px, float py);
  // Every cargo sprite that is not moving back on its cell.
  void PlaceCargos();
  // The character's look by the direction, the move and the counter.
  void ShowCharacterLook(int32_t direction, bool moving, bool pushing, int32_t counter);
  int32_t Cell(int32_t x, int32_t y) const;

  int32_t returnState = 0;  // after a smash cut-in
  int32_t phase = 0;        // result phase 0 to 4
  int32_t smashesLeft = 0;
  int32_t smashAllowance = 0;
  int32_t timeLeft = 0;
  int32_t frameCounter = 0;
  int32_t animCounter = 0;
  SOUKOBANSTAGE stageData{};
  int32_t* rows[kSoukobanMapSize]{};
  int32_t** rowTable = nullptr;
  int32_t cargoStart = 0;
  int32_t cargoRemaining = 0;
  SOUKOBANCARGO cargos[kSoukobanCargos]{};
  int32_t charX = 0, charY = 0;
  SOUKOBANMOTION cargoMotion{};
  SOUKOBANMOTION charMotion{};
  SOUKOBANEFFECT effects[kSoukobanEffects]{};
  float mapWidth = 0.0f, mapHeight = 0.0f;
  float viewX = 0.0f, viewY = 0.0f;
  int32_t mapSlot = kSoukobanMapSlot;
  uint8_t moveMode = 0;  // 0 push, 1 smash
  int32_t exitSide = 0;
  int32_t hovered = 0;
  int32_t facing = kSoukobanDown;
  // The count-up of the result screen.
  int32_t countShown = 0;
  int32_t countTarget = 0;
  int32_t countDigits = 4;
  int32_t countFirstSlot = 0;

 private:
  void ClearTables();
  void ShowDigits(int32_t firstSlot, int32_t digits, int32_t value, bool hideLeadingZeros, int32_t lookSet);
  void RefreshTime();
  void RefreshCargos();
  void RefreshSmashes();
  void ShowStageNumber();
  void ResetPlate();
  void Face(int32_t d);
  void StepEffects();
  void PauseEffects(bool on);
  void ReleaseEffects();
  void BeginCountUp(int32_t firstSlot, int32_t digits, int32_t target);
  bool CountUpDone();
  void ResultPhase();
  void ResultIdle();
  void ShowResultScreen();
  void StartCutIn();
  void FinishCargoMotion(int32_t deliveredState);
  void SlideDelivery();
  void Delivery();
  void PushIconAnimation();
  void Hover(int32_t area, bool on);
  void PlayVoice(int32_t moment);
  void PlaySound(int32_t id);
  void FadeSlots(int32_t first, int32_t last, int32_t delay);

  bool madeTarget_ = false;
};
