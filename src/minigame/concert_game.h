// The concert game (game type 5, owner 3): a rhythm game on the 360 x 640 board. Notes fly in
// from 24 directions towards the middle and the player clicks, or holds, as each arrives on the
// music's beat. Stages are chosen on a carousel and unlocked by clearing the one before.
//
// concert_game.cpp holds the life cycle, the state machine and the input; concert_play.cpp the
// play update, scoring and the results; concert_screens.cpp the slot table, the selection
// carousel, the menus and the result count-up; concert_sprites.cpp the note sprites and the
// decoration (swinging lights, dancers, sparkles, grade effects).
#pragma once

#include <cstdint>

#include "minigame/concert_rules.h"
#include "minigame/mg_game.h"

class CSoundStream;

// A swinging stage light: turns a sprite slowly between angles and fades it in and out.
struct ConcertSwinger {
  int32_t kind = 0;
  int32_t slot = 0;
  int32_t home = 0;
  float rotation = 0.0f;
  float speed = 0.0f;
  int32_t turnLeft = 0;
  int32_t alphaStep = 0;
  int32_t fadeLeft = 0;
  bool active = false;

  void Setup(int32_t kind, int32_t slot);
  void Step();
};

// One of the four dancers: a back and a front sprite that dance and react to good grades.
struct ConcertDancer {
  int32_t member = 0;
  int32_t slots[2] = {};
  float homeX[2] = {}, homeY[2] = {}, homeScale[2] = {1.0f, 1.0f};
  int32_t motion = 0;  // 0 idle, 1-4 dance moves, 99 reaction
  int32_t left = 0;
  bool active = false;

  void Setup(int32_t member);
  void Step();
  void Home();
  // Reacts (motion 99); with voice the member says one of its lines through say.
  void React(bool voice, void (*say)(void* ctx, const char* line), void* ctx);
};

// Result-menu choices.
enum : int32_t { CONCERTCHOICE_RETRY = 18, CONCERTCHOICE_NEXT = 19, CONCERTCHOICE_BACK = 20 };

// Items under the pointer.
enum : int32_t {
  CONCERTITEM_NONE = 0,
  CONCERTITEM_LEFT = 1,
  CONCERTITEM_RIGHT = 2,
  CONCERTITEM_START = 3,
  CONCERTITEM_PLAY = 4,
  CONCERTITEM_PAUSE = 5,
  CONCERTITEM_QUIT = 6,
  CONCERTITEM_RESUME = 7,
  CONCERTITEM_RETRY = 8,
  CONCERTITEM_SHARE = 9,
  CONCERTITEM_NEXT = 10,
  CONCERTITEM_BACK = 11,
  CONCERTITEM_SCREENSHOT = 12,
};

class CMiniGameConcert : public CMgGame {
 public:
  CMiniGameConcert();
  ~CMiniGameConcert() override;
  CMiniGameConcert(const CMiniGameConcert&) = delete;
  CMiniGameConcert& operator=(const CMiniGameConcert&) = delete;

  bool Start() override;
  int32_t Update() override;
  void End() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override { OnClick(down, x, y); }
  void OnKey(int32_t key) override { OnArrowKey(key); }

  void OnClick(int32_t down, int32_t x, int32_t y);
  void OnArrowKey(int32_t key);

  // The chart of the loaded stage from a section body (state 7 reads it from the data text).
  void ReadChart(const char* body) { Concert_ParseChart(body, &chart_); }
  // One result count-up step (state 15); true when the count-up has finished.
  bool StepResult();

  // Read-only views for the tests and the result screen.
  const CConcertScore& Score() const { return score_; }
  const CONCERTCHART& Chart() const { return chart_; }
  CONCERTCHART& Chart() { return chart_; }
  const CONCERTSTAGES& Stages() const { return stages_; }
  const CONCERTRESULT& Result() const { return result_; }
  int32_t Carousel(int32_t i) const { return carousel_[i]; }
  int32_t MusicFrame() const { return frame_; }
  int32_t Choice() const { return choice_; }
  int32_t LastDancer() const { return lastDancer_; }

 protected:
  // The music of a round: loaded with its lead-in and started; false when no player came back.
  virtual bool StartStageMusic();
  // The player's position in 1/60 s; false when there is no player or it no longer plays.
  virtual bool ReadMusicFrame(int32_t* frame);
  // Toggles the player's pause.
  virtual void ToggleMusicPause();
  // A partner's or a dancer's line.
  virtual void Say(const char* line);

 private:
  friend struct ConcertAccess;

  // concert_screens.cpp
  void LoadSlots();
  void LoadSounds();
  void BuildSelection();
  void HideSelection(bool freeStages);
  void TurnCarousel(int32_t step);
  void StartStage();
  void LoadStage();
  void ShowPauseMenu(bool on);
  void MakeResults();
  void ShowResultMenu();
  void HideResults();
  void DrawDigits(int32_t firstSlot, int32_t count, int32_t value);
  void SetHighlight(int32_t item, bool on);
  int32_t ItemAt(int32_t x, int32_t y) const;
  void CurtainFade(int32_t from, int32_t amount, int32_t frames);

  // concert_play.cpp
  void PlayUpdate();
  void RunNote(int32_t index);
  // A taken press or release of grade: score, combo and their displays, effects, a dancer.
  void Judged(int32_t index, int32_t grade);
  void ShowCombo();
  void GradeEffect(int32_t grade);
  void Sparkles(int32_t n);
  void ResetRound();
  void PartnerLine(int32_t moment);
  void ResultStep();

  static void SayThunk(void* ctx, const char* line) { static_cast<CMiniGameConcert*>(ctx)->Say(line); }

  CONCERTCHART chart_{};
  CConcertScore score_;
  CONCERTSTAGES stages_{};
  CONCERTRESULT result_{};
  int32_t carousel_[7] = {};
  int32_t choice_ = 0;
  CSoundStream* player_ = nullptr;
  bool musicStarted_ = false;
  int32_t frame_ = 0;
  int32_t noteTotal_ = 0;
  int32_t downItem_ = 0;
  int32_t hoverItem_ = 0;
  bool buttonHeld_ = false;
  bool gradeToggle_[5] = {};
  ConcertSwinger swingers_[4];
  ConcertDancer dancers_[4];
  int32_t lastDancer_ = -1;
  int32_t turnStep_ = 0;
  // Result count-up.
  int32_t resultPhase_ = 0;
  int32_t resultRow_ = 0;
  int32_t resultShown_[8] = {};
  int32_t bannerLeft_ = 0;
  int32_t waitLeft_ = 0;
};
