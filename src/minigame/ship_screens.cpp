// The ship game's screens on the board: the stage select, the dialogs, the stage title, the
// result, the score digits and the pad.
#include <initializer_list>

#include "minigame/board.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "minigame/ship_controls.h"
#include "minigame/ship_game.h"
#include "minigame/ship_layout.h"
#include "sound/sound.h"

namespace {

namespace sl = ship_layout;

// Loads the ship game's pictures into fixed board slots, hidden, and then builds its screens by
// showing, moving and re-celling those slots. LoadScreens has to run first, since the other
// methods address the slots by number. The stage select, the dialogs and the pad share hoverCode,
// which is set back to 0 when a select or dialog opens, so the next pointer hit counts as a
// change. After a stage, ShowResult fades the result in, pays the reward and raises bestScore;
// CloseResult then unlocks the next stage and saves.
constexpr uint32_t kOwner = static_cast<uint32_t>(kShipOwner);
// The dialogs set this strength at once, while the result fades up to it from 0, so both end with
// the same shade.
constexpr int32_t kBackdropAlpha = 112;
constexpr int32_t kResultFrames = 30;

// Sheets count from 1. Entry 0 only fills the array, and a number outside 1 to 4 gives null
// instead of reading past the end.
const char* SheetName(int sheet) {
  static constexpr const char* kSheets[5] = {nullptr, "mg06_file1", "mg06_file2", "mg06_file3", "mg06_file4"};
  return sheet >= 1 && sheet <= 4 ? kSheets[sheet] : nullptr;
}

void Load(const sl::CELL& c, int32_t slot, int32_t x, int32_t y, const char* anim = nullptr) {
  // The animation flag goes in only together with a name, so a plain cell is not marked as
  // animated.
  const MGSPRITEDEF def{MGSPRITE_POS | MGSPRITE_CELL | (anim ? MGSPRITE_ANIM : 0u), SheetName(c.sheet), 0,
                        static_cast<float>(x), static_cast<float>(y), c.srcX, c.srcY, c.width, c.height, anim};
  MgBoard_LoadSprite(kOwner, def, slot);
  // Loading leaves the slot hidden; the screen that needs it shows it later.
  MgBoard_Show(slot, false);
}

void Image(const char* name, int32_t slot) {
  MgBoard_LoadImage(kOwner, name, slot);
  // A whole image is placed like a scene object: the board's images lie at its corner.
  MgBoard_SetPos(slot, 0.0f, 0.0f);
  MgBoard_Show(slot, false);
}

// Both ends are included, so a range works only while ship_layout keeps the slots of a group
// consecutive.
void Show(int32_t first, int32_t last, bool on) {
  for (int32_t s = first; s <= last; ++s) MgBoard_Show(s, on);
}

// The pad buttons' slots by control code.
int32_t PadSlot(int32_t code) {
  switch (code) {
    case kShipControlLeft: return sl::SLOT_PAD_LEFT;
    case kShipControlUp: return sl::SLOT_PAD_UP;
    case kShipControlRight: return sl::SLOT_PAD_RIGHT;
    case kShipControlDown: return sl::SLOT_PAD_DOWN;
    // -1 stands for "no pad button"; ShowPad tests for it before it reads a position.
    default: return -1;
  }
}

}  // namespace

// Cells that depend on the game's state are loaded with a stand-by look, such as digit 0, the
// locked row or stage 1's name, and get their real look when their screen opens.
bool CMiniGameShipCrush::LoadScreens() {
  Image("mg06_bg", sl::SLOT_BG_FAR);
  Load(sl::Foam(), sl::SLOT_BG_NEAR, 0, 0);
  MgBoard_SetColour(sl::SLOT_BG_NEAR, 92, 92, 92);
  Load(sl::Ship(0), sl::SLOT_SHIP, 156, 278, "mg06_obj00.anm");
  Load(sl::GoalMarker(), sl::SLOT_GOAL, 0, 0);
  Load(sl::BackButton(), sl::SLOT_BACK, 14, 11);
  Load(sl::PadLeft(), sl::SLOT_PAD_LEFT, 104, 526);
  Load(sl::PadUp(), sl::SLOT_PAD_UP, 153, 477);
  Load(sl::PadRight(), sl::SLOT_PAD_RIGHT, 218, 526);
  Load(sl::PadDown(), sl::SLOT_PAD_DOWN, 153, 591);
  // The corner is just a starting place: ShowPad moves this picture to the hovered button.
  Load(sl::PadHover(), sl::SLOT_PAD_HOVER, 0, 0);
  Image("mg06_ss_bg", sl::SLOT_SELECT_BG);
  // kRowTop is indexed by stage from 1, the slots from 0: stage 1 uses SLOT_ROW and stage 7 uses
  // SLOT_ROW + 6.
  for (int32_t s = 1; s <= kShipStages; ++s) Load(sl::RowLocked(), sl::SLOT_ROW + s - 1, 30, sl::kRowTop[s]);
  Load(sl::RowHover(), sl::SLOT_ROW_HOVER, 30, 0);
  Load(sl::SelectMark(), sl::SLOT_SELECT_MARK, 0, 0);
  Load(sl::Decoration(0), sl::SLOT_DECORATION, 360, 8);
  Load(sl::Drifter(), sl::SLOT_DRIFTER, -64, 560);
  Load(sl::BestLabel(), sl::SLOT_BEST_LABEL, 150, 20);
  // Digits stand 22 pixels apart, here at x 214, 236, 258 and 280.
  for (int32_t i = 0; i < 4; ++i) Load(sl::Digit(0), sl::SLOT_BEST + i, 214 + 22 * i, 20);
  Load(sl::ScoreLabel(), sl::SLOT_SCORE_LABEL, 190, 14);
  for (int32_t i = 0; i < 4; ++i) Load(sl::Digit(0), sl::SLOT_SCORE + i, 254 + 22 * i, 14);
  Image("mg06_int_base", sl::SLOT_DIM);
  Load(sl::StageName(1), sl::SLOT_TITLE, 80, 290);
  Load(sl::Result(), sl::SLOT_RESULT_LABEL, 50, 240);
  for (int32_t i = 0; i < 4; ++i) Load(sl::Digit(0), sl::SLOT_RESULT_SCORE + i, 136 + 22 * i, 320);
  Load(sl::DialogFrame(), sl::SLOT_DIALOG, 50, 210);
  Load(sl::Yes(), sl::SLOT_YES, 86, 306);
  Load(sl::No(), sl::SLOT_NO, 196, 306);
  Load(sl::StageName(1), sl::SLOT_STAGE_NAME, 80, 240);
  Load(sl::PauseText(), sl::SLOT_PAUSE_TEXT, 80, 240);
  Load(sl::DialogHover(), sl::SLOT_DIALOG_HOVER, 0, 0);
  for (int32_t i = 0; i < kShipCrashPictures; ++i) {
    crashSlots[i] = sl::SLOT_CRASH + i;
    Load(sl::Crash(), crashSlots[i], 0, 0);
  }
  crashCursor = 0;
  return true;
}

// Draws a value in four slots with leading zeros, so 42 reads 0042. Values below 0 or above 9999
// are clipped first, which keeps each digit between 0 and 9.
void CMiniGameShipCrush::ShowScore(int32_t firstSlot, int32_t value) {
  if (value < 0) value = 0;
  if (value > kShipMaxScore) value = kShipMaxScore;
  // 3057 splits into 3, 0, 5 and 7.
  const int32_t digits[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
  for (int32_t i = 0; i < 4; ++i) {
    const sl::CELL c = sl::Digit(digits[i]);
    MgBoard_SetSrcOffset(firstSlot + i, c.srcX, c.srcY);
    MgBoard_Show(firstSlot + i, true);
  }
}

// Besides the buttons this restores the hover picture from hoverCode, so a pad shown again still
// marks the button that was hovered. Any code that is not a pad direction hides the picture.
void CMiniGameShipCrush::ShowPad(bool on) {
  Show(sl::SLOT_BACK, sl::SLOT_PAD_DOWN, on);
  const int32_t slot = PadSlot(hoverCode);
  MgBoard_Show(sl::SLOT_PAD_HOVER, on && slot >= 0);
  if (on && slot >= 0) {
    float x = 0.0f, y = 0.0f;
    MgBoard_GetPos(slot, &x, &y);
    // The hover picture lies 2 pixels up and left of the button it frames.
    MgBoard_SetPos(sl::SLOT_PAD_HOVER, x - 2.0f, y - 2.0f);
  }
}

// ---- stage select ---------------------------------------------------------------------------

void CMiniGameShipCrush::ShowStageSelect() {
  // The play screen goes.
  Show(sl::SLOT_BG_FAR, sl::SLOT_PAD_HOVER, false);
  Show(sl::SLOT_SCORE_LABEL, sl::SLOT_SCORE + 3, false);
  Show(sl::SLOT_DIM, sl::SLOT_DIALOG_HOVER, false);
  MgBoard_Show(sl::SLOT_SCORE_LABEL, false);
  SetSlow(false);
  MgBoard_Show(sl::SLOT_SELECT_BG, true);
  for (int32_t s = 1; s <= kShipStages; ++s) {
    // unlocked counts from 0, so stage s is entry s - 1.
    const sl::CELL c = unlocked[s - 1] ? sl::RowUnlocked(s) : sl::RowLocked();
    MgBoard_SetSrcOffset(sl::SLOT_ROW + s - 1, c.srcX, c.srcY);
    MgBoard_Show(sl::SLOT_ROW + s - 1, true);
  }
  MgBoard_Show(sl::SLOT_ROW_HOVER, false);
  MgBoard_Show(sl::SLOT_SELECT_MARK, false);
  MgBoard_Show(sl::SLOT_BEST_LABEL, true);
  ShowScore(sl::SLOT_BEST, bestScore);
  // The counter and the decoration's position go back together, because StepStageSelect derives
  // the slide from the counter alone.
  selectCounter = 0;
  MgBoard_SetPos(sl::SLOT_DECORATION, 360.0f, 8.0f);
  MgBoard_Show(sl::SLOT_DECORATION, true);
  MgBoard_SetPos(sl::SLOT_DRIFTER, -64.0f, 560.0f);
  MgBoard_Show(sl::SLOT_DRIFTER, true);
  hoverCode = 0;
  Sound_LoadBgm("BGM_WFC03", 1);
  Sound_StartBgm();
}

void CMiniGameShipCrush::StepStageSelect() {
  // The line waits until no voice is playing, so it does not talk over one that is still running.
  if (firstVoice && Sound_IsAnyVoicePlaying() == 0) {
    firstVoice = false;
    PlayLine(1);  // the select line, once per start
  }
  ++selectCounter;
  // 64 steps of 5 pixels carry the decoration 320 pixels, from x 360 to 40, where it stays.
  if (selectCounter <= 64) MgBoard_MoveBy(sl::SLOT_DECORATION, -5.0f, 0.0f);
  // Each of the three looks lasts 20 steps: counter 20 to 39 gives look 1, 40 to 59 look 2, and 60
  // starts again with look 0.
  const sl::CELL look = sl::Decoration(selectCounter / 20 % 3);
  MgBoard_SetSrcOffset(sl::SLOT_DECORATION, look.srcX, look.srcY);
  float x = 0.0f, y = 0.0f;
  MgBoard_GetPos(sl::SLOT_DRIFTER, &x, &y);
  // One pixel per step to the right; on reaching 360 it starts again at -64, its height unchanged.
  MgBoard_SetPos(sl::SLOT_DRIFTER, x >= 360.0f ? -64.0f : x + 1.0f, y);
}

void CMiniGameShipCrush::SetStageSelectHover(int32_t code) {
  // Without this the sound would repeat for every pointer move within the same row.
  if (code == hoverCode) return;
  hoverCode = code;
  const bool on = code >= SHIPHIT_STAGE && code < SHIPHIT_STAGE + kShipStages;
  if (on) {
    PlayEffect("SE_613");
    // SHIPHIT_STAGE itself means stage 1, hence the + 1 into kRowTop.
    MgBoard_SetPos(sl::SLOT_ROW_HOVER, 30.0f, static_cast<float>(sl::kRowTop[code - SHIPHIT_STAGE + 1]));
  }
  MgBoard_Show(sl::SLOT_ROW_HOVER, on);
}

void CMiniGameShipCrush::ShowSelectMark(bool on) {
  if (on && stage >= 1 && stage <= kShipStages)
    MgBoard_SetPos(sl::SLOT_SELECT_MARK, 0.0f, static_cast<float>(sl::kRowTop[stage] + 14));
  MgBoard_Show(sl::SLOT_SELECT_MARK, on);
}

// ---- dialogs ----------------------------------------------------------------------------------

void CMiniGameShipCrush::SetDialogHover(int32_t code) {
  if (code == hoverCode) return;
  hoverCode = code;
  const bool on = code == SHIPHIT_YES || code == SHIPHIT_NO;
  if (on) {
    PlayEffect("SE_613");
    // 2 pixels up and left of the buttons loaded at (86, 306) and (196, 306).
    MgBoard_SetPos(sl::SLOT_DIALOG_HOVER, code == SHIPHIT_YES ? 84.0f : 194.0f, 304.0f);
  }
  MgBoard_Show(sl::SLOT_DIALOG_HOVER, on);
}

void CMiniGameShipCrush::ShowConfirm(bool on) {
  // The result screen fades this same slot and may be closed part-way, so the strength is set
  // anew.
  MgBoard_SetAlpha(sl::SLOT_DIM, kBackdropAlpha);
  MgBoard_Show(sl::SLOT_DIM, on);
  // This range takes in the frame and both buttons; the text is shown apart, since the pause
  // dialog shares them with another text.
  Show(sl::SLOT_DIALOG, sl::SLOT_NO, on);
  if (on && stage >= 1 && stage <= kShipStages) {
    const sl::CELL c = sl::StageName(stage);
    MgBoard_SetSrcOffset(sl::SLOT_STAGE_NAME, c.srcX, c.srcY);
  }
  MgBoard_Show(sl::SLOT_STAGE_NAME, on);
  MgBoard_Show(sl::SLOT_DIALOG_HOVER, false);
  hoverCode = 0;
}

void CMiniGameShipCrush::ShowPause(bool on) {
  MgBoard_SetAlpha(sl::SLOT_DIM, kBackdropAlpha);
  MgBoard_Show(sl::SLOT_DIM, on);
  Show(sl::SLOT_DIALOG, sl::SLOT_NO, on);
  MgBoard_Show(sl::SLOT_PAUSE_TEXT, on);
  MgBoard_Show(sl::SLOT_DIALOG_HOVER, false);
  hoverCode = 0;
}

// ---- a stage's title and result -----------------------------------------------------------------

void CMiniGameShipCrush::ShowTitle() {
  Show(sl::SLOT_SELECT_BG, sl::SLOT_BEST_LABEL, false);
  // The select's music is still running here and gives way to the stage's.
  Sound_StopBgm();
  Sound_LoadBgm("BGM_WFC05", 1);
  Sound_StartBgm();
  MgBoard_Show(sl::SLOT_BG_FAR, true);
  MgBoard_Show(sl::SLOT_BG_NEAR, true);
  MgBoard_Show(sl::SLOT_SHIP, true);
  MgBoard_Show(sl::SLOT_SCORE_LABEL, true);
  ShowPad(true);
  if (stage >= 1 && stage <= kShipStages) {
    const sl::CELL c = sl::StageName(stage);
    MgBoard_SetSrcOffset(sl::SLOT_TITLE, c.srcX, c.srcY);
  }
  MgBoard_Show(sl::SLOT_TITLE, true);
}

void CMiniGameShipCrush::ShowResult() {
  // The fade adds to the present strength, so it has to start from 0 to end at kBackdropAlpha.
  MgBoard_SetAlpha(sl::SLOT_DIM, 0);
  MgBoard_Show(sl::SLOT_DIM, true);
  MgTween_Add(kShipOwner, MGTWEEN_FADE, sl::SLOT_DIM, kBackdropAlpha, kResultFrames);
  const sl::CELL c = sl::Result();
  MgBoard_SetSrcOffset(sl::SLOT_TITLE, c.srcX, c.srcY);
  ShowScore(sl::SLOT_RESULT_SCORE, score);
  // The braces turn the enumerators into int32_t, because the items of the list must share one
  // type.
  for (int32_t slot : {int32_t{sl::SLOT_RESULT_LABEL}, int32_t{sl::SLOT_RESULT_SCORE}, sl::SLOT_RESULT_SCORE + 1,
                       sl::SLOT_RESULT_SCORE + 2, sl::SLOT_RESULT_SCORE + 3}) {
    // ShowScore has just made the digits visible; setting them transparent here lets them fade in
    // with the label.
    MgBoard_SetAlpha(slot, 0);
    MgBoard_Show(slot, true);
    MgTween_Add(kShipOwner, MGTWEEN_FADE, slot, 255, kResultFrames);
  }
  PlayLine(7);  // the result line
  // The payment belongs to this call, so the result must be opened once per finished stage.
  MiniGame_PayReward(kShipOwner, score);
  if (score > bestScore) bestScore = score;
}

void CMiniGameShipCrush::CloseResult() {
  // Closing may come before the 30 frames are over, and a fade left behind would go on changing
  // slots that are hidden below.
  MgTween_ClearAll();
  // The next stage opens when it exists; stage 7 has none.
  if (stage >= 1 && stage < kShipStages && available[stage]) unlocked[stage] = 1;
  // available and unlocked count from 0, so the index stage above means the next stage: after
  // stage 3, entry 3 opens stage 4.
  MgRecord_SaveData(kShipOwner, unlocked, 8);
  Show(sl::SLOT_DIM, sl::SLOT_RESULT_SCORE + 3, false);
}
