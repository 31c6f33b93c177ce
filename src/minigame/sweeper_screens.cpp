// The cleaning game's pictures and sounds: the board slots it fills at the start, the status
// bar's numbers, the popups, titles and banners, the intro, the bonus announcement, the result
// and high-score screens, the cursor and the partner's lines.
#include <cstdio>

#include "graphics/pixel.h"
#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/sweeper_art.h"
#include "minigame/sweeper_game.h"
#include "sound/sound.h"

namespace {

using namespace sweeper_art;

constexpr uint32_t kOwner = kSweeperOwner;

MGSPRITEDEF Def(const SWCELL& c, float x, float y, const char* anim = nullptr) {
  return {MGSPRITE_POS | MGSPRITE_CELL | (anim ? MGSPRITE_ANIM : 0u), c.image, 0, x, y, c.x, c.y, c.w, c.h, anim};
}

void Sprite(int32_t slot, const SWCELL& c, float x, float y, bool shown, const char* anim = nullptr) {
  MgBoard_LoadSprite(kOwner, Def(c, x, y, anim), slot);
  MgBoard_Show(slot, shown);
}

void Image(int32_t slot, const char* name, bool shown) {
  MgBoard_LoadImage(kOwner, name, slot);
  MgBoard_SetPos(slot, 0.0f, 0.0f);
  MgBoard_Show(slot, shown);
}

// Cell n of a row of equal cells.
void Cell(int32_t slot, const SWCELL& c, int32_t n) { MgBoard_SetSrcOffset(slot, c.x + c.w * n, c.y); }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Digits of value (most significant first) on slots, with leading zeros.
void Digits(const int32_t* slots, int32_t count, const SWCELL& c, int32_t value) {
  // Filling from the last slot puts the units there; 42 on seven slots reads 0000042. Digits that
  // do not fit are dropped and a negative value would select cells left of the 0, so callers clamp
  // first.
  for (int32_t i = count - 1; i >= 0; --i) {
    Cell(slots[i], c, value % 10);
    value /= 10;
  }
}

// A tween that brings a slot in from dy pixels away over 30 frames.
void SlideIn(int32_t slot, float dy) {
  // The slot is moved away by dy and the tween brings it back by the same amount, so it ends where
  // it stood and can slide in again in a later game. The present position is taken as the resting
  // place, so a second call during a slide would shift it for good.
  if (!MgBoard_IsUsed(slot)) return;
  float x = 0.0f, y = 0.0f;
  MgBoard_GetPos(slot, &x, &y);
  MgBoard_SetPos(slot, x, y + dy);
  MgTween_Add(static_cast<int32_t>(kOwner), MGTWEEN_MOVE_Y, slot, static_cast<int32_t>(-dy), 30);
}

void FadeIn(int32_t slot, int32_t frames, int32_t delay = 0) {
  // Alpha goes to 0 before the slot is shown, so it cannot flash at full strength. The tween's 255
  // is a change, not a target, and relies on this start value.
  MgBoard_SetAlpha(slot, 0);
  MgBoard_Show(slot, true);
  MgTween_AddDelayed(static_cast<int32_t>(kOwner), MGTWEEN_FADE, slot, 255, frames, delay);
}

constexpr int32_t kPhaseDigits[2] = {kSwSlotPhaseDigit, kSwSlotPhaseDigit + 1};
constexpr int32_t kTimerDigits[2] = {kSwSlotTimerDigit, kSwSlotTimerDigit + 1};
constexpr int32_t kTitleDigits[2] = {kSwSlotTitleDigit, kSwSlotTitleDigit + 1};
constexpr int32_t kResultPhaseDigits[2] = {kSwSlotResultPhaseDigit, kSwSlotResultPhaseDigit + 1};
constexpr int32_t kResultDigits[7] = {219, 220, 221, 222, 223, 224, 225};

// The partner's lines: the first number and how many there are, for the first two partners;
// the other two speak the lines 8 further on.
struct LINE {
  int32_t first, count;
};
// The index is the event passed to PlayLine. The last three must stay together in rank order,
// because ShowResult asks for 7 plus the rank.
constexpr LINE kLines[10] = {
    {77, 1},  // 0 start
    {78, 3},  // 1 intro closed
    {84, 3},  // 2 phase title, normal
    {87, 2},  // 3 phase title, special
    {81, 3},  // 4 phase clear, normal
    {89, 2},  // 5 phase clear, special
    {91, 2},  // 6 time up
    {93, 1},  // 7-9 result: top, middle, low rank
    {94, 1},
    {95, 1},
};
constexpr const char* kPartners[4] = {"BEL", "DUN", "GIM", "FOS"};

}  // namespace

// ---- loading ----------------------------------------------------------------------------------

void CMiniGameSweeper::LoadBoard() {
  // The partner number builds file names here and indexes tables elsewhere, so it is forced into
  // 1-4 at each use.
  const int32_t partner = Clamp(param, 1, 4);
  Image(kSwSlotBg, "mg02_bg01", true);
  Image(kSwSlotBgSpecial, "mg02_bg02", false);
  Sprite(kSwSlotToolButton, kToolButton, kToolButtonX, kToolButtonY, true);
  MgBoard_SetAlpha(kSwSlotToolButton, 224);
  Sprite(kSwSlotToolIcon, kToolIcon, kToolButtonX + 47, kToolButtonY + 43, true);

  // The status bar.
  Sprite(kSwSlotStatusBar, kStatusBar, 0, 0, true);
  Sprite(kPhaseDigits[0], kSmallDigit, 62, 21, true);
  Sprite(kPhaseDigits[1], kSmallDigit, 78, 21, true);
  // The mark sits where the first digit does; DrawPhase shows either the mark or the digits.
  Sprite(kSwSlotPhaseMark, kSmallMark, 62, 21, false);
  Sprite(kSwSlotTimeLabel, kClock, 112, 21, true);
  Sprite(kTimerDigits[0], kSmallDigit, 138, 21, true);
  Sprite(kTimerDigits[1], kSmallDigit, 154, 21, true);
  Sprite(kSwSlotScoreFrame, kScoreFrame, 221, 18, true);
  // Digits stand 16 pixels apart, or 24 where a comma goes between them. The commas take slots 175
  // and 179, the ones kSwScoreDigitSlots leaves out.
  constexpr float kScoreX[7] = {222, 246, 262, 278, 302, 318, 334};
  for (int32_t i = 0; i < 7; ++i) Sprite(kSwScoreDigitSlots[i], kSmallDigit, kScoreX[i], 21, true);
  Sprite(175, kComma, 238, 21, true);
  Sprite(179, kComma, 294, 21, true);

  // This stays hidden and serves as the pattern ShowPopup clones.
  Sprite(kSwSlotPopupLook, kPopup, 0, 0, false);

  // Phase title.
  Sprite(kSwSlotTitlePlate, kTitlePlate, 60, 250, false);
  Sprite(kTitleDigits[0], kBigDigit, 148, 318, false);
  Sprite(kTitleDigits[1], kBigDigit, 180, 318, false);
  Sprite(kSwSlotTitleMark, kBigMark, 148, 318, false);
  Sprite(kSwSlotTitleSpecial, kSpecialTitle, 60, 374, false);

  // Intro, star and the bonus announcement.
  Image(kSwSlotIntroBase, "mg02_intbase", false);
  Sprite(kSwSlotIntroTitle, kIntroTitle, 20, 90, false);
  Sprite(kSwSlotStar, kStar, 0, 0, false);
  Sprite(kSwSlotBonusPicture, kBonus, 0, 0, false);
  for (int32_t i = 0; i < 3; ++i) Sprite(kSwSlotSparkle + i, kSparkle, 0, 0, false);
  Sprite(kSwSlotIntroPanel, kIntroPanel, 20, 310, false);
  Sprite(kSwSlotIntroChara, kIntroChara, 230, 470, false, "mg02_bk_chara.anm");
  Sprite(kSwSlotStartButton, kStartButton, kStartX, kStartY, false);
  Sprite(kSwSlotStartLit, kStartButton, kStartX, kStartY, false);
  // The lit button lies exactly over the plain one and differs only in its cell, so showing it is
  // enough to light the button.
  Cell(kSwSlotStartLit, kStartButton, 1);

  // Result.
  Image(kSwSlotResultBase, "mg02_rs_base", false);
  Sprite(kSwSlotRankPicture, kRank, 60, 130, false);
  Sprite(kSwSlotResultLabel, kScoreLabel, 100, 226, false);
  for (int32_t i = 0; i < 7; ++i) Sprite(kResultDigits[i], kResultDigit, 82.0f + 28.0f * i, 262, false);
  Sprite(kSwSlotResultPhaseLabel, kPhaseLabel, 100, 320, false);
  Sprite(kResultPhaseDigits[0], kResultDigit, 152, 356, false);
  Sprite(kResultPhaseDigits[1], kResultDigit, 180, 356, false);
  Sprite(kSwSlotResultPhaseMark, kResultMark, 152, 356, false);
  Sprite(kSwSlotResultLight, kLight, 80, 65, false, "mg02_rs_light.anm");

  // High scores.
  Image(kSwSlotScoresBase, "mg02_hs_base", false);
  // The table starts as an empty picture; ShowHighScores draws the marks and digits into it each
  // time.
  MgBoard_CreateBlank(kOwner, kSwSlotScoresTable, 320, 640);
  MgBoard_SetOrigin(kSwSlotScoresTable, 160.0f, 320.0f);
  MgBoard_SetPos(kSwSlotScoresTable, 20.0f, 0.0f);
  MgBoard_Show(kSwSlotScoresTable, false);
  Sprite(kSwSlotScoresTitle, kScoresTitle, 60, 100, false);
  Sprite(kSwSlotHoverNext, kHoverNext, kNextX, kNextY, false);
  Sprite(kSwSlotHoverCapture, kHoverSmall, kCaptureX, kSmallButtonY, false);
  Sprite(kSwSlotHoverShare, kHoverSmall, kShareX, kSmallButtonY, false);

  // Cursor looks, the cursor inside its mask window, the star-power overlay, the dirt looks.
  for (int32_t t = 0; t < kSweeperKinds; ++t) {
    // Partner 2 with tool 0 loads "mg02_ch02cur01": tools count from 0 in the code and from 1 in
    // the file names.
    char name[32];
    std::snprintf(name, sizeof name, "mg02_ch%02dcur%02d", partner, t + 1);
    MgBoard_LoadImage(kOwner, name, kSwSlotCursorLook + t);
    MgBoard_Show(kSwSlotCursorLook + t, false);
  }
  MgBoard_CreateMaskPair(kOwner, kSwSlotCursorMask, kSwSlotCursorDrawer, 256, 256);
  // The cursor slot is a copy of one look, here that of tool 0, which is also the initial value of
  // tool.
  MgBoard_CloneSlot(kOwner, kSwSlotCursorLook, kSwSlotCursor);
  MgBoard_Show(kSwSlotCursor, true);
  Image(kSwSlotStarPower, "mg02_ef_star", false);
  for (int32_t k = 0; k < kSweeperKinds; ++k) {
    char anim[32];
    std::snprintf(anim, sizeof anim, "mg02_dust%02d.anm", k + 1);
    Sprite(kSwSlotDirtLook + k, kDustCell, 0, 0, false, anim);
    // Kind k takes both its own animation file and cell k of the shared picture.
    Cell(kSwSlotDirtLook + k, kDustCell, k);
  }
  PlaceCursor(180, 320);
}

void CMiniGameSweeper::LoadSounds() {
  Sound_LoadEffectInto("SE_201", 1, 3, 150);
  // Effect ids 2 to 8 stand for SE_202 to SE_208. Other methods play them by id, such as 4 in
  // CloseIntro and 8 in ShowBonus, so this has to run before them.
  for (int32_t id = 2; id <= 8; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "SE_%d", 200 + id);
    Sound_LoadEffectInto(name, id, 3, 0);
  }
}

// Builds the voice's name from partner and event. Partner 3 with event 1 starts at 78 + 8 = 86 and
// picks one of 86 to 88, so the name may be "GIM_S10086". An event outside the table plays
// nothing.
void CMiniGameSweeper::PlayLine(int32_t event) {
  if (event < 0 || event >= 10) return;
  const int32_t partner = Clamp(param, 1, 4);
  const LINE& line = kLines[event];
  int32_t n = line.first + (partner >= 3 ? 8 : 0);
  // The random generator is used only when there is a choice, so events with a single line do not
  // advance it.
  if (line.count > 1) n += static_cast<int32_t>(MgRandom(static_cast<uint32_t>(line.count)));
  char name[32];
  std::snprintf(name, sizeof name, "%s_S10%03d", kPartners[partner - 1], n);
  Sound_PlayNamedVoice(name, 3, -1, 0, 0);
}

// ---- status bar -------------------------------------------------------------------------------

void CMiniGameSweeper::DrawScore() {
  // Draws shownScore, not score: the number on screen is kept apart so that it can lag behind the
  // real one.
  Digits(kSwScoreDigitSlots, 7, kSmallDigit, Clamp(shownScore, 0, kSweeperScoreLimit));
}

void CMiniGameSweeper::DrawTimer() { Digits(kTimerDigits, 2, kSmallDigit, Clamp(timer, 0, kSweeperMaxTime)); }

void CMiniGameSweeper::DrawPhase() {
  // Two digits cannot show 100, so from that phase on the mark replaces them.
  const bool mark = phase >= kSweeperLastPhase;
  MgBoard_Show(kSwSlotPhaseMark, mark);
  for (int32_t s : kPhaseDigits) MgBoard_Show(s, !mark);
  if (!mark) Digits(kPhaseDigits, 2, kSmallDigit, Clamp(phase, 0, 99));
}

void CMiniGameSweeper::SetPlayHover(int32_t code) {
  // Leaves early when nothing changed; 224 is the resting alpha that LoadBoard gave the button.
  if (code == hoverCode) return;
  hoverCode = code;
  MgBoard_SetAlpha(kSwSlotToolButton, code == kSwHitToolButton ? 255 : 224);
}

void CMiniGameSweeper::SetScoresHover(int32_t code) {
  // Unlike SetPlayHover this has no early return, so a call with kSwHitNone puts out all three
  // lights even if hoverCode was already 0.
  hoverCode = code;
  MgBoard_Show(kSwSlotHoverNext, code == kSwHitNext);
  MgBoard_Show(kSwSlotHoverCapture, code == kSwHitCapture);
  MgBoard_Show(kSwSlotHoverShare, code == kSwHitShare);
}

void CMiniGameSweeper::PlaceCursor(int32_t x, int32_t y) {
  const int32_t p = Clamp(param, 1, 4) - 1;
  // Each partner's cursor picture has its own offset from the pointer, subtracted here to get the
  // picture's corner.
  const float cx = static_cast<float>(x - kCursorOffset[p][0]), cy = static_cast<float>(y - kCursorOffset[p][1]);
  MgBoard_SetPos(kSwSlotCursorMask, cx, cy);
  // The mask's source offset gets the same numbers as its position; the two have to change
  // together with the cursor's position.
  MgBoard_SetSrcOffset(kSwSlotCursorMask, static_cast<int32_t>(cx), static_cast<int32_t>(cy));
  MgBoard_SetPos(kSwSlotCursor, cx, cy);
}

// ---- play -------------------------------------------------------------------------------------

void CMiniGameSweeper::ShowPopup(const SWEEPERSPOT& spot, int32_t points) {
  const int32_t slot = popupSlot;
  // The ten popup slots are used in turn, so the eleventh popup takes over the slot of the first,
  // even if that one is still moving.
  popupSlot = popupSlot >= kSwSlotPopupLast ? kSwSlotPopupFirst : popupSlot + 1;
  MgBoard_CloneSlot(kOwner, kSwSlotPopupLook, slot);
  // Cells 0 to 8 hold 10 to 90 and everything else uses cell 9. So 30 picks cell 2, while 5 and
  // 100 both pick cell 9.
  Cell(slot, kPopup, points >= 10 && points <= 90 ? points / 10 - 1 : 9);
  MgBoard_SetPos(slot, static_cast<float>(spot.left + 19), static_cast<float>(spot.top + 33));
  MgBoard_SetAlpha(slot, 255);
  MgBoard_Show(slot, true);
  MgTween_Add(static_cast<int32_t>(kOwner), MGTWEEN_MOVE_Y, slot, -30, 30);
  // The fade waits 10 frames and lasts 20, ending together with the 30-frame rise.
  MgTween_AddDelayed(static_cast<int32_t>(kOwner), MGTWEEN_FADE, slot, -255, 20, 10);
}

void CMiniGameSweeper::ShowTitle() {
  const bool mark = phase >= kSweeperLastPhase;
  // Every tenth phase below 100 is special: 20 is, 25 is not, and 100 gets the mark instead.
  // BeginPhase applies the same test, so change both together.
  const bool special = !mark && phase % 10 == 0;
  if (!mark) Digits(kTitleDigits, 2, kBigDigit, Clamp(phase, 0, 99));
  // The order follows the slots from kSwSlotTitlePlate on: plate, two digits, mark, special title.
  const bool shown[5] = {true, !mark, !mark, mark, special};
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t s = kSwSlotTitlePlate + i;
    MgBoard_Show(s, shown[i]);
    if (!shown[i]) continue;
    if (phase == 1) {
      // The first phase follows the intro at once: its title only pops up.
      MgBoard_SetAlpha(s, 255);
      MgBoard_SetScale(s, 0.0f);
    } else {
      MgBoard_SetScale(s, 50.0f);
      FadeIn(s, 20);
    }
  }
}

// Has to follow ShowTitle, because it grows whatever title parts are visible from the scale they
// were left at. It also switches the background and moves the game to state 10.
void CMiniGameSweeper::BeginPhase() {
  specialPhase = phase < kSweeperLastPhase && phase % 10 == 0;
  MgBoard_Show(kSwSlotBgSpecial, specialPhase);
  MgBoard_Show(kSwSlotBg, !specialPhase);
  // The first phase has no title line because CloseIntro has just started one.
  if (phase != 1) PlayLine(specialPhase ? 3 : 2);
  for (int32_t s = kSwSlotTitlePlate; s <= kSwSlotTitleSpecial; ++s) {
    if (!MgBoard_IsVisible(s)) continue;
    // The tween adds to the scale, so the amount is what is missing to 100: 100 from the first
    // phase's scale of 0, 50 from the later phases' 50.
    const int32_t to = 100 - static_cast<int32_t>(MgBoard_GetScale(s));
    MgTween_AddDelayed(static_cast<int32_t>(kOwner), MGTWEEN_SCALE, s, to, 5, 3);
  }
  state = 10;
}

void CMiniGameSweeper::ShowClear() {
  // Loaded anew for each clear, since the time-up banner uses the same slot.
  Sprite(kSwSlotBanner, kClear, 30, 280, true, "mg02_cin_clear.anm");
}

void CMiniGameSweeper::ShowTimeUp() {
  Sprite(kSwSlotBanner, kTimeUp, 30, 280, true);
  // Time can run out while star power lasts, and its overlay would otherwise stay over the result.
  MgBoard_Show(kSwSlotStarPower, false);
  // A sound left from an earlier game is unloaded first, so that replaying does not pile up loaded
  // copies; -1 means none is held.
  if (timeUpSound_ >= 0) Sound_Unload(timeUpSound_, 0);
  timeUpSound_ = Sound_LoadEffect("SE_PIPI_b", -1, 3, 0);
  if (timeUpSound_ >= 0) Sound_Play(timeUpSound_, 0);
  PlayLine(6);
}

void CMiniGameSweeper::ShowBonus() {
  // The index is checked and the piece may be gone, so the announcement falls back to a fixed
  // place at (137, 240).
  const SWEEPERDIRT* d = starIndex >= 0 && starIndex < kSweeperMaxDirt ? dirt[starIndex] : nullptr;
  const float x = d && d->spot ? static_cast<float>(d->spot->left) : 137.0f;
  const float y = d && d->spot ? static_cast<float>(d->spot->top) : 240.0f;
  const int32_t owner = static_cast<int32_t>(kOwner);
  MgBoard_SetPos(kSwSlotStar, x, y);
  MgBoard_SetScale(kSwSlotStar, 100.0f);
  FadeIn(kSwSlotStar, 30);
  // The star is fully visible from frame 30 and starts to fade at 120. The bonus picture comes in
  // 30 frames later, and both are gone at frame 150.
  MgTween_AddDelayed(owner, MGTWEEN_FADE, kSwSlotStar, -255, 30, 120);
  Cell(kSwSlotBonusPicture, kBonus, Clamp(bonusKind, 0, 3));
  // The picture is kept between 0 and 240. A star in the first column, at x 8, would give -9 and
  // gets 0; one in the last, at 258, would give 241 and gets 240.
  const float bx = x - 17.0f < 0.0f ? 0.0f : (x - 17.0f > 240.0f ? 240.0f : x - 17.0f);
  MgBoard_SetPos(kSwSlotBonusPicture, bx, y + 15.0f);
  FadeIn(kSwSlotBonusPicture, 30, 30);
  MgTween_AddDelayed(owner, MGTWEEN_FADE, kSwSlotBonusPicture, -255, 30, 120);
  // Only this bonus has sparkles. They wait 60 frames, until the bonus picture has fully come in,
  // then fly apart to the left, up and to the right, with the middle one rising highest.
  if (bonusKind == 2) {
    constexpr int32_t kDx[3] = {-70, 0, 70};
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t s = kSwSlotSparkle + i;
      MgBoard_SetPos(s, x + 27.0f, y + 29.0f);
      MgBoard_SetAlpha(s, 255);
      MgBoard_Show(s, true);
      MgTween_AddDelayed(owner, MGTWEEN_MOVE_X, s, kDx[i], 40, 60);
      MgTween_AddDelayed(owner, MGTWEEN_MOVE_Y, s, i == 1 ? -80 : -50, 40, 60);
      MgTween_AddDelayed(owner, MGTWEEN_FADE, s, -255, 40, 60);
    }
  }
  Sound_Play(8, 0);
}

// ---- intro ------------------------------------------------------------------------------------

void CMiniGameSweeper::ShowIntro() {
  // Only the base fades in; the parts on it appear at once.
  FadeIn(kSwSlotIntroBase, 20);
  for (int32_t s : {kSwSlotIntroTitle, kSwSlotIntroPanel, kSwSlotIntroChara, kSwSlotStartButton})
    MgBoard_Show(s, true);
  MgBoard_Show(kSwSlotStartLit, false);
}

void CMiniGameSweeper::CloseIntro() {
  // The lit button is hidden too, since the pointer is usually on it when the intro is closed.
  for (int32_t s : {kSwSlotIntroBase, kSwSlotIntroTitle, kSwSlotIntroPanel, kSwSlotIntroChara, kSwSlotStartButton,
                    kSwSlotStartLit})
    MgBoard_Show(s, false);
  Sound_Play(4, 0);
  PlayLine(1);
  // State 8 deals the next phase, so play starts through the same path as after a cleared phase.
  state = 8;
}

// ---- result and high scores -----------------------------------------------------------------

void CMiniGameSweeper::DrawResultScore() {
  Digits(kResultDigits, 7, kResultDigit, Clamp(shownScore, 0, kSweeperScoreLimit));
}

void CMiniGameSweeper::ShowResult() {
  const int32_t rank = Sweeper_Rank(score);
  // The rank pictures are stacked downwards, so rank 1 lies one height lower; Cell only steps
  // sideways.
  MgBoard_SetSrcOffset(kSwSlotRankPicture, kRank.x, kRank.y + kRank.h * rank);
  PlayLine(7 + rank);
  const bool mark = phase >= kSweeperLastPhase;
  if (!mark) Digits(kResultPhaseDigits, 2, kResultDigit, Clamp(phase, 0, 99));
  // Only the displayed number restarts, so the digits first read 0000000 while score keeps the
  // result.
  shownScore = 0;
  counting = false;
  DrawResultScore();
  MgBoard_Show(kSwSlotBanner, false);
  // The intro's base picture also serves as the backdrop here.
  FadeIn(kSwSlotIntroBase, 30);
  // Relies on the result's slots 216 to 230 being consecutive. The digits or the mark, whichever
  // does not apply, stay hidden but slide along with the rest.
  for (int32_t s = kSwSlotResultBase; s <= kSwSlotResultLight; ++s) {
    const bool hidden = (mark && (s == kResultPhaseDigits[0] || s == kResultPhaseDigits[1])) ||
                        (!mark && s == kSwSlotResultPhaseMark);
    MgBoard_Show(s, !hidden);
    // The rank and its light come down from above, the rest up from below.
    SlideIn(s, s == kSwSlotRankPicture || s == kSwSlotResultLight ? -640.0f : 640.0f);
  }
}

void CMiniGameSweeper::ShowHighScores() {
  // Wipes the table drawn last time, or old digits would show through the new ones.
  MgBoard_FillSlot(kSwSlotScoresTable, 0);
  // Without a record the table stays empty, but the screen still slides in.
  if (const MGSCORERECORD* r = MgRecord_Find(static_cast<int32_t>(kOwner), 0)) {
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t y = kTableRowY + kTableRowStep * i;
      // The record's scores carry no rank here; it is worked out again, so changed rank limits
      // also apply to old scores.
      const int32_t rank = Sweeper_Rank(r->best[i]);
      MGSPRITEDEF mark = Def(kRankMark, 0, 0);
      mark.srcX = kRankMark.x + kRankMark.w * rank;
      MgBoard_BlendFile(kSwSlotScoresTable, mark, 30, y, PIXEL_BLEND_NORMAL);
      // The remainder keeps the value within seven digits and never negative, so each v % 10 below
      // picks a cell from 0 to 9.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(r->best[i]) % 10000000u);
      // Runs from the units at x 84 + 28 * 6 = 252 back to the first digit at 84, writing leading
      // zeros.
      for (int32_t k = 6; k >= 0; --k) {
        MGSPRITEDEF digit = Def(kResultDigit, 0, 0);
        digit.srcX = kResultDigit.x + kResultDigit.w * (v % 10);
        v /= 10;
        MgBoard_BlendFile(kSwSlotScoresTable, digit, 84 + 28 * k, y, PIXEL_BLEND_NORMAL);
      }
    }
  }
  // Comes after all the blending, so the finished table is uploaded once rather than after every
  // digit.
  MgBoard_UploadSlot(kSwSlotScoresTable);
  for (int32_t s = kSwSlotScoresBase; s <= kSwSlotScoresTitle; ++s) {
    MgBoard_Show(s, true);
    SlideIn(s, 640.0f);
  }
}
