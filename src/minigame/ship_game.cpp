// The ship game's life cycle, state machine, pointer and key handling and its voices.
#include "minigame/ship_game.h"

#include "minigame/board.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "minigame/ship_controls.h"
#include "minigame/ship_layout.h"
#include "platform/window_msg.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kCentrePan = 3;
constexpr const char* kSelectMusic = "BGM_WFC03";
constexpr const char* kStageMusic = "BGM_WFC05";
constexpr int32_t kTitleFrames = 60;
constexpr int32_t kGoalWait = 60;

struct HITRECT {
  int32_t code, left, top, right, bottom;
};
constexpr HITRECT kDialogRects[] = {{SHIPHIT_YES, 86, 306, 163, 353}, {SHIPHIT_NO, 196, 306, 273, 353}};

// Returns the code of the first rectangle that holds the point, edges included, or 0, so no
// rectangle may use 0 as its code.
template <size_t N>
int32_t Find(const HITRECT (&rects)[N], int32_t x, int32_t y) {
  for (const HITRECT& r : rects)
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return r.code;
  return 0;
}

// Voice events.
enum : int32_t {
  // The order of these values is the order of the rows in kLines; a new event needs a row at the
  // same place for both partners.
  LINE_START, LINE_SELECT, LINE_CONFIRM, LINE_CONFIRMED, LINE_CHATTER, LINE_PENALTY, LINE_TYPE8, LINE_RESULT,
  LINE_EVENTS
};
// count must match the names filled in, because PlayLine draws its index from it and the unused
// entries are null.
struct LINES {
  int32_t count;
  const char* names[3];
};
// Partners 2 (index 0) and 3 (index 1).
constexpr LINES kLines[2][LINE_EVENTS] = {
    {{1, {"DUN_S20015"}},
     {2, {"DUN_S20016", "DUN_S20017"}},
     {1, {"DUN_S20018"}},
     {3, {"DUN_S20019", "DUN_S10073", "DUN_S10076"}},
     {3, {"DUN_S20020", "DUN_S20021", "DUN_S20022"}},
     {2, {"DUN_S20023", "DUN_S20024"}},
     {2, {"DUN_S20025", "DUN_S20026"}},
     {2, {"DUN_S20027", "DUN_S20028"}}},
    {{1, {"GIM_S20025"}},
     {2, {"GIM_S20026", "GIM_S20027"}},
     {1, {"GIM_S20028"}},
     {1, {"GIM_S20029"}},
     {3, {"GIM_S20030", "GIM_S20031", "GIM_S20032"}},
     {2, {"GIM_S20033", "GIM_S20034"}},
     {2, {"GIM_S20035", "GIM_S20036"}},
     {2, {"GIM_S20037", "GIM_S20038"}}},
};

}  // namespace

CMiniGameShipCrush::~CMiniGameShipCrush() {
  // A game that was never started has state 0 and owns nothing on the board, so End is skipped.
  if (state != 0) {
    End();
    state = 0;
  }
}

bool CMiniGameShipCrush::Start() {
  // Refusing comes before anything is created, so a failed start leaves nothing to free.
  if (param == 0 || stage == 0) return false;
  madeTarget_ = MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(1000.0f);
  for (int32_t n = 1; n <= kShipStages; ++n) {
    // current only serves as a buffer while the stages are probed, which is why it is cleared
    // after the loop.
    available[n - 1] = Ship_ReadStage(n, &current) ? 1 : 0;
    unlocked[n - 1] = 0;
  }
  available[7] = unlocked[7] = 0;
  unlocked[0] = 1;
  current = SHIPSTAGE{};
  LoadScreens();
  state = 1;
  score = shownScore = 0;
  counting = false;
  // A saved record replaces all eight unlock flags, including the one just set for stage 1.
  // Without a record only stage 1 is open.
  if (const MGSCORERECORD* r = MgRecord_FindKey(kShipOwner)) {
    for (int32_t i = 0; i < 8; ++i) unlocked[i] = r->saved[i];
    bestScore = r->best[0];
  } else {
    bestScore = 0;
  }
  effect = SHIPEFFECT_NONE;
  effectFrames = 0;
  firstVoice = true;
  padHeld = false;
  padCode = 0;
  hoverCode = 0;
  PlayLine(LINE_START);
  return true;
}

void CMiniGameShipCrush::End() {
  DeleteObjects();
  for (int32_t& slot : crashSlots) {
    if (slot > 0) MgBoard_FreeSlot(static_cast<uint32_t>(kShipOwner), slot);
    slot = 0;
  }
  // The tween list is global and outlives this game; tweens left in it would go on moving slot
  // numbers that the next game may use.
  MgTween_ClearAll();
  Sound_StopBgm();
  MgBoard_FreeSlot(static_cast<uint32_t>(kShipOwner), -1);
  MgBoard_FreeTargets();
  madeTarget_ = false;
}

// Runs one state per frame, while clicks set the states in between. Select is 3 and 4, confirm 6
// and 7, then title and loading 5, 8 and 9, play 10, pause 11 and 12. States 14 to 19 cover the
// goal, the result and its closing; 13 and 19 delete the objects and return to 3.
int32_t CMiniGameShipCrush::Update() {
  switch (state) {
    case 1:
      state = 3;
      break;
    case 3:
      ShowStageSelect();
      state = 4;
      break;
    case 4:
      StepStageSelect();
      break;
    case 5:
      ShowTitle();
      // Loading is left to the next Update, which gives the title picture a frame to appear first.
      state = 8;
      break;
    case 6:
      ShowConfirm(true);
      PlayLine(LINE_CONFIRM);
      state = 7;
      break;
    case 8:
      LoadStage();
      titleFrames_ = 0;
      state = 9;
      break;
    case 9:
      // The title goes away on the 60th call in this state.
      if (++titleFrames_ >= kTitleFrames) {
        MgBoard_Show(167, false);
        state = 10;
      }
      break;
    case 10:
      StepPlay();
      break;
    case 11:
      ShowPause(true);
      state = 12;
      break;
    case 13:
      DeleteObjects();
      state = 3;
      break;
    case 14:
      // This tween moves nothing and only keeps the list busy for 60 frames. State 15 waits for an
      // empty list, so other tweens still running can hold it longer.
      MgTween_AddDelayed(kShipOwner, MGTWEEN_WAIT, 0, 0, kGoalWait, 0);
      PlayEffect("SE_615");
      // State 14 lasts a single Update, so the score is recorded once per goal.
      MgRecord_AddScore(kShipOwner, 0, score);
      state = 15;
      [[fallthrough]];
    case 15:
      StepPlay();
      if (MgTween_UpdateAll()) state = 16;
      break;
    case 16:
      ShowResult();
      state = 17;
      break;
    case 17:
      if (MgTween_UpdateAll()) state = 18;
      break;
    case 19:
      CloseResult();
      DeleteObjects();
      state = 3;
      break;
    default:
      break;
  }
  return state;
}

// ---- input ----------------------------------------------------------------------------------

int32_t CMiniGameShipCrush::HitTest(int32_t x, int32_t y) const {
  // The codes mean something only together with the state: play returns the kShipControl values,
  // the other screens the SHIPHIT ones.
  switch (state) {
    case 4:
      for (int32_t s = 1; s <= kShipStages; ++s) {
        const int32_t top = ship_layout::kRowTop[s];
        // Locked stages give no hit. A row is 300 wide and 60 high with its edges, and stage 2
        // returns SHIPHIT_STAGE + 1.
        if (unlocked[s - 1] && x >= 30 && x <= 329 && y >= top && y <= top + 59) return SHIPHIT_STAGE + s - 1;
      }
      return 0;
    case 7:
    case 12:
      return Find(kDialogRects, x, y);
    case 10:
      return ShipCrush_HitTestControls(x, y);
    default:
      return 0;
  }
}

void CMiniGameShipCrush::OnMouseMove(int32_t x, int32_t y) {
  const int32_t code = HitTest(x, y);
  switch (state) {
    case 4:
      SetStageSelectHover(code);
      break;
    case 7:
    case 12:
      SetDialogHover(code);
      break;
    case 10:
      // The sound marks entering a direction button, not staying on it. The range test relies on
      // the four direction codes, 4 to 7, being consecutive.
      if (code != hoverCode && code >= kShipControlLeft && code <= kShipControlDown) PlayEffect("SE_613");
      hoverCode = code;
      ShowPad(true);
      break;
    default:
      break;
  }
}

void CMiniGameShipCrush::OnClick(int32_t down, int32_t x, int32_t y) {
  const int32_t code = HitTest(x, y);
  // A press only notes what lies under the pointer; the choice is made on release, by the point
  // where the button comes up.
  if (down) {
    padCode = code;
    // The pad counts as held only when the press itself hit a direction button during play.
    padHeld = state == 10 && code >= kShipControlLeft && code <= kShipControlDown;
    return;
  }
  // Cleared before the switch, so a release in any state lets go of the pad.
  padHeld = false;
  switch (state) {
    case 4:
      if (code >= SHIPHIT_STAGE && code < SHIPHIT_STAGE + kShipStages) {
        stage = code - SHIPHIT_STAGE + 1;
        ShowSelectMark(true);
        PlayEffect("SE_614");
        state = 6;
      }
      break;
    case 7:
      if (code == SHIPHIT_YES) {
        PlayEffect("SE_614");
        ShowConfirm(false);
        PlayLine(LINE_CONFIRMED);
        state = 5;
      } else if (code == SHIPHIT_NO) {
        PlayEffect("SE_614");
        ShowConfirm(false);
        ShowSelectMark(false);
        state = 4;
      }
      break;
    case 10:
      // The pad lets go wherever the button comes up; over a button the release sounds.
      if (code != kShipControlNone) PlayEffect("SE_614");
      // The pause dialog is opened by the next Update, through state 11.
      if (code == kShipControlBack) state = 11;
      padCode = 0;
      ShowPad(true);
      break;
    case 12:
      if (code == SHIPHIT_YES) {
        ShowPause(false);
        PlayEffect("SE_614");
        state = 13;
      } else if (code == SHIPHIT_NO) {
        PlayEffect("SE_614");
        ShowPause(false);
        // Play resumes where it stopped, because no objects were deleted for the pause.
        state = 10;
      }
      break;
    // A release anywhere closes the finished result; during state 17 it does nothing.
    case 18:
      state = 19;
      break;
    default:
      break;
  }
}

void CMiniGameShipCrush::OnKey(int32_t key) {
  (void)key;
  if (state == 18) state = 19;
}

// ---- sound ------------------------------------------------------------------------------------

void CMiniGameShipCrush::PlayEffect(const char* name) {
  const int32_t id = Sound_LoadEffect(name, -1, kCentrePan, 0);
  // A negative id means there is nothing to play, and the effect is skipped silently.
  if (id >= 0) Sound_Play(id, 0);
}

void CMiniGameShipCrush::PlayLine(int32_t event) {
  // Only partners 2 and 3 have lines, so with another param the game stays without voices.
  if ((param != 2 && param != 3) || event < 0 || event >= LINE_EVENTS) return;
  const LINES& l = kLines[param - 2][event];
  // One of several lines is drawn at random, so MgRandom has to stay below count; a single line
  // uses up no random number.
  const int32_t i = l.count > 1 ? static_cast<int32_t>(MgRandom(static_cast<uint32_t>(l.count))) : 0;
  Sound_PlayNamedVoice(l.names[i], kCentrePan, -1, 0, 0);
}
