// The concert game's life cycle toward the manager, its state machine and its input.
#include "minigame/concert_game.h"

#include "minigame/board.h"
#include "minigame/mg_share.h"
#include "minigame/mg_tween.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"

namespace {

// Runs one concert game as a state machine that the manager drives through Update. Start loads the
// data and enters state 1; Update then moves through selection, stage loading, play and results,
// mostly by waiting for the running tweens to end. Clicks and keys act in the resting states and
// during play, and set the next state themselves. The curtain fades mark the changes of scene, and
// the choice made in the result menu is kept until its fade is over. End releases everything and
// returns to state 0.
constexpr int32_t kCurtain = 338;
// These two are the Windows virtual key codes of the left and right arrow keys.
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyRight = 0x27;
constexpr int32_t kSoundHover = 11;
constexpr int32_t kSoundClick = 12;

}  // namespace

// Start refuses a param or stage of 0, so both must be set after construction and before Start.
CMiniGameConcert::CMiniGameConcert() {
  state = 0;
  param = 0;
  stage = 0;
  extra = 1;
}

CMiniGameConcert::~CMiniGameConcert() {
  // State 0 means that nothing is loaded: Start has not succeeded or End has already run.
  if (state != 0) End();
}

bool CMiniGameConcert::Start() {
  if (param == 0 || stage == 0) return false;
  MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(1000.0f);
  if (!Concert_LoadStages(&stages_)) {
    // The state is still 0 here, so the destructor will not call End and the targets must be freed
    // now.
    MgBoard_FreeTargets();
    return false;
  }
  // The range is tested before Concert_IsOpen, which therefore never sees a number out of range. A
  // stage that is out of range or not open falls back to 1.
  if (stage < 1 || stage > kConcertStages || !Concert_IsOpen(stages_, stage)) stage = 1;
  LoadSlots();
  LoadSounds();
  state = 1;
  for (int32_t i = 0; i < 4; ++i) {
    swingers_[i].Setup(i, 3 + i);
    dancers_[i].Setup(i);
  }
  score_.Reset();
  downItem_ = hoverItem_ = 0;
  buttonHeld_ = false;
  chart_.noteCount = 0;
  PartnerLine(0);
  return true;
}

void CMiniGameConcert::End() {
  for (CConcertNote& n : chart_.notes) n = CConcertNote();
  chart_.noteCount = 0;
  Sound_StopBgm();
  Sound_StopBgm();
  // The pointer is dropped without a delete; the stream came from the sound module.
  player_ = nullptr;
  musicStarted_ = false;
  for (int32_t id = 1; id <= 14; ++id) Sound_Unload(id, 0);
  // Tweens name their slots by number, so they are cleared before the slots are freed.
  MgTween_ClearAll();
  MgBoard_FreeSlot(kConcertOwner, -1);
  MgBoard_FreeTargets();
  state = 0;
}

int32_t CMiniGameConcert::Update() {
  // Swingers and dancers step in every state, the pause included. Their active flags are switched
  // on when play begins and off with the results.
  for (ConcertSwinger& s : swingers_) s.Step();
  for (ConcertDancer& d : dancers_) d.Step();
  switch (state) {
    case 1:
    case 2: state = 3; break;
    case 3:
      BuildSelection();
      CurtainFade(255, -255, 30);
      state = 4;
      break;
    case 4:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        MgBoard_Show(kCurtain, false);
        state = 5;
      }
      break;
    case 5: break;
    case 6:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        BuildSelection();
        state = 5;
      }
      break;
    case 7:
      LoadStage();
      CurtainFade(255, -255, 30);
      lastDancer_ = -1;
      state = 8;
      break;
    case 8:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        MgBoard_Show(kCurtain, false);
        // The music starts when the curtain is already hidden, not during the fade.
        musicStarted_ = StartStageMusic();
        for (ConcertSwinger& s : swingers_) s.active = true;
        for (ConcertDancer& d : dancers_) d.active = true;
        state = 9;
      }
      break;
    case 9: {
      int32_t f = 0;
      // Play begins when the stream reports that it is playing, so frame_ starts from a real
      // position and the four animations restart at that moment.
      if (musicStarted_ && ReadMusicFrame(&f)) {
        for (int32_t slot = 179; slot <= 182; ++slot) MgBoard_RestartAnimation(slot);
        frame_ = f;
        state = 10;
      }
      break;
    }
    case 10: PlayUpdate(); break;
    case 11:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        state = 12;
      }
      break;
    case 12: break;
    case 13:
      CurtainFade(0, 255, 30);
      // The longest combo equals the note count when no note broke it: 120 notes need a combo of
      // 120.
      if (score_.longestCombo == chart_.noteCount) PartnerLine(2);
      state = 14;
      break;
    case 14:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        MakeResults();
        for (ConcertSwinger& s : swingers_) s.active = false;
        for (ConcertDancer& d : dancers_) d.active = false;
        state = 15;
      }
      break;
    case 15:
      if (StepResult()) {
        // A new unlock makes a detour through states 21 to 23, where its pictures fade in, wait
        // for a click and fade out. The result menu follows in both cases.
        if (result_.newlyUnlocked) {
          for (int32_t s = 292; s <= 300; ++s) {
            MgBoard_Show(s, true);
            MgBoard_SetAlpha(s, 0);
            MgTween_Add(kConcertOwner, MGTWEEN_FADE, s, 255, 15);
          }
          state = 21;
        } else {
          ShowResultMenu();
          state = 16;
        }
      }
      break;
    case 16: break;
    case 17:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        HideResults();
        // The round is cleared before the choice is read, so a retry, the next stage and the
        // selection start alike.
        ResetRound();
        if (choice_ == CONCERTCHOICE_RETRY) {
          state = 7;
        } else if (choice_ == CONCERTCHOICE_NEXT) {
          // After the last stage the count wraps to 1.
          stage = stage >= kConcertStages ? 1 : stage + 1;
          state = 7;
        } else {
          state = 3;
        }
      }
      break;
    case 21:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        state = 22;
      }
      break;
    case 22: break;
    case 23:
      if (MgTween_UpdateAll()) {
        MgTween_ClearAll();
        for (int32_t s = 292; s <= 300; ++s) MgBoard_Show(s, false);
        ShowResultMenu();
        state = 16;
      }
      break;
    default: break;
  }
  return state;
}

// ---- the music of a round ----------------------------------------------------------------------

bool CMiniGameConcert::StartStageMusic() {
  player_ = Sound_LoadBgmWithLeadIn(chart_.bgm, chart_.leadIn);
  if (!player_) return false;
  Sound_StartBgm();
  return true;
}

bool CMiniGameConcert::ReadMusicFrame(int32_t* frame) {
  // On false the caller's frame is left as it was.
  if (!player_ || !player_->PlaysNow()) return false;
  *frame = player_->GetPositionFrames();
  return true;
}

void CMiniGameConcert::ToggleMusicPause() {
  if (player_) player_->SetPaused(0, 0);
}

void CMiniGameConcert::Say(const char* line) { Sound_PlayNamedVoice(line, 3, -1, 0, 0); }

// ---- input ---------------------------------------------------------------------------------------

void CMiniGameConcert::OnMouseMove(int32_t x, int32_t y) {
  if (state != 5 && state != 10 && state != 12 && state != 16) return;
  int32_t item = ItemAt(x, y);
  // The play area counts as no item here, so it gets neither a highlight nor the hover sound.
  if (item == CONCERTITEM_PLAY) item = CONCERTITEM_NONE;
  if (item == hoverItem_) return;
  SetHighlight(hoverItem_, false);
  SetHighlight(item, true);
  if (item != CONCERTITEM_NONE) Sound_Play(kSoundHover, 0);
  hoverItem_ = item;
}

// Menus act on release, and only if the button went down on the same item. Notes need both edges,
// so the press is handled at once.
void CMiniGameConcert::OnClick(int32_t down, int32_t x, int32_t y) {
  const int32_t item = ItemAt(x, y);
  if (down) {
    buttonHeld_ = true;
    downItem_ = item;
    if (state == 10 && item == CONCERTITEM_PLAY) {
      // The first note in chart order that accepts the press ends the loop, so one press serves
      // one note.
      for (int32_t i = 0; i < chart_.noteCount; ++i)
        if (chart_.notes[i].Press()) break;
    }
    return;
  }
  buttonHeld_ = false;
  const int32_t was = downItem_;
  downItem_ = CONCERTITEM_NONE;
  switch (state) {
    case 5:
      if (item != was) break;
      if (item == CONCERTITEM_LEFT) TurnCarousel(-1);
      else if (item == CONCERTITEM_RIGHT) TurnCarousel(1);
      else if (item == CONCERTITEM_START) StartStage();
      break;
    case 10:
      // The release reaches the notes wherever the press began, but it must happen over the play
      // area.
      if (item == CONCERTITEM_PLAY) {
        for (int32_t i = 0; i < chart_.noteCount; ++i)
          if (chart_.notes[i].Release()) break;
      } else if (item == CONCERTITEM_PAUSE && was == CONCERTITEM_PAUSE) {
        Sound_Play(kSoundClick, 0);
        ShowPauseMenu(true);
        ToggleMusicPause();
        state = 11;
      }
      break;
    case 12:
      if (item != was) break;
      if (item == CONCERTITEM_RESUME) {
        Sound_Play(kSoundClick, 0);
        ShowPauseMenu(false);
        ToggleMusicPause();
        state = 10;
      } else if (item == CONCERTITEM_QUIT) {
        Sound_Play(kSoundClick, 0);
        ShowPauseMenu(false);
        ToggleMusicPause();
        ResetRound();
        state = 3;
      }
      break;
    case 16:
      if (item != was) break;
      // Next is accepted only when the result allows it; otherwise the click does nothing.
      if (item == CONCERTITEM_RETRY || item == CONCERTITEM_BACK ||
          (item == CONCERTITEM_NEXT && result_.nextAvailable)) {
        Sound_Play(kSoundClick, 0);
        CurtainFade(0, 255, 30);
        // Stored for state 17, which acts on it after the fade.
        choice_ = item == CONCERTITEM_RETRY  ? CONCERTCHOICE_RETRY
                  : item == CONCERTITEM_NEXT ? CONCERTCHOICE_NEXT
                                             : CONCERTCHOICE_BACK;
        state = 17;
      } else if (item == CONCERTITEM_SHARE) {
        Sound_Play(kSoundClick, 0);
        MgShare_PostResult(kMgShareConcert, stage, score_.score);
      } else if (item == CONCERTITEM_SCREENSHOT) {
        Sound_Play(kSoundClick, 0);
        MgShare_SaveCapture(kMgShareConcert, 233);
      }
      break;
    case 22:
      // Any release closes the unlock pictures, wherever the pointer is.
      for (int32_t s = 292; s <= 300; ++s) MgTween_Add(kConcertOwner, MGTWEEN_FADE, s, -255, 15);
      state = 23;
      break;
    default: break;
  }
}

void CMiniGameConcert::OnArrowKey(int32_t key) {
  // The arrows work while the selection rests, so a turn cannot begin during another one's tweens.
  if (state != 5) return;
  if (key == kKeyLeft) TurnCarousel(-1);
  else if (key == kKeyRight) TurnCarousel(1);
}
