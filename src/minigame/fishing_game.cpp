// The fishing game's life cycle, its state machine and the steps of a cast.
#include "minigame/fishing_game.h"

#include <cstdint>

#include "minigame/board.h"
#include "minigame/fishing_slots.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "minigame/ship_controls.h"
#include "platform/font.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kOwner = kFishingOwner;
constexpr int32_t kCentrePan = 3;
// Counted down once per Update: the player has at most 300 updates to strike.
constexpr int32_t kStrikeFrames = 300;
// How many updates the lost view and the catch view each stay up.
constexpr int32_t kAfterFrames = 180;

// Whether two crank samples follow each other: one flag for the whole program.
bool g_crankTracking = false;

const char* const kStartLine[] = {"BEL_S20015"};
const char* const kPlaceLines[] = {"BEL_S20016", "BEL_S20017"};
const char* const kCastLines[] = {"BEL_S20018", "BEL_S20019"};
const char* const kBiteLines[] = {"BEL_S20020", "BEL_S20021"};
const char* const kCheerLines[] = {"BEL_S20022", "BEL_S20023", "BEL_S20024"};
const char* const kCatchLines[] = {"BEL_S20025", "BEL_S20026", "BEL_S20027"};
const char* const kLostLines[] = {"BEL_S20028", "BEL_S20029", "BEL_S20030"};


}  // namespace

// param starts at 0, which Start refuses, so it must be set before the game can start.
CMiniGameFishing::CMiniGameFishing() {
  state = 0;
  param = 0;
  stage = 1;
}

CMiniGameFishing::~CMiniGameFishing() {
  // state is nonzero from a successful Start on, so it tells whether there is anything to release.
  // End itself leaves it unchanged.
  if (state != 0) End();
  state = 0;
}

void CMiniGameFishing::PlayEffect(int32_t id) { Sound_Play(id, 0); }

void CMiniGameFishing::Speak(const char* const* lines, int32_t count) {
  // Voices play only when param is 1. count must not exceed the length of lines, since it bounds
  // the random index.
  if (param != 1 || count <= 0) return;
  const int32_t i = count == 1 ? 0 : static_cast<int32_t>(MgRandom(static_cast<uint32_t>(count)));
  Sound_PlayNamedVoice(lines[i], kCentrePan, -1, 0, 0);
}

bool CMiniGameFishing::Start() {
  // Refuses before anything is created, so a failed Start leaves nothing to release.
  if (param == 0 || stage == 0) return false;
  MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(1000.0f);
  fifthChoice = MgItem_Has(0, 9) ? 1 : 0;
  LoadBoard();
  state = 1;
  Fishing_ReadMessages(&messages);
  pressed = 0;
  pressedArea = 0;
  choice = 0;
  hoveredArea = 0;
  bookRow = 0;
  fight = 0;
  gauge = 0;
  g_crankTracking = false;
  Sound_LoadBgm("BGM010", 1);
  Sound_StartBgm();
  Speak(kStartLine, 1);
  return true;
}

void CMiniGameFishing::End() {
  Sound_StopBgm();
  Sound_StopBgm();
  MgBoard_FreeGlyph(-1);
  if (fontDc.font) PlatFont_Delete(fontDc.font);
  // Cleared after the font is deleted, so that a second End does not delete it again.
  fontDc = FONTDC{};
  StopBobs();
  // These are the fixed effect numbers PlayEffect uses. The landing sound gets its number when it
  // is loaded, so it is unloaded separately.
  for (int32_t id = 1; id <= 11; ++id) Sound_Unload(id, 0);
  if (landSound_) Sound_Unload(landSound_, 0);
  landSound_ = 0;
  // Tweens act on slots by number, so they go before the slots are freed.
  MgTween_ClearAll();
  MgBoard_FreeSlot(kOwner, -1);
  MgBoard_FreeTargets();
  g_crankTracking = false;
}

// ---- bobs and views ---------------------------------------------------------------------------

void CMiniGameFishing::StepBobs() {
  for (FISHINGBOB& b : bobs) FishingBob_Step(&b);
}

void CMiniGameFishing::StopBobs() {
  for (FISHINGBOB& b : bobs) FishingBob_Stop(&b);
}

void CMiniGameFishing::StartBobs() {
  // This reuses the bob that moved the float during the wait; from the bite on it moves the line.
  FishingBob_Start(&bobs[0], 3, kSlotLine);
  FishingBob_Start(&bobs[1], 2, kSlotSplash);
  float x = 0.0f, y = 0.0f;
  MgBoard_GetPos(kSlotSplash, &x, &y);
  // The second splash is set 32 below the first before its own bob starts.
  MgBoard_SetPos(kSlotSplash2, x, y + 32.0f);
  FishingBob_Start(&bobs[2], 4, kSlotSplash2);
}

void CMiniGameFishing::PlaceGauge() {
  if (!gauge) return;
  // The marker runs from x = 284 at a fight value of 0 or less to 34 at the top, one pixel left
  // for each 40 points: 4000 gives 284 - 100 = 184.
  const int32_t x = fight <= 0 ? 284 : fight >= kFishingFightTop ? 34 : 284 - fight / 40;
  MgBoard_SetPos(kSlotGaugeMarker, static_cast<float>(x), 599.0f);
}

// Back to the waiting view from the strike, fight or flash: the bobs stop.
void CMiniGameFishing::WaitingView() {
  // Hiding the slots would not stop their bobs. With gauge at 0, PlaceGauge leaves the marker
  // alone until the next bite or fight sets it again.
  StopBobs();
  gauge = 0;
  FishingSlots_Show({6, 9, 10, 11, 12, 13, 15, 17, 18, 19, 20, 21}, false);
  FishingSlots_Show({4, 7, 16, kSlotBack}, true);
}

// ---- the steps of a cast ------------------------------------------------------------------------

bool CMiniGameFishing::PrepareCast() {
  // The stage is read afresh before the weights are adjusted, so adjustments for the choice do not
  // pile up. Later casts at the same place go back to state 16 and keep this table.
  if (!Fishing_ReadStage(stage, 0, &place)) return false;
  Fishing_AdjustWeights(&place, choice);
  MgBoard_Show(kSlotBack, true);
  FishingSlots_RestartClouds();
  return true;
}

bool CMiniGameFishing::CheckBite() {
  // A wait of 3 gives three calls without a bite and the first draw on the fourth. After that
  // there is a draw on each call until one yields a fish.
  if (biteWait > 0) {
    --biteWait;
    return false;
  }
  const int32_t i = Fishing_DrawBite(place);
  if (i < 0) return false;
  hooked = place.fish[i];
  return true;
}

int32_t CMiniGameFishing::StepFight() {
  // 0 means the fight goes on. In state 21, 1 is a catch and 2 a loss; in state 19, either one
  // loses the fish.
  const int32_t result = Fishing_StepFightValue(&fight, hooked.power);
  PlaceGauge();
  return result;
}

// Turns the movement between two samples around the reel's centre into fight points. A reset
// forgets the last sample, so the next one only sets the starting point and earns nothing.
void CMiniGameFishing::Crank(int32_t reset, int32_t x, int32_t y) {
  if (reset) {
    g_crankTracking = false;
    return;
  }
  const int32_t dx = x - kFishingReelX, dy = y - kFishingReelY;
  const float angle = Fishing_CrankAngle(dx, dy);
  if (g_crankTracking) {
    const int32_t gain = Fishing_CrankGain(crankDx, crankDy, dx, dy, hooked.weight);
    // The cross product is zero when both samples lie on one line through the centre, so moving
    // from (10, 0) to (20, 0) neither turns the handle nor plays the sound. The products are taken
    // in 64 bits because they could overflow 32.
    if (static_cast<int64_t>(dy) * crankDx != static_cast<int64_t>(dx) * crankDy) {
      // Added in 64 bits and capped, so a large gain cannot wrap round to a negative value.
      const int64_t v = static_cast<int64_t>(fight) + gain;
      fight = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
      // The difference of the angles is in radians; dividing by two pi and multiplying by 360
      // gives degrees.
      MgBoard_RotateByEx(kSlotHandle, (angle - crankAngle) * 360.0f / 6.2831854820251465f, false);
      PlayEffect(11);
    }
  }
  crankDx = dx;
  crankDy = dy;
  crankAngle = angle;
  g_crankTracking = true;
}

void CMiniGameFishing::Catch() {
  FishingSlots_LoadFish(hooked.fishno, kSlotFishPicture, kSlotFishName);
  // True when the current message asks for this very fish. The range checks come first, so an
  // empty list or an index outside it never reaches entries.
  const bool requested = messages.count > 0 && messages.current >= 0 && messages.current < messages.count &&
                         messages.entries[messages.current].fishno == hooked.fishno;
  if (requested) {
    LoadScoreLabel(kSlotBonusLabel, hooked.score);
    LoadScoreLabel(kSlotScoreLabel, hooked.score);
    FishingSlots_PlaceBonusLabel(kSlotBonusLabel);
    for (int32_t s : {kSlotBonusLabel, kSlotScoreLabel}) {
      const int32_t delay = s == kSlotBonusLabel ? 20 : 30;
      // Each label starts invisible and 30 lower, then rises to its place while fading in. The
      // bonus label starts at 20 and the score label at 30, so they appear one after the other.
      MgBoard_SetAlpha(s, 0);
      MgBoard_MoveBy(s, 0.0f, 30.0f);
      MgTween_AddDelayed(kOwner, MGTWEEN_MOVE_Y, s, -30, 20, delay);
      MgTween_AddDelayed(kOwner, MGTWEEN_FADE, s, 255, 20, delay);
    }
  } else {
    LoadScoreLabel(kSlotScoreLabel, hooked.score);
    MgBoard_SetAlpha(kSlotScoreLabel, 0);
    MgBoard_MoveBy(kSlotScoreLabel, 0.0f, 30.0f);
    MgTween_AddDelayed(kOwner, MGTWEEN_MOVE_Y, kSlotScoreLabel, -30, 20, 20);
    MgTween_AddDelayed(kOwner, MGTWEEN_FADE, kSlotScoreLabel, 255, 20, 20);
  }
  // The catch view.
  FishingSlots_Show({4, 7, 16, kSlotBack}, false);
  FishingSlots_Show({8, 22, 23, 24, 25, 26}, true);
  MgRecord_AddCounter(kOwner, hooked.fishno, 1);
  // The counter goes up with each catch, but the item is given only when the player has none of
  // that fish yet.
  if (MgItem_Count(4, hooked.fishno) == 0) MgItem_Give(4, hooked.fishno, nullptr);
  MiniGame_PayReward(kOwner, hooked.score);
  PlayEffect(9);
  Speak(kCatchLines, 3);
  MgBoard_Show(kSlotFlash, true);
  // State 24 has faded the flash in to 255. It starts here at full and fades out, so the change to
  // the catch view happens behind it.
  MgBoard_SetAlpha(kSlotFlash, 255);
  MgTween_Add(kOwner, MGTWEEN_FADE, kSlotFlash, -255, 30);
}

void CMiniGameFishing::LoadScoreLabel(int32_t slot, int32_t score) {
  // State 26 only hides the score label, so its last picture is still loaded here and must be
  // freed first.
  MgBoard_FreeSlot(kOwner, slot);
  FishingSlots_LoadScoreLabel(score, slot);
}

// ---- the state machine ------------------------------------------------------------------------

int32_t CMiniGameFishing::Update() {
  // The catch states wait on the tweens themselves; everywhere else they just run.
  auto tweensDone = [] {
    // This advances the tweens as well as testing them, and empties the list once they have all
    // finished.
    if (!MgTween_UpdateAll()) return false;
    MgTween_ClearAll();
    return true;
  };
  // States 24 and 25 advance the tweens through tweensDone; running them here too would move them
  // twice in one call.
  if (state != 24 && state != 25) MgTween_UpdateAll();
  // Most views take a pair of states, one that shows the view and one that waits: 3 and 4 menu, 5
  // and 6 book, 7 and 8 detail, 9 and 10 places. A cast runs from 14 through the wait in 17, the
  // bite in 18 and 19 and the fight in 20 and 21, then to the loss in 22 and 23 or the catch in 24
  // to 26. Both ends return to 16. States 4, 6, 8 and 10 do nothing here, since input moves them
  // on.
  switch (state) {
    case 1:
      state = 3;  // by way of 2
      break;
    case 3:
      ShowMenu();
      state = 4;
      break;
    case 5:
      ShowBook();
      state = 6;
      break;
    case 7:
      ShowDetail();
      state = 8;
      break;
    case 9:
      ShowPlaces();
      Speak(kPlaceLines, 2);
      state = 10;
      break;
    case 11:
      HidePlaces();
      MgBoard_Show(kSlotBack, false);
      hoveredArea = 0;
      state = 14;
      break;
    case 14:
      PrepareCast();
      Speak(kCastLines, 2);
      counter = 0;
      state = 15;
      break;
    case 15:
      if (++counter >= 60) state = 16;
      break;
    case 16: {
      const int32_t lo = place.blankMin, hi = place.blankMax;
      // Equal or reversed limits give the lower one without a draw, so MgRandom never gets 0 or a
      // negative difference turned into a huge number. Limits of 60 and 180 give 60 plus a draw
      // from 120.
      biteWait = lo == hi || hi < lo ? lo : lo + static_cast<int32_t>(MgRandom(static_cast<uint32_t>(hi - lo)));
      FishingSlots_PlaceFloat();
      FishingBob_Start(&bobs[0], 1, kSlotFloat);
      // Each cast loads the landing sound again, so the one from the cast before is released
      // first.
      if (landSound_) Sound_Unload(landSound_, 0);
      landSound_ = Sound_LoadEffect("SE_ZABAN_d", -1, kCentrePan, 0);
      if (landSound_ > 0) Sound_Play(landSound_, 0);
      else landSound_ = 0;
      state = 17;
      break;
    }
    case 17:
      FishingBob_Step(&bobs[0]);
      if (CheckBite()) state = 18;
      break;
    case 18:
      FishingSlots_Show({6, 9, 10, 11, 12, 13, 15, 20, 21}, true);
      FishingSlots_Show({4, 7, 16, kSlotBack}, false);
      MgBoard_SetScale(12, 100.0f);
      MgBoard_RestartAnimation(12);
      // The fight value is ten times the fish's start value: 300 gives 3000 and puts the marker at
      // 284 - 75 = 209.
      fight = hooked.start * 10;
      gauge = 1;
      PlaceGauge();
      StartBobs();
      PlayEffect(7);
      Speak(kBiteLines, 2);
      counter = kStrikeFrames;
      state = 19;
      break;
    case 19: {
      StepBobs();
      const int32_t r = StepFight();
      // The fish is lost when the fight value reaches either end or when the 300 updates pass
      // without a strike. A strike leaves this state through OnClick.
      if (r != 0 || --counter <= 0) {
        WaitingView();
        state = 22;
      }
      break;
    }
    case 20:
      FishingSlots_Show({6, 10, 11, 15, 17, 18, 19, 20, 21}, true);
      FishingSlots_Show({4, 7, 16, kSlotBack}, false);
      MgBoard_SetScale(19, 100.0f);
      MgBoard_RestartAnimation(19);
      // The strike went through WaitingView, which set gauge to 0, so it must be 1 again before
      // PlaceGauge will do anything. fight is not reset and carries on from the strike.
      gauge = 1;
      PlaceGauge();
      StartBobs();
      PlayEffect(8);
      counter = 0;
      state = 21;
      break;
    case 21: {
      StepBobs();
      // The first cheer comes on the 180th update of the fight, then one every 180.
      if (counter % 180 == 179) Speak(kCheerLines, 3);
      ++counter;
      const int32_t r = StepFight();
      if (r == 1) {
        MgBoard_StopAnimation(19);
        MgBoard_SetAlpha(kSlotFlash, 0);
        MgBoard_Show(kSlotFlash, true);
        MgTween_AddDelayed(kOwner, MGTWEEN_FADE, kSlotFlash, 255, 20, 15);
        MgTween_Add(kOwner, MGTWEEN_CURVE_C, kSlotLine, 0, 20);
        // Keeps state 24 going for 60 counts, longer than the flash, which is full after 15 + 20 =
        // 35.
        MgTween_Add(kOwner, MGTWEEN_WAIT, 0, 0, 60);
        state = 24;
      } else if (r == 2) {
        WaitingView();
        state = 22;
      }
      break;
    }
    case 22:
      FishingSlots_Show({4, 7, kSlotBack}, false);
      FishingSlots_Show({5, 14}, true);
      PlayEffect(10);
      Speak(kLostLines, 3);
      counter = kAfterFrames;
      state = 23;
      break;
    case 23:
      if (--counter <= 0) {
        FishingSlots_Show({4, 7, kSlotBack}, true);
        FishingSlots_Show({5, 14}, false);
        // Back to a new float and a new wait at the same place, without another PrepareCast.
        state = 16;
      }
      break;
    case 24:
      if (!tweensDone()) break;
      // Must come before Catch: it shows the waiting slots, which Catch then hides in favour of
      // the catch view.
      WaitingView();
      FishingSlots_PlaceLine();
      Catch();
      state = 25;
      // Falling through gives the tweens that Catch has just added their first step in this same
      // call.
      [[fallthrough]];
    case 25:
      if (tweensDone()) {
        MgBoard_Show(kSlotFlash, false);
        counter = kAfterFrames;
        state = 26;
      }
      break;
    case 26:
      if (--counter <= 0) {
        FishingSlots_Show({4, 7, 16, kSlotBack}, true);
        FishingSlots_Show({8, 22, 23, 24, 25, 26, kSlotScoreLabel}, false);
        // The fish pictures and the bonus label belong to this one catch. The score label is only
        // hidden, and LoadScoreLabel frees it before the next load.
        for (int32_t s : {kSlotFishPicture, kSlotFishName, kSlotBonusLabel}) MgBoard_FreeSlot(kOwner, s);
        state = 16;
      }
      break;
    default:
      break;
  }
  return state;
}

// ---- input ------------------------------------------------------------------------------------

void CMiniGameFishing::OnClick(int32_t down, int32_t x, int32_t y) {
  switch (state) {
    case 4:
    case 6:
    case 10: {
      const int32_t area = HitTest(x, y);
      if (down) {
        pressed = 1;
        pressedArea = area;
        return;
      }
      if (!pressed) return;
      pressed = 0;
      // The menu, the book and the places act only when the release falls on the area that was
      // pressed.
      if (area != pressedArea || area == 0) return;
      if (state == 4) ActMenu(area);
      else if (state == 6) ActBook(area);
      else ActPlaces(area);
      return;
    }
    case 8:
      // Any release closes the detail view, wherever it falls.
      if (!down) CloseDetail();
      return;
    case 17: {
      if (down) {
        pressed = 1;
        pressedArea = ShipCrush_HitTestControls(x, y);
        return;
      }
      pressed = 0;
      const int32_t area = ShipCrush_HitTestControls(x, y);
      if (area == 0) {
        pressedArea = 0;
      } else if (area == kShipControlBack) {
        // The back control is the only one that acts during the wait; it gives up the cast and
        // returns to the menu.
        PlayEffect(3);
        hoveredArea = 0;
        state = 3;
      }
      return;
    }
    case 19:
      if (down) {
        pressed = 1;
      } else if (pressed) {
        pressed = 0;
        // Clears the strike view and stops its bobs before state 20 sets up the fight and starts
        // them again.
        WaitingView();
        state = 20;
      }
      return;
    case 21:
      if (down) {
        pressed = 1;
        // A new press starts a new turn: the reset forgets where the last one ended, and the call
        // below records this point as its start.
        Crank(1, x, y);
      } else {
        pressed = 0;
      }
      Crank(0, x, y);
      return;
    default:
      return;
  }
}

void CMiniGameFishing::OnMouseMove(int32_t x, int32_t y) {
  switch (state) {
    case 4:
    case 6:
    case 10:
      SetHover(HitTest(x, y));
      return;
    case 17:
      SetHover(ShipCrush_HitTestControls(x, y) == kShipControlBack ? kShipControlBack : 0);
      return;
    case 21: {
      const int32_t dx = x - kFishingReelX, dy = y - kFishingReelY;
      const int64_t d2 = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
      // Moves outside the reel are skipped without a reset, so the next one inside is measured
      // from the last point inside. The squares are summed in 64 bits to avoid overflow.
      if (pressed && d2 <= kFishingReelRadius2) Crank(0, x, y);
      return;
    }
    default:
      return;
  }
}

void CMiniGameFishing::OnWheel(int32_t delta) {
  // The wheel works only in the open book, and its direction alone matters, not the size of delta.
  if (state != 6 || delta == 0) return;
  ScrollBook(delta < 0 ? 1 : 0);
}
