// The ship game (game type 6, owner 4): a vertically scrolling run through one of seven stages.
// The player steers the ship with the arrow keys or the on-screen pad and touches objects that
// score (or cost) points and give attack or slow effects, until the goal line; the score goes
// into the high-score list of score record key 4, is paid to the script and unlocks the next
// stage.
#pragma once

#include <cstdint>

#include "minigame/mg_game.h"
#include "minigame/ship_rules.h"

inline constexpr int32_t kShipOwner = 4;
inline constexpr int kShipCrashPictures = 4;

// Codes of the dialogs and the stage select (the play screen's are ship_controls.h's).
enum : int32_t {
  SHIPHIT_YES = 1,
  SHIPHIT_NO = 2,
  SHIPHIT_STAGE = 8,  // 8-14: stages 1-7
};

class CMiniGameShipCrush final : public CMgGame {
 public:
  CMiniGameShipCrush() = default;
  ~CMiniGameShipCrush() override;
  CMiniGameShipCrush(const CMiniGameShipCrush&) = delete;
  CMiniGameShipCrush& operator=(const CMiniGameShipCrush&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override { OnClick(down, x, y); }
  void OnClick(int32_t down, int32_t x, int32_t y);
  void OnKey(int32_t key) override;

  // The code under (x, y) on the screen the state shows.
  int32_t HitTest(int32_t x, int32_t y) const;
  // Adds n points (0 to 9999; see Ship_AddScore).
  void AddScore(int32_t n);
  void Steer(int32_t dx, int32_t dy);

  int32_t available[8] = {};
  int32_t unlocked[8] = {};
  SHIPOBJECT* objects[kShipObjects] = {};
  SHIPSTAGE current{};
  int32_t score = 0, shownScore = 0, bestScore = 0;
  bool counting = false;
  SHIPVIEW view{};  // camera, ship offsets and ship world position, the field's size
  int32_t cutInFrame = 0;
  bool padHeld = false;
  int32_t padCode = 0, hoverCode = 0;
  int32_t effect = SHIPEFFECT_NONE, effectFrames = 0;
  int32_t crashCursor = 0;
  int32_t crashSlots[kShipCrashPictures] = {};
  int32_t selectCounter = 0;
  int32_t frameCounter = 0;
  bool firstVoice = true;
  bool slowShown = false;  // the slow mark hangs on the ship

 private:
  void ShowStageSelect();
  void StepStageSelect();
  void SetStageSelectHover(int32_t code);
  void SetDialogHover(int32_t code);
  void ShowSelectMark(bool on);
  void ShowConfirm(bool on);
  void ShowPause(bool on);
  void ShowTitle();
  void LoadStage();
  void DeleteObjects();
  void StepPlay();
  void PollKeys();
  void PlaceShip();
  void PlaceObject(const SHIPOBJECT& o);
  void StepCutIn();
  void HitObject(SHIPOBJECT* o, const IRECT& cut);
  void ShowCrash(const IRECT& cut);
  void SetSlow(bool on);
  void ShowResult();
  void CloseResult();
  void ShowScore(int32_t firstSlot, int32_t value);
  void ShowPad(bool on);

  void PlayEffect(const char* name);
  // The partner's line of an event (partners 2 and 3 only).
  void PlayLine(int32_t event);

  bool LoadScreens();
  bool madeTarget_ = false;
  int32_t scroll0_ = 0, scroll1_ = 0;  // the backgrounds' scrolled rows
  int32_t bgX_ = 0;                    // their sideways offset
  int32_t titleFrames_ = 0;
};
