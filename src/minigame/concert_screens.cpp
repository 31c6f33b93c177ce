// The concert game's screens: the board slots and sounds it loads, the stage-select carousel,
// the stage load, the pause menu, the results with their count-up and the result menu.
#include <cstdio>
#include <initializer_list>

#include "minigame/board.h"
#include "minigame/concert_game.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kCurtain = 338;
constexpr int32_t kDigitW = 16, kDigitH = 24;
constexpr int32_t kJacket = 120;

MGSPRITEDEF Def(const char* image, float x, float y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                const char* anim = nullptr, uint32_t mode = 0) {
  return {MGSPRITE_POS | MGSPRITE_CELL | (anim ? MGSPRITE_ANIM : 0u), image, mode, x, y, sx, sy, w, h, anim};
}

void Load(int32_t slot, const MGSPRITEDEF& def, bool shown = true) {
  MgBoard_LoadSprite(kConcertOwner, def, slot);
  MgBoard_Show(slot, shown);
}

// Lays out count digits in consecutive slots from left to right, all starting on the cell for 0.
// Digits(7, 3, 156, 470) gives slots 7, 8 and 9 at x 156, 172 and 188. DrawDigits relies on this
// slot order.
void Digits(int32_t first, int32_t count, float x, float y, bool shown) {
  for (int32_t i = 0; i < count; ++i)
    Load(first + i, Def("mg05_num", x + static_cast<float>(i * kDigitW), y, 0, 0, kDigitW, kDigitH), shown);
}

void ShowRange(int32_t first, int32_t last, bool on) {
  for (int32_t s = first; s <= last; ++s) MgBoard_Show(s, on);
}

// Pointer items: their board rectangle (inclusive), the slot that shows them and the cell
// column and height of their normal and highlighted looks.
struct ITEMAREA {
  int32_t item;
  int32_t x0, x1, y0, y1;
  // The highlighted look lies cellH rows below the normal one in the same column, which lets
  // SetHighlight switch looks by moving the source offset alone.
  int32_t slot, srcX, cellH;
};
constexpr ITEMAREA kSelectItems[] = {
    {CONCERTITEM_LEFT, 69, 102, 443, 495, 246, 0, 53},
    {CONCERTITEM_RIGHT, 256, 289, 443, 495, 247, 34, 53},
    {CONCERTITEM_START, 111, 246, 582, 626, 287, 0, 45},
};
constexpr ITEMAREA kPauseButton = {CONCERTITEM_PAUSE, 10, 42, 9, 43, 11, 0, 35};
constexpr ITEMAREA kPauseItems[] = {
    {CONCERTITEM_QUIT, 77, 157, 328, 364, 289, 0, 37},
    {CONCERTITEM_RESUME, 202, 282, 328, 364, 290, 81, 37},
};
constexpr ITEMAREA kResultItems[] = {
    {CONCERTITEM_RETRY, 43, 163, 500, 551, 201, 0, 52},
    {CONCERTITEM_SHARE, 196, 316, 500, 551, 202, 121, 52},
    {CONCERTITEM_NEXT, 43, 163, 564, 615, 203, 0, 52},
    {CONCERTITEM_BACK, 196, 316, 564, 615, 204, 121, 52},
    {CONCERTITEM_SCREENSHOT, 314, 349, 58, 94, 205, 0, 37},
};

bool Inside(const ITEMAREA& a, int32_t x, int32_t y) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; }

const ITEMAREA* AreaOf(int32_t item) {
  if (item == kPauseButton.item) return &kPauseButton;
  for (const ITEMAREA& a : kSelectItems)
    if (a.item == item) return &a;
  for (const ITEMAREA& a : kPauseItems)
    if (a.item == item) return &a;
  for (const ITEMAREA& a : kResultItems)
    if (a.item == item) return &a;
  return nullptr;
}

// Result-menu buttons: retry and share in the first 104 rows of the sheet, next and back below
// them, each with its normal look above its highlighted one.
void ResultButton(int32_t slot, const ITEMAREA& a) {
  if (a.item == CONCERTITEM_SCREENSHOT) {
    Load(slot, Def("mg05_rs_shot", static_cast<float>(a.x0), static_cast<float>(a.y0), 0, 0, 36, 37), false);
    return;
  }
  const int32_t w = a.x1 - a.x0 + 1, h = a.y1 - a.y0 + 1;
  // Slots 201 and 202 give row 0, 203 and 204 give row 1. A row is 104 high because it holds two
  // looks of 52. SetHighlight repeats this sum.
  const int32_t row = (slot - 201) / 2;
  Load(slot, Def("mg05_rs_btn", static_cast<float>(a.x0), static_cast<float>(a.y0), a.srcX, row * 104, w, h), false);
}

// Carousel places -3 .. 3: the picture's centre and its turn about the vertical axis.
constexpr float kPlaceX[7] = {-60.0f, 0.0f, 60.0f, 180.0f, 300.0f, 360.0f, 420.0f};
constexpr float kPlaceTurn[7] = {60.0f, 60.0f, 60.0f, 0.0f, -60.0f, -60.0f, -60.0f};
constexpr float kCarouselY = 250.0f;
// The slot of each place.
constexpr int32_t kPlaceSlot[7] = {239, 240, 241, 245, 244, 243, 242};

// Titles repeat every three stages in rows of 24: stage 1 gives 0, stage 2 gives 24, stage 3 gives
// 48 and stage 4 gives 0 again. Stages count from 1.
int32_t TitleRow(int32_t stage) { return ((stage - 1) % 3) * 24; }

}  // namespace

// ---- loading -----------------------------------------------------------------------------------

void CMiniGameConcert::LoadSlots() {
  Load(0, Def("mg05_bg", 0, 0, 0, 0, 360, 640));
  Load(1, Def("mg05_bgl1", 0, 0, 0, 0, 360, 200));
  Load(2, Def("mg05_bgl2", 0, 440, 0, 0, 360, 120));
  static const float kLightX[4] = {60, 130, 230, 300};
  for (int32_t i = 0; i < 4; ++i) {
    Load(3 + i, Def("mg05_light", kLightX[i] - 30.0f, -10.0f, 0, 0, 60, 320));
    // The origin moves to the top middle of the 60 wide picture, so that a rotation swings it from
    // its upper end. The 30 subtracted from x above keeps that point on kLightX.
    MgBoard_SetOrigin(3 + i, 30.0f, 0.0f);
  }
  Digits(7, 3, 156.0f, 470.0f, true);
  Load(10, Def("mg05_combo", 150.0f, 496.0f, 0, 0, 60, 20, "mg05_pop.anm"));
  for (int32_t s = 7; s <= 10; ++s) MgBoard_SetAlpha(s, 0);
  Load(11, Def("mg05_pause", 10, 9, 0, 0, 33, 35));
  Load(172, Def("mg05_gflash", 120, 210, 0, 0, 120, 120, "mg05_flash.anm"), false);
  Load(173, Def("mg05_grade", 110, 120, 0, 0, 140, 28), false);
  Load(174, Def("mg05_frame", 0, 0, 0, 0, 360, 640));
  // Each dancer is two sprites in one 60 wide column, a lower strip in 175 + m and an upper one in
  // 179 + m. ConcertDancer::Setup uses the same slot numbers and reads its home positions from
  // them, so this load must come first.
  for (int32_t m = 0; m < 4; ++m) {
    const float x = 12.0f + 88.0f * static_cast<float>(m);
    Load(175 + m, Def("mg05_dancer", x, 600, m * 60, 90, 60, 30));
    Load(179 + m, Def("mg05_dancer", x, 548, m * 60, 0, 60, 90, "mg05_dance.anm"));
  }
  Load(183, Def("mg05_title", 80, 12, 0, 0, 200, 24));
  Digits(184, 8, 216.0f, 52.0f, true);
  for (int32_t i = 0; i < 5; ++i) Load(193 + i, Def("mg05_sparkle", 0, 0, 0, 0, 16, 16, "mg05_spark.anm"), false);
  // Results.
  Load(198, Def("mg05_rs_bg", 0, 0, 0, 0, 360, 640), false);
  Load(199, Def("mg05_title", 80, 70, 0, 0, 200, 24), false);
  Load(200, Def("mg05_banner", 60, 110, 0, 0, 240, 60), false);
  for (int32_t i = 0; i < 5; ++i) ResultButton(201 + i, kResultItems[i]);
  // Row r takes the three slots from 206 + 3r: row 4 uses 218 to 220 at y 332. StepResult and
  // MakeResults use the same sum.
  for (int32_t r = 0; r < 5; ++r) Digits(206 + r * 3, 3, 230.0f, 196.0f + 34.0f * static_cast<float>(r), false);
  Digits(221, 3, 230.0f, 380.0f, false);
  Digits(224, 8, 166.0f, 420.0f, false);
  Load(232, Def("mg05_badge", 40, 464, 0, 0, 120, 30, "mg05_pop.anm"), false);
  Load(233, Def("mg05_badge", 200, 464, 0, 30, 120, 30, "mg05_pop.anm"), false);
  // Selection.
  Load(234, Def("mg05_ss_bg", 0, 0, 0, 0, 360, 640), false);
  Load(235, Def("mg05_title", 80, 60, 0, 0, 200, 24), false);
  Load(236, Def("mg05_marker", 130, 176, 0, 0, 60, 20), false);
  Load(237, Def("mg05_marker", 120, 314, 0, 20, 60, 20), false);
  Load(238, Def("mg05_marker", 182, 314, 0, 40, 60, 20), false);
  Load(246, Def("mg05_arrow", 69, 443, 0, 0, 34, 53), false);
  Load(247, Def("mg05_arrow", 256, 443, 34, 0, 34, 53), false);
  Load(248, Def("mg05_marker", 290, 60, 0, 0, 60, 20), false);
  Load(249, Def("mg05_marker", 20, 94, 0, 20, 60, 20), false);
  Load(250, Def("mg05_marker", 84, 94, 0, 40, 60, 20), false);
  for (int32_t i = 0; i < kConcertStages; ++i)
    Load(251 + i, Def("mg05_dot", 30.0f + 15.5f * static_cast<float>(i), 414.0f, 0, 0, 10, 10), false);
  Digits(271, 8, 150.0f, 344.0f, false);
  Digits(279, 8, 150.0f, 372.0f, false);
  Load(287, Def("mg05_start", 111, 582, 0, 0, 136, 45), false);
  // Pause.
  Load(288, Def("mg05_bk_bg", 0, 0, 0, 0, 360, 640, nullptr, 513), false);
  Load(289, Def("mg05_pmenu", 77, 328, 0, 0, 81, 37), false);
  Load(290, Def("mg05_pmenu", 202, 328, 81, 0, 81, 37), false);
  Load(291, Def("mg05_title", 80, 260, 0, 72, 200, 24), false);
  // Templates.
  Load(301, Def("mg05_ring", 0, 0, 0, 0, 80, 80, "mg05_pulse.anm"), false);
  Load(302, Def("mg05_flash", 0, 0, 0, 0, 80, 80), false);
  Load(303, Def("mg05_note", 0, 0, 0, 0, 40, 40), false);
  Load(304, Def("mg05_lhead", 0, 0, 0, 0, 61, 33), false);
  Load(305, Def("mg05_lbody", 0, 0, 0, 0, 61, 8), false);
  Load(306, Def("mg05_lbody2", 0, 0, 0, 0, 61, 8), false);
  Load(307, Def("mg05_ltail", 0, 0, 0, 0, 61, 33), false);
  // Directions count from 0 but the picture names from 01. Long notes clone slot 308 + direction,
  // and the grades start at 332, so there is room for 24 directions.
  for (int32_t d = 0; d < kConcertDirections; ++d) {
    char name[24];
    std::snprintf(name, sizeof name, "mg05_mat%02d", d + 1);
    Load(308 + d, Def(name, 0, 0, 0, 0, 40, 40), false);
  }
  for (int32_t g = 0; g <= 5; ++g) Load(332 + g, Def("mg05_grade", 0, 0, 0, g * 28, 140, 28, "mg05_pop.anm"), false);
  MgBoard_CreateBlank(kConcertOwner, kCurtain, kBoardWidth, kBoardHeight);
  MgBoard_FillSlot(kCurtain, 0xFF000000u);
  MgBoard_UploadSlot(kCurtain);
  MgBoard_SetAlpha(kCurtain, 255);
  MgBoard_Show(kCurtain, true);
}

void CMiniGameConcert::LoadSounds() {
  // Entry i gets sound id i + 1, and the other methods play by these ids: 12 is SE_505, 13 is
  // SE_506 and 14 is SE_507. The first five names take two ids each. Reordering the list changes
  // what those calls play.
  static const char* const kSounds[14] = {"SE_501a", "SE_501a", "SE_501b", "SE_501b", "SE_501c",
                                          "SE_501c", "SE_501d", "SE_501d", "SE_501e", "SE_501e",
                                          "SE_504",  "SE_505",  "SE_506",  "SE_507"};
  for (int32_t i = 0; i < 14; ++i) Sound_LoadEffectInto(kSounds[i], i + 1, 3, 0);
}

// Works from the last digit back, so leading zeros are drawn: 45 in three cells becomes 0, 4, 5
// with offsets 0, 64 and 80. Digits that don't fit are dropped, 1234 showing as 234, so StepResult
// caps its three-digit values at 999.
void CMiniGameConcert::DrawDigits(int32_t first, int32_t count, int32_t value) {
  if (value < 0) value = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    MgBoard_SetSrcOffset(first + i, (value % 10) * kDigitW, 0);
    value /= 10;
  }
}

void CMiniGameConcert::CurtainFade(int32_t from, int32_t amount, int32_t frames) {
  MgBoard_Show(kCurtain, true);
  MgBoard_SetAlpha(kCurtain, from);
  MgTween_Add(kConcertOwner, MGTWEEN_FADE, kCurtain, amount, frames);
}

// ---- pointer items --------------------------------------------------------------------------------

int32_t CMiniGameConcert::ItemAt(int32_t x, int32_t y) const {
  switch (state) {
    case 5:
      for (const ITEMAREA& a : kSelectItems)
        if (Inside(a, x, y)) return a.item;
      break;
    case 10:
      if (Inside(kPauseButton, x, y)) return CONCERTITEM_PAUSE;
      if (x >= 0 && x < kBoardWidth && y >= 50 && y <= 542) return CONCERTITEM_PLAY;
      break;
    case 12:
      for (const ITEMAREA& a : kPauseItems)
        if (Inside(a, x, y)) return a.item;
      break;
    case 16:
      for (const ITEMAREA& a : kResultItems)
        if (Inside(a, x, y) && (a.item != CONCERTITEM_NEXT || result_.nextAvailable)) return a.item;
      break;
    default: break;
  }
  return CONCERTITEM_NONE;
}

void CMiniGameConcert::SetHighlight(int32_t item, bool on) {
  const ITEMAREA* a = AreaOf(item);
  if (!a) return;
  int32_t srcY = on ? a->cellH : 0;
  // The second pair of result buttons starts 104 rows down the sheet: slot 203 gets 104 when
  // normal and 104 + 52 = 156 when highlighted. The screenshot button in 205 has its own picture
  // and stays out of this.
  if (a->slot >= 201 && a->slot <= 204) srcY += (a->slot - 201) / 2 * 104;
  MgBoard_SetSrcOffset(a->slot, a->srcX, srcY);
}

// ---- selection --------------------------------------------------------------------------------------

void CMiniGameConcert::BuildSelection() {
  // Filled outwards from the centre, since each place is stepped from the neighbour nearer the
  // centre, which must already be set.
  carousel_[3] = stage;
  for (int32_t i = 2; i >= 0; --i) carousel_[i] = Concert_StepStage(stages_, carousel_[i + 1], -1);
  for (int32_t i = 4; i < 7; ++i) carousel_[i] = Concert_StepStage(stages_, carousel_[i - 1], 1);
  // Turns on the whole range first; the marks that don't apply are hidden again below, so this has
  // to come before them.
  ShowRange(234, 287, true);
  for (int32_t p = 0; p < 7; ++p) {
    const int32_t slot = kPlaceSlot[p];
    const int32_t s = carousel_[p];
    // kPlaceX and kCarouselY name centres, so half the 120 picture is taken off. Loading again
    // also puts pictures moved by TurnCarousel back on their places, now with the stages from the
    // new carousel_.
    Load(slot, Def("mg05_jacket", kPlaceX[p] - 60.0f, kCarouselY - 60.0f, 0, ((s - 1) % 3) * kJacket, kJacket, kJacket));
    MgBoard_SetRotationXYZ(slot, 0.0f, kPlaceTurn[p], 0.0f);
  }
  MgBoard_SetSrcOffset(235, 0, TitleRow(stage));
  const MGSCORERECORD* rec = MgRecord_Find(static_cast<int32_t>(kConcertOwner), stage);
  // Without a record these three flags are false, so the stage shows as not played and its best
  // score as 0.
  const bool played = rec && rec->game[kConcertMarkPlayed];
  const bool cleared = rec && rec->game[kConcertMarkCleared];
  const bool full = rec && rec->game[kConcertMarkFullCombo];
  MgBoard_Show(236, !played);
  MgBoard_Show(248, !played);
  MgBoard_Show(237, cleared);
  MgBoard_Show(249, cleared);
  MgBoard_Show(238, cleared && full);
  MgBoard_Show(250, cleared && full);
  for (int32_t i = 0; i < kConcertStages; ++i) {
    const int32_t s = 251 + i;
    const bool current = i + 1 == stage;
    MgBoard_SetSrcOffset(s, current ? 10 : 0, 0);
    // The condition covers both tests, so the current stage is drawn at full alpha even when it
    // isn't open.
    MgBoard_SetAlpha(s, current || Concert_IsOpen(stages_, i + 1) ? 255 : 128);
  }
  DrawDigits(271, 8, rec ? rec->best[0] : 0);
  DrawDigits(279, 8, stages_.clearScore[stage]);
  for (int32_t item : {CONCERTITEM_LEFT, CONCERTITEM_RIGHT, CONCERTITEM_START}) SetHighlight(item, item == hoverItem_);
  Sound_LoadBgm(stages_.bgm[stage], 1);
  Sound_StartBgm();
}

// freeStages drops the seven jackets, which BuildSelection loads afresh each time. The other
// selection slots come from LoadSlots and are only hidden.
void CMiniGameConcert::HideSelection(bool freeStages) {
  ShowRange(234, 287, false);
  if (freeStages)
    for (int32_t s = 239; s <= 245; ++s) MgBoard_FreeSlot(kConcertOwner, s);
}

// Slides the pictures to their neighbours' places over 15 frames. With step 1 the picture at place
// 4 moves from 300 to 180 and turns from -60 to 0, while the centre one moves to 60 and turns to
// 60. State 6 then blocks a second turn while the slides run. carousel_ keeps the old order until
// BuildSelection runs.
void CMiniGameConcert::TurnCarousel(int32_t step) {
  if (state != 5) return;
  const int32_t to = carousel_[3 + step];
  for (int32_t p = 0; p < 7; ++p) {
    const int32_t q = p - step;  // the place it slides to
    if (q < 0 || q > 6) continue;
    const int32_t dx = static_cast<int32_t>(kPlaceX[q] - kPlaceX[p]);
    MgTween_Add(kConcertOwner, MGTWEEN_MOVE_X, kPlaceSlot[p], dx, 15);
    if (p == 3 || q == 3) MgTween_Add(kConcertOwner, MGTWEEN_TURN_Y, kPlaceSlot[p], step * 60, 15);
  }
  stage = to;
  Sound_Play(14, 0);
  state = 6;
}

void CMiniGameConcert::StartStage() {
  HideSelection(true);
  Sound_StopBgm();
  for (bool& t : gradeToggle_) t = false;
  PartnerLine(1);
  Sound_Play(12, 0);
  state = 7;
}

void CMiniGameConcert::LoadStage() {
  // If the chart can't be read, the music name falls back to the stage list. The range test comes
  // before stage is used as an index into it.
  if (!Concert_ReadChart(stage, &chart_) && stage >= 1 && stage <= kConcertStages)
    std::snprintf(chart_.bgm, sizeof chart_.bgm, "%s", stages_.bgm[stage]);
  MgBoard_SetSrcOffset(183, 0, TitleRow(stage));
  MgBoard_SetSrcOffset(199, 0, TitleRow(stage));
  MgBoard_Show(199, false);
  const int32_t next = stage + 1;
  // The bounds test comes first because it guards the two array reads. The panel is prepared,
  // hidden, only for a next stage that exists and is still locked; otherwise slots 292 to 300 are
  // freed, so no panel from an earlier stage remains.
  if (next <= kConcertStages && stages_.exists[next] && !stages_.unlocked[next]) {
    Load(292, Def("mg05_unlock", 40, 250, 0, 0, 280, 140), false);
    Digits(293, 8, 116.0f, 340.0f, false);
    DrawDigits(293, 8, stages_.clearScore[next]);
  } else {
    for (int32_t s = 292; s <= 300; ++s) MgBoard_FreeSlot(kConcertOwner, s);
  }
  DrawDigits(184, 8, 0);
}

// Showing starts each slot transparent and fades it in over 15 frames, while hiding is immediate.
// Both buttons return to their normal look when the menu opens, whatever was highlighted before.
void CMiniGameConcert::ShowPauseMenu(bool on) {
  for (int32_t s = 288; s <= 291; ++s) {
    MgBoard_Show(s, on);
    if (on) {
      MgBoard_SetAlpha(s, 0);
      MgTween_Add(kConcertOwner, MGTWEEN_FADE, s, 255, 15);
    }
  }
  if (on) {
    SetHighlight(CONCERTITEM_QUIT, false);
    SetHighlight(CONCERTITEM_RESUME, false);
  }
}

// ---- results ------------------------------------------------------------------------------------

void CMiniGameConcert::MakeResults() {
  noteTotal_ = chart_.noteCount;
  for (int32_t& c : score_.counts) c = 0;
  for (int32_t i = 0; i < chart_.noteCount; ++i) {
    const int32_t g = chart_.notes[i].Grade();
    // Grades are stored in reverse: grade 5 goes to counts[0] and grade 1 to counts[4]. Grade 0 or
    // anything out of range goes to counts[5], which the five result rows don't show.
    ++score_.counts[g >= 1 && g <= 5 ? 5 - g : 5];
  }
  result_ = Concert_MakeResult(&stages_, stage, score_.score, score_.longestCombo, noteTotal_);
  // Each call pays again, so this method must run once per finished stage.
  MiniGame_PayReward(static_cast<int32_t>(kConcertOwner), score_.score);
  MgBoard_Show(198, true);
  MgBoard_Show(199, true);
  ShowRange(206, 231, true);
  for (int32_t r = 0; r < 5; ++r) DrawDigits(206 + r * 3, 3, 0);
  DrawDigits(221, 3, 0);
  DrawDigits(224, 8, 0);
  ShowRange(200, 205, false);
  MgBoard_Show(232, false);
  MgBoard_Show(233, false);
  resultPhase_ = 0;
  resultRow_ = 0;
  for (int32_t& v : resultShown_) v = 0;
  bannerLeft_ = 0;
  waitLeft_ = 0;
  Sound_LoadBgm("C1_0207b", 1);
  Sound_StartBgm();
}

// Advances the results by one small step per call and returns true once the whole sequence is
// over. resultPhase_ carries the progress between calls, so MakeResults must have reset it first.
bool CMiniGameConcert::StepResult() {
  switch (resultPhase_) {
    case 0: {
      const int32_t a = MgBoard_GetAlpha(kCurtain);
      if (a > 0) {
        // From 255 the alpha reaches 15 after 15 calls and 0 on the 16th; the next call hides the
        // curtain and moves on. The test against 16 keeps it from going negative.
        MgBoard_SetAlpha(kCurtain, a > 16 ? a - 16 : 0);
        return false;
      }
      MgBoard_Show(kCurtain, false);
      resultPhase_ = 1;
      return false;
    }
    case 1:
      Sound_Play(13, 1);
      resultPhase_ = 2;
      return false;
    case 2:
      if (resultRow_ < 5) {
        int32_t& v = resultShown_[resultRow_];
        const int32_t target = score_.counts[resultRow_] > 999 ? 999 : score_.counts[resultRow_];
        if (v != target) {
          v = MgTween_CountUpSlow(v, target);
          DrawDigits(206 + resultRow_ * 3, 3, v);
        }
        // Tested again after the update, so a row that has just reached its target is finished in
        // the same call, and a row of zero takes one call.
        if (v == target) ++resultRow_;
        return false;
      }
      resultPhase_ = 3;
      return false;
    case 3:
      if (result_.fullCombo) MgBoard_Show(232, true);
      resultPhase_ = 4;
      return false;
    case 4: {
      int32_t& v = resultShown_[5];
      const int32_t target = score_.longestCombo > 999 ? 999 : score_.longestCombo;
      if (v != target) {
        v = MgTween_CountUpSlow(v, target);
        DrawDigits(221, 3, v);
      } else {
        resultPhase_ = 5;
      }
      return false;
    }
    case 5: {
      int32_t& v = resultShown_[6];
      if (v != score_.score) {
        v = MgTween_CountUp(v, score_.score);
        DrawDigits(224, 8, v);
      } else {
        resultPhase_ = 6;
      }
      return false;
    }
    case 6:
      Sound_FadeOut(13, 0);
      resultPhase_ = 7;
      return false;
    case 7:
      if (result_.newRecord) {
        MgBoard_Show(233, true);
        PartnerLine(3);
        const int32_t id = Sound_LoadEffect("SE_WAA_2", -1, 3, 0);
        if (id >= 0) Sound_Play(id, 0);
      }
      resultPhase_ = 8;
      return false;
    case 8: {
      MgBoard_SetSrcOffset(200, 0, result_.cleared ? 0 : 60);
      MgBoard_Show(200, true);
      MgBoard_SetPos(200, 60.0f, 110.0f - 290.0f);
      // A new record has already had its line in phase 7, so only one line is given per result.
      if (!result_.newRecord) PartnerLine(result_.cleared ? 4 : 5);
      MgBoard_RestartAnimation(232);
      MgBoard_RestartAnimation(233);
      // 29 moves of 10 make up the 290 that the banner was lifted, from y -180 to 110. After 60
      // more calls of waiting StepResult returns true, and keeps doing so because the phase stays
      // at 9.
      bannerLeft_ = 29;
      waitLeft_ = 60;
      resultPhase_ = 9;
      return false;
    }
    case 9:
      if (bannerLeft_ > 0) {
        MgBoard_MoveBy(200, 0.0f, 10.0f);
        --bannerLeft_;
        return false;
      }
      if (waitLeft_ > 0) {
        --waitLeft_;
        return false;
      }
      return true;
    default: return true;
  }
}

void CMiniGameConcert::ShowResultMenu() {
  for (int32_t i = 0; i < 5; ++i) {
    const ITEMAREA& a = kResultItems[i];
    // The same test as in ItemAt, so next can be picked only when it is visible.
    const bool shown = a.item != CONCERTITEM_NEXT || result_.nextAvailable;
    MgBoard_Show(a.slot, shown);
    SetHighlight(a.item, false);
  }
}

void CMiniGameConcert::HideResults() { ShowRange(198, 233, false); }
