// The cleaning game's life cycle, rules steps, state machine and pointer handling. Its pictures,
// screens and sounds are in sweeper_screens.cpp.
#include "minigame/sweeper_game.h"

#include <new>

#include "minigame/board.h"
#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_share.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "minigame/sweeper_art.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t kOwner = kSweeperOwner;
constexpr int32_t kBonusFrames = 300;

// Both ends belong to the range, so 76 to 275 covers 200 pixels.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

CMiniGameSweeper::~CMiniGameSweeper() {
  if (state != 0) {
    End();
    state = 0;
  }
  FreeDirt();
}

// Can run again on the same object, which is how state 22 restarts the game, so it resets every
// running value itself. On failure state is left as it was.
bool CMiniGameSweeper::Start() {
  if (param == 0 || stage == 0) return false;
  madeTarget_ = MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(0.0f);
  char* text = MgData_LoadFile(kSweeperDataFile);
  const bool read = text && Sweeper_ReadSettings(text, &settings);
  MgData_Free(text);
  if (!read) {
    // The target was made before the settings were read, so a failed read has to give it back.
    MgBoard_FreeTargets();
    madeTarget_ = false;
    return false;
  }
  FreeDirt();
  Sweeper_ClearSpots();
  MgTween_ClearAll();
  LoadBoard();
  LoadSounds();
  state = 1;
  buttonHeld = false;
  tool = 0;
  timer = settings.startTime;
  secondCounter = 0;
  // A start phase past the last one plays as the last; one below 0 as the first.
  const int32_t first = settings.startPhase < 0 ? 0 : (settings.startPhase > kSweeperLastPhase ? kSweeperLastPhase
                                                                                               : settings.startPhase);
  // One below the first phase to play, because NextPhase steps up before anything is dealt: a
  // start phase of 3 is stored as 2 and played as 3. Both 0 and 1 begin with phase 1.
  phase = first == 0 ? 0 : first - 1;
  specialPhase = false;
  score = 0;
  shownScore = 0;
  counting = false;
  freezeFrames = 0;
  starPowerFrames = 0;
  cleanedInPhase = false;
  pressedCode = 0;
  hoverCode = 0;
  popupSlot = kSwSlotPopupFirst;
  frameCounter = 0;
  // With no current phase, the first NextPhase pays no time bonus for a phase that wasn't played.
  current = nullptr;
  timeUp = false;
  DrawScore();
  DrawTimer();
  DrawPhase();
  Sound_LoadBgm("BGM_FC25", 1);
  Sound_StartBgm();
  PlayLine(0);
  return true;
}

void CMiniGameSweeper::End() {
  FreeDirt();
  MgTween_ClearAll();
  MgBoard_FreeSlot(kOwner, -1);
  MgBoard_FreeTargets();
  madeTarget_ = false;
  for (int32_t id = 1; id <= 8; ++id) Sound_Unload(id, 0);
  // The time-up sound is loaded under an id of its own each game: it goes with the game.
  if (timeUpSound_ >= 0) Sound_Unload(timeUpSound_, 0);
  // Marks the sound as gone, so a second End doesn't unload the id again.
  timeUpSound_ = -1;
  Sound_StopBgm();
  Sound_StopBgm();
  state = 0;
}

void CMiniGameSweeper::FreeDirt() {
  // Taken by reference so the array entry itself becomes null. The sweep loops stop at the first
  // null entry, and a second call finds nothing to delete.
  for (SWEEPERDIRT*& d : dirt) {
    if (!d) continue;
    MgBoard_FreeSlot(kOwner, d->slot);
    delete d;
    d = nullptr;
  }
  dirtCount = 0;
}

// ---- rules steps ------------------------------------------------------------------------------

void CMiniGameSweeper::DealPhase() {
  // Lays out the dirt of the current phase, hidden and at scale 0; PopInDirt brings it up later.
  // NextPhase must have set phase and current first. When spots or memory run out the phase simply
  // has fewer pieces.
  FreeDirt();
  int32_t count = 0, layers = 1;
  Sweeper_PhaseCounts(current, phase, &count, &layers);
  Sweeper_ClearSpots();
  for (int32_t i = 0; i < count && dirtCount < kSweeperMaxDirt; ++i) {
    SWEEPERSPOT* spot = Sweeper_PickSpot(layers);
    if (!spot) break;
    // Uses the layer count before it is raised: the first dirt on a spot takes slots[0], the next
    // slots[1]. The spot is changed only once the allocation has succeeded.
    const int32_t slot = spot->slots[spot->layers < kSweeperLayers ? spot->layers : kSweeperLayers - 1];
    auto* d = new (std::nothrow) SWEEPERDIRT();
    if (!d) break;
    ++spot->layers;
    spot->used = 1;
    d->active = true;
    d->kind = static_cast<int32_t>(MgRandom(kSweeperKinds));
    d->hitPoints = kSweeperNewHitPoints;
    d->spot = spot;
    d->slot = slot;
    MgBoard_CloneSlot(kOwner, kSwSlotDirtLook + d->kind, slot);
    MgBoard_SetPos(slot, static_cast<float>(spot->left), static_cast<float>(spot->top));
    MgBoard_RestartAnimation(slot);
    MgBoard_SetScale(slot, 0.0f);
    MgBoard_Show(slot, false);
    dirt[dirtCount++] = d;
  }
}

void CMiniGameSweeper::PopInDirt() {
  for (int32_t i = 0; i < dirtCount; ++i) {
    SWEEPERDIRT* d = dirt[i];
    // The shown test lets ApplyBonus call this in mid-phase: only the revived pieces, whose flag
    // it cleared, pop in again.
    if (!d || !d->active || d->shown) continue;
    d->shown = true;
    MgBoard_Show(d->slot, true);
    // A random delay for each piece staggers their appearance.
    MgTween_AddDelayed(kOwner, MGTWEEN_SCALE, d->slot, 100, 10, static_cast<int32_t>(MgRandom(20)));
  }
}

// One step of a stroke over all the dirt. A negative result from SweeperDirt_Wipe means the piece
// is finished and goes to CleanDirt; any result but 0 counts as a hit, and the sound plays once
// however many were hit. CleanDirt may change state, so callers must look at it again afterwards.
void CMiniGameSweeper::SweepAt(int32_t x, int32_t y) {
  Sweeper_ClearTouched();
  const int32_t t = StrokeTool();
  bool lost = false;
  for (int32_t i = 0; i < kSweeperMaxDirt && dirt[i]; ++i) {
    const int32_t r = SweeperDirt_Wipe(dirt[i], t, x, y);
    if (r < 0) CleanDirt(i);
    lost = lost || r != 0;
  }
  if (lost) Sound_Play(1, 0);
}

// Finishes a wiped-out piece but keeps its entry in the array, since the loops need the entries
// without gaps and the revive bonus reuses them. A star scores nothing and starts the bonus
// through state 20.
void CMiniGameSweeper::CleanDirt(int32_t index) {
  if (index < 0 || index >= kSweeperMaxDirt || !dirt[index]) return;
  SWEEPERDIRT& d = *dirt[index];
  if (d.kind == kSweeperStar) {
    MgBoard_Show(d.slot, false);
    d.active = false;
    starIndex = index;
    bonusKind = static_cast<int32_t>(MgRandom(4));
    state = 20;
    return;
  }
  const SWEEPERSPOT& spot = *d.spot;
  // One time in a hundred the dirt turns into a star in the same slot, 300 to the right of its
  // spot. It stays active and must be wiped again for the bonus, while the dirt's own points are
  // still paid below.
  if (MgRandom(100) == 0) {
    MgBoard_CloneSlot(kOwner, kSwSlotStar, d.slot);
    MgBoard_LoadAnimation(d.slot, "mg02_tbox.anm");
    MgBoard_SetPos(d.slot, static_cast<float>(spot.left + 300), static_cast<float>(spot.top));
    MgBoard_SetAlpha(d.slot, 255);
    MgBoard_SetScale(d.slot, 100.0f);
    MgBoard_Show(d.slot, true);
    d.appearing = true;
    d.tracking = false;
    d.kind = kSweeperStar;
    d.hitPoints = kSweeperStarHitPoints;
  } else {
    MgBoard_Show(d.slot, false);
    d.active = false;
    d.hitPoints = 0;
  }
  // Without a phase record a piece is worth 10. A special phase doubles either value.
  int32_t points = current ? current->points : 10;
  if (specialPhase) points *= 2;
  ShowPopup(spot, points);
  Sound_Play(2, 0);
  AddScore(points);
  cleanedInPhase = true;
}

void CMiniGameSweeper::AddScore(int32_t n) {
  if (score > kSweeperScoreLimit - 1) return;
  // Added in 64 bits so the sum can't overflow before it is held between 0 and the limit. Once the
  // limit is reached the function returns early, without a sound.
  int64_t sum = static_cast<int64_t>(score) + n;
  if (sum > kSweeperScoreLimit) sum = kSweeperScoreLimit;
  if (sum < 0) sum = 0;
  score = static_cast<int32_t>(sum);
  if (score != shownScore) {
    counting = true;
    // Switches to the lit frame beside the plain one; CountUp switches back when the shown score
    // has caught up.
    MgBoard_SetSrcOffset(kSwSlotScoreFrame, sweeper_art::kScoreFrame.x + sweeper_art::kScoreFrame.w,
                         sweeper_art::kScoreFrame.y);
  }
  Sound_Play(6, 0);
}

// Moves the shown score one step towards the real one. States 6, 7, 9 and 10 all call it, so a
// count begun in play carries on under the clear banner and the title.
void CMiniGameSweeper::CountUp() {
  if (!counting) return;
  shownScore = MgTween_CountUp(shownScore, score);
  DrawScore();
  if (shownScore == score) {
    counting = false;
    MgBoard_SetSrcOffset(kSwSlotScoreFrame, sweeper_art::kScoreFrame.x, sweeper_art::kScoreFrame.y);
  }
}

void CMiniGameSweeper::ApplyBonus() {
  for (int32_t s = kSwSlotStar; s <= kSwSlotSparkle + 2; ++s) MgBoard_Show(s, false);
  // Set before the switch because the revive bonus replaces it with 12, to wait for its pop-in.
  state = 6;
  switch (bonusKind) {
    // The timer takes 60 updates as a second, so 300 frames hold it for five seconds.
    case 0: freezeFrames = kBonusFrames; break;
    // Phase 7 pays 700, or 1400 when special; the last phase pays a flat 10000.
    case 1: AddScore(phase < kSweeperLastPhase ? phase * (specialPhase ? 200 : 100) : 10000); break;
    case 2:
      starPowerFrames = kBonusFrames;
      // The overlay starts at y = -300 and PlayFrame moves it down one pixel a frame until it
      // reaches 0 and is hidden.
      MgBoard_SetPos(kSwSlotStarPower, 0.0f, static_cast<float>(-starPowerFrames));
      MgBoard_Show(kSwSlotStarPower, true);
      break;
    case 3: {
      int32_t revived = 0;
      // Brings back at most kSweeperKinds inactive pieces, each as a different kind because
      // revived also serves as the kind. The wiped star may be among them. They come back with
      // kSweeperStarHitPoints, not the full count of a newly dealt piece.
      for (int32_t i = 0; i < dirtCount && revived < kSweeperKinds; ++i) {
        SWEEPERDIRT* d = dirt[i];
        if (!d || d->active) continue;
        d->active = true;
        d->appearing = false;
        d->tracking = false;
        d->lastX = d->lastY = 0;
        d->kind = revived++;
        d->hitPoints = kSweeperStarHitPoints;
        d->shown = false;
        MgBoard_CloneSlot(kOwner, kSwSlotDirtLook + d->kind, d->slot);
        MgBoard_SetPos(d->slot, static_cast<float>(d->spot->left), static_cast<float>(d->spot->top));
        MgBoard_RestartAnimation(d->slot);
        MgBoard_SetScale(d->slot, 0.0f);
        MgBoard_Show(d->slot, false);
      }
      PopInDirt();
      state = 12;
      break;
    }
    default: break;
  }
}

void CMiniGameSweeper::TickTimer() {
  if (specialPhase || freezeFrames > 0) return;
  // Catches a timer that is already negative, as AddTime can leave it at -1.
  if (timer < 0) {
    timeUp = true;
    return;
  }
  if (++secondCounter < 60) return;
  secondCounter -= 60;
  --timer;
  DrawTimer();
  if (timer < 10) Sound_Play(7, 0);
  // Time is up below 0, not at 0, so the display stays on 0 for a full second.
  if (timer < 0) timeUp = true;
}

// Stars don't hold a phase open: only active pieces of the ordinary kinds below kSweeperKinds
// count.
bool CMiniGameSweeper::PhaseClear() const {
  for (int32_t i = 0; i < dirtCount; ++i) {
    const SWEEPERDIRT* d = dirt[i];
    if (d && d->active && d->kind >= 0 && d->kind < kSweeperKinds) return false;
  }
  return true;
}

void CMiniGameSweeper::NextPhase() {
  // Pays the bonus of the phase just finished, so it has to come before current is replaced.
  if (current && phase != 0) AddTime(current->timeBonus);
  // The last phase is not passed; clearing it deals the same phase number again.
  if (phase < kSweeperLastPhase) ++phase;
  current = Sweeper_FindPhase(settings, phase);
  DrawPhase();
}

void CMiniGameSweeper::AddTime(int32_t n) {
  // Summed in 64 bits, then held between -1 and kSweeperMaxTime. A full clock also starts its
  // second afresh.
  const int64_t t = static_cast<int64_t>(timer) + n;
  if (t > kSweeperMaxTime) {
    timer = kSweeperMaxTime;
    secondCounter = 0;
  } else {
    timer = static_cast<int32_t>(t < -1 ? -1 : t);
  }
  DrawTimer();
  Sound_Play(5, 0);
}

void CMiniGameSweeper::NextTool() {
  tool = (tool + 1) % kSweeperKinds;
  // The icons lie side by side, 48 apart, so tool 2 is cut at x = 96.
  MgBoard_SetSrcOffset(kSwSlotToolIcon, sweeper_art::kToolIcon.x + sweeper_art::kToolIcon.w * tool,
                       sweeper_art::kToolIcon.y);
  MgBoard_CloneSlot(kOwner, kSwSlotCursorLook + tool, kSwSlotCursor);
  MgBoard_Show(kSwSlotCursor, true);
  // The new cursor picture has to be put at the last pointer position, as no mouse move need
  // follow the click.
  PlaceCursor(lastX_, lastY_);
  Sound_Play(3, 0);
}

// ---- hit tests --------------------------------------------------------------------------------

int32_t CMiniGameSweeper::PlayHit(int32_t x, int32_t y) {
  // Tested before the button and on y alone, so in the shared rows 492 to 504 the field wins:
  // (150, 500) is field, and the button answers only from 505 down.
  if (In(y, 69, 504)) return kSwHitField;
  if (In(x, 111, 253) && In(y, 492, 638)) return kSwHitToolButton;
  return kSwHitNone;
}

int32_t CMiniGameSweeper::IntroHit(int32_t x, int32_t y) {
  return In(x, 76, 275) && In(y, 200, 292) ? kSwHitStart : kSwHitNone;
}

// The ranges repeat the positions and sizes in sweeper_art.h: the next button is 143 wide from
// 109, hence 251. Moving a picture means changing both.
int32_t CMiniGameSweeper::ScoresHit(int32_t x, int32_t y) {
  if (In(x, 109, 251) && In(y, 440, 505)) return kSwHitNext;
  if (In(x, 119, 176) && In(y, 544, 603)) return kSwHitCapture;
  if (In(x, 183, 240) && In(y, 544, 603)) return kSwHitShare;
  return kSwHitNone;
}

// ---- state machine ----------------------------------------------------------------------------

bool CMiniGameSweeper::TweensDone() {
  // Steps the tweens as well as testing them, so it may be called only once a frame.
  if (!MgTween_UpdateAll()) return false;
  MgTween_ClearAll();
  return true;
}

void CMiniGameSweeper::PlayFrame() {
  if (freezeFrames > 0) --freezeFrames;
  if (starPowerFrames > 0) {
    --starPowerFrames;
    MgBoard_SetPos(kSwSlotStarPower, 0.0f, static_cast<float>(-starPowerFrames));
    if (starPowerFrames == 0) MgBoard_Show(kSwSlotStarPower, false);
  }
  // Looked at before the timer, so cleaning the last piece wins over time running out in the same
  // frame. The flag keeps a phase in which nothing was cleaned from counting as cleared.
  if (cleanedInPhase && PhaseClear()) {
    frameCounter = 0;
    ShowClear();
    state = 7;
    return;
  }
  CountUp();
  TickTimer();
  if (timeUp) {
    ShowTimeUp();
    frameCounter = 0;
    buttonHeld = false;
    state = 14;
  }
}

// Runs one frame and returns the state. A cleared phase goes 6, 7, 8 and, after its title, 11 and
// 12 back to 6. A wiped star goes 20, 21 and returns to 6 or 12. Time up leads through 14, 15 and
// 16 to the result in 17; from there the next button leads by 18 to the scores in 19, and then to
// 22, which restarts.
int32_t CMiniGameSweeper::Update() {
  // The states that wait for their tweens step them themselves.
  switch (state) {
    case 9: case 10: case 12: case 16: case 18: case 21: break;
    default: MgTween_UpdateAll(); break;
  }
  switch (state) {
    case 0:
    case 5: TickTimer(); break;
    case 1: state = 2; break;
    case 2: state = 3; break;
    case 3:
      ShowIntro();
      state = 4;
      break;
    case 6: PlayFrame(); break;
    case 7:
      CountUp();
      if (++frameCounter >= 60) {
        PlayLine(specialPhase ? 5 : 4);
        // Bonuses still running end with the phase and don't carry into the next.
        starPowerFrames = 0;
        freezeFrames = 0;
        MgBoard_Show(kSwSlotStarPower, false);
        state = 8;
      }
      break;
    case 8:
      MgBoard_Show(kSwSlotBanner, false);
      // Must come before DealPhase, which reads the new phase and current.
      NextPhase();
      DealPhase();
      for (int32_t s = kSwSlotPopupFirst; s <= kSwSlotPopupLast; ++s) MgBoard_FreeSlot(kOwner, s);
      popupSlot = kSwSlotPopupFirst;
      cleanedInPhase = false;
      ShowTitle();
      // Phase 1 begins at once; later phases first wait in state 9 for the title's tweens.
      if (phase == 1) {
        BeginPhase();
      } else {
        state = 9;
      }
      break;
    case 9:
      CountUp();
      if (TweensDone()) BeginPhase();
      break;
    case 10:
      CountUp();
      if (TweensDone()) {
        frameCounter = 0;
        state = 11;
      }
      break;
    case 11:
      if (++frameCounter >= 60) {
        for (int32_t s = kSwSlotTitlePlate; s <= kSwSlotTitleSpecial; ++s) MgBoard_Show(s, false);
        PopInDirt();
        state = 12;
      }
      break;
    case 12:
      if (TweensDone()) state = 6;
      break;
    case 14:
      if (++frameCounter >= 120) {
        MgBoard_Show(kSwSlotBanner, false);
        state = 15;
      }
      break;
    case 15:
      ShowResult();
      // Reward and record are given once, because this state lasts a single frame.
      MiniGame_PayReward(static_cast<int32_t>(kOwner), score);
      MgRecord_AddScore(static_cast<int32_t>(kOwner), 0, score);
      state = 16;
      break;
    case 16:
      if (TweensDone()) state = 17;
      break;
    case 17:
      if (shownScore != score) {
        shownScore = MgTween_CountUp(shownScore, score);
        DrawResultScore();
      }
      break;
    case 18:
      if (TweensDone()) state = 19;
      break;
    case 20:
      ShowBonus();
      state = 21;
      break;
    case 21:
      if (TweensDone()) ApplyBonus();
      break;
    case 22:
      End();
      // End has left state at 0 and a successful Start sets 1; -1 tells the caller that the
      // restart failed.
      if (!Start()) state = -1;
      break;
    default: break;
  }
  return state;
}

// ---- pointer ----------------------------------------------------------------------------------

void CMiniGameSweeper::OnMouseMove(int32_t x, int32_t y) {
  lastX_ = x;
  lastY_ = y;
  PlaceCursor(x, y);
  switch (state) {
    case 4:
      hoverCode = IntroHit(x, y);
      MgBoard_Show(kSwSlotStartLit, hoverCode == kSwHitStart);
      break;
    case 6:
      if (buttonHeld) SweepAt(x, y);
      // Tested again because the sweep may have finished a star and moved to state 20, where the
      // play hover no longer applies.
      if (state == 6) SetPlayHover(PlayHit(x, y));
      break;
    case 17:
    case 19: SetScoresHover(ScoresHit(x, y)); break;
    default: break;
  }
}

void CMiniGameSweeper::OnButton(int32_t down, int32_t x, int32_t y) {
  lastX_ = x;
  lastY_ = y;
  switch (state) {
    case 4: {
      const int32_t code = IntroHit(x, y);
      buttonHeld = down != 0;
      if (down) {
        pressedCode = code;
      } else {
        // A click counts only when press and release are both on the button, so sliding on or off
        // it does nothing.
        if (code == kSwHitStart && pressedCode == kSwHitStart) CloseIntro();
        pressedCode = 0;
      }
      break;
    }
    case 6: {
      const int32_t code = PlayHit(x, y);
      if (down) {
        if (code == kSwHitNone || code == kSwHitToolButton) {
          buttonHeld = true;
          pressedCode = code;
        } else if (code == kSwHitField) {
          buttonHeld = true;
          const int32_t t = StrokeTool();
          for (int32_t i = 0; i < kSweeperMaxDirt && dirt[i]; ++i)
            if (SweeperDirt_Wipe(dirt[i], t, x, y) < 0) CleanDirt(i);
          pressedCode = kSwHitField;
        }
      } else {
        if (code == kSwHitToolButton && pressedCode == kSwHitToolButton) NextTool();
        else if (code == kSwHitField || (code == kSwHitToolButton && pressedCode == kSwHitField)) SweepAt(x, y);
        buttonHeld = false;
        pressedCode = 0;
      }
      break;
    }
    case 17:
    case 19: {
      const int32_t code = ScoresHit(x, y);
      buttonHeld = down != 0;
      if (down) {
        pressedCode = code;
        break;
      }
      // Copied and cleared first, so that no way out of this case leaves an old press behind.
      const int32_t pressed = pressedCode;
      pressedCode = 0;
      if (code != pressed) break;
      if (code == kSwHitNext) {
        Sound_Play(4, 0);
        SetScoresHover(kSwHitNone);
        // The same button leads from the result to the high scores, and from there to a new game.
        if (state == 17) {
          for (int32_t s = kSwSlotResultBase; s <= kSwSlotResultLight; ++s) MgBoard_Show(s, false);
          ShowHighScores();
          state = 18;
        } else {
          for (int32_t s = kSwSlotScoresBase; s <= kSwSlotScoresTitle; ++s) MgBoard_Show(s, false);
          state = 22;
        }
      } else if (code == kSwHitCapture) {
        MgShare_SaveCapture(kMgShareCleaning, kSwLastCaptureSlot);
      } else if (code == kSwHitShare) {
        MgShare_PostResult(kMgShareCleaning, 0, score);
      }
      break;
    }
    default:
      // The held button is still followed, so a press kept through a title sweeps on the first
      // move in state 6. The pressed code is dropped, so it can't complete a click in a later
      // state.
      buttonHeld = down != 0;
      pressedCode = 0;
      break;
  }
}
