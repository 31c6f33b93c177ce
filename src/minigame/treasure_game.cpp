// The treasure-hunt game's life cycle, state machine and pointer handling.
#include "minigame/treasure_game.h"

#include <cstdio>

#include "core/game_clock.h"
#include "minigame/board.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/minigame.h"
#include "sound/sound.h"

namespace {

// Runs the game as a state machine: Update does the work of a passing state and moves on, while
// states 6, 12, 14, 16 and 18 wait for a pointer release. A round goes from selection to
// expedition, pause, draw, the finds one by one and back to a fresh selection; the book is a side
// trip from the selection. The steps share choice, drops, chance and progress, and the drop table
// must be built before its chance is computed. The partner's score record carries a running
// expedition from one Start to the next.
constexpr int32_t kCentrePan = 3;
constexpr int32_t kEffects = 11;
// Effect ids count from 1, so PlayEffect(1) plays the first name and PlayEffect(11) the last. A
// name put in between would shift the ids used below.
constexpr const char* kEffectNames[kEffects] = {"SE_401", "SE_402a", "SE_402b", "SE_402c", "SE_403", "SE_404",
                                                "SE_405", "SE_406",  "SE_407",  "SE_408",  "SE_409"};
constexpr const char* kMusic = "BGM001";
constexpr int32_t kPauseFrames = 60;
constexpr int32_t kItemCategory = 8;
// Places share the owner's counters with the treasures, which use their own number: place 2 is
// counted at 102, so treasure numbers have to stay at 100 or below.
constexpr int32_t kPlaceCounters = 100;

// Game ints of the expedition record.
enum : int32_t { REC_START = 0, REC_MINUTES = 1, REC_CHANCE = 2, REC_DROP_INDEX = 3, REC_RUNNING = 6 };

constexpr const char* kPrefixes[4] = {"BEL", "DUN", "GIM", "FOS"};

// The unused places of lines are zero, and 0 is itself a playable line number, so only count tells
// where a set ends.
struct LINESET {
  int32_t count;
  int32_t lines[4];
};
// The go lines of each partner: chance below 50, then 50 or more.
constexpr LINESET kGoLines[4][2] = {
    {{3, {1, 3, 4}}, {3, {2, 5, 6}}},
    {{2, {3, 4}}, {4, {5, 6, 1, 2}}},
    {{3, {3, 4, 1}}, {3, {2, 5, 6}}},
    {{3, {3, 4, 2}}, {3, {5, 6, 1}}},
};

struct HITRECT {
  int32_t code, left, top, right, bottom;
};

constexpr HITRECT kSelectionRects[] = {
    {TREASUREHIT_OPERATION_DOWN, 177, 146, 193, 183}, {TREASUREHIT_OPERATION_UP, 324, 146, 340, 183},
    {TREASUREHIT_ITEM_DOWN, 177, 246, 193, 283},      {TREASUREHIT_ITEM_UP, 324, 246, 340, 283},
    {TREASUREHIT_PLACE_DOWN, 15, 413, 45, 466},       {TREASUREHIT_PLACE_UP, 321, 413, 351, 466},
    {TREASUREHIT_BOOK, 239, 3, 345, 84},              {TREASUREHIT_GO, 83, 547, 276, 639},
};
// The return button has the code and the rectangle of the go button, so the pointer already lies
// on it when the expedition begins. OnButton therefore also asks for hoverCode.
constexpr HITRECT kExpeditionRects[] = {{TREASUREHIT_GO, 83, 547, 276, 639}};
constexpr HITRECT kResultRects[] = {{TREASUREHIT_NEXT, 114, 517, 254, 606}};
constexpr HITRECT kBookRects[] = {
    {TREASUREHIT_BACK, 9, 8, 106, 81},
    {TREASUREHIT_PAGE_PREVIOUS, 190, 562, 220, 615},
    {TREASUREHIT_PAGE_NEXT, 313, 562, 343, 615},
};
constexpr int32_t kTileLeft[3] = {24, 134, 244};
constexpr int32_t kTileTop[5] = {90, 180, 270, 360, 450};
constexpr int32_t kTileWidth = 100, kTileHeight = 64;

template <size_t N>
int32_t Find(const HITRECT (&rects)[N], int32_t x, int32_t y) {
  for (const HITRECT& r : rects)
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return r.code;
  return TREASUREHIT_NONE;
}

// Keeps a number that moves by one in the ring 1 to high: with high 4, a step up from 4 gives 5
// and becomes 1, a step down from 1 gives 0 and becomes 4.
int32_t Wrap(int32_t v, int32_t high) {
  if (v < 1) return high;
  if (v > high) return 1;
  return v;
}

}  // namespace

CMiniGameTreasure::~CMiniGameTreasure() {
  if (state != 0) {
    End();
    state = 0;
  }
}

bool CMiniGameTreasure::Start() {
  if (param == 0 || stage == 0) return false;
  madeTarget_ = MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(1000.0f);
  if (!Treasure_ReadData(&data)) {
    // Nothing of a game that did not start stays on the board.
    MgBoard_FreeSlot(static_cast<uint32_t>(kTreasureOwner), -1);
    if (madeTarget_) MgBoard_FreeTargets();
    madeTarget_ = false;
    return false;
  }
  LoadScreens();
  for (int32_t id = 1; id <= kEffects; ++id) Sound_LoadEffectInto(kEffectNames[id - 1], id, kCentrePan, 0);

  state = 1;
  choice = {param, 1, 1, 1, 1, 0};
  firstScore = 0;
  for (int32_t& c : carried) c = 0;
  chance = 0;
  progress = 0;
  minutes = 1;
  bookPage = 0;
  selected = 0;
  hoverCode = 0;
  // best[0] and the carried values are taken even when no expedition runs: BeginExpedition writes
  // its record from scratch and would lose them otherwise.
  if (const MGSCORERECORD* r = MgRecord_Find(kTreasureOwner, param)) {
    firstScore = r->best[0];
    for (int32_t i = 0; i < 8; ++i) carried[i] = r->saved[i];
    // A running expedition brings back its own choice and goes straight to state 7. Passing
    // through state 1 would draw another weather and drop index than it was sent out with.
    if (r->game[REC_RUNNING] != 0) {
      choice.weather = r->best[1];
      choice.operation = r->best[2];
      choice.item = r->best[3];
      choice.place = r->best[4];
      choice.dropIndex = r->game[REC_DROP_INDEX];
      state = 7;
    }
  }
  held = false;
  pressedCode = 0;
  Sound_LoadBgm(kMusic, 1);
  Sound_StartBgm();
  PlayLine(0, 0);
  return true;
}

void CMiniGameTreasure::End() {
  Sound_StopBgm();
  Sound_StopBgm();
  for (int32_t id = 1; id <= kEffects; ++id) Sound_Unload(id, 0);
  MgBoard_FreeSlot(static_cast<uint32_t>(kTreasureOwner), -1);
  MgBoard_FreeTargets();
  madeTarget_ = false;
}

int32_t CMiniGameTreasure::Update() {
  switch (state) {
    case 1:
    case 2:
    case 3:
      // Start and the end of the finds lead here and get a new weather. The book and a called-back
      // expedition return to state 5 instead and keep the old one.
      PrepareSelection();
      state = 5;
      break;
    case 5:
      ShowSelection();
      state = 6;
      break;
    case 7:
      BeginExpedition();
      state = 8;
      break;
    case 8:
      StepExpedition();
      if (Treasure_Percent(progress, minutes) >= 100) {
        progress = 0;  // now the pause's frame counter
        state = 9;
      }
      break;
    case 9:
      // The record's running mark stays set through the pause, so a game closed here resumes the
      // expedition at the next start.
      if (++progress >= kPauseFrames) {
        ShowExpeditionScreen(false);
        ClearRunning();
        state = 10;
      }
      break;
    case 10:
      DrawFinds();
      break;
    case 11:
      ShowNextFind();
      break;
    case 13:
      ShowNothingFound();
      break;
    case 15:
      ShowBook();
      break;
    case 17:
      ShowSelected();
      break;
    default:
      break;
  }
  return state;
}

// ---- selection ---------------------------------------------------------------------------

void CMiniGameTreasure::PrepareSelection() {
  choice.param = param;
  Treasure_PrepareSelection(data, &choice);
}

void CMiniGameTreasure::ShowSelection() {
  // Building the table clears its bonuses and computing the chance fills them in, so the order of
  // these two calls matters.
  Treasure_BuildDropTable(data, choice.place, &drops);
  chance = Treasure_ComputeChance(data, choice, &drops);
  ShowSelectionScreen(true);
  hoverCode = 0;
}

void CMiniGameTreasure::OnSelectButton(int32_t code) {
  switch (code) {
    case TREASUREHIT_OPERATION_DOWN:
    case TREASUREHIT_OPERATION_UP:
      choice.operation = Wrap(choice.operation + (code == TREASUREHIT_OPERATION_UP ? 1 : -1), 4);
      PlayEffect(2);
      break;
    case TREASUREHIT_ITEM_DOWN:
    case TREASUREHIT_ITEM_UP:
      choice.item = Wrap(choice.item + (code == TREASUREHIT_ITEM_UP ? 1 : -1), 8);
      PlayEffect(3);
      break;
    case TREASUREHIT_PLACE_DOWN:
    case TREASUREHIT_PLACE_UP:
      choice.place = Wrap(choice.place + (code == TREASUREHIT_PLACE_UP ? 1 : -1), 6);
      PlayEffect(4);
      break;
    case TREASUREHIT_BOOK:
      ShowSelectionScreen(false);
      PlayEffect(5);
      state = 15;
      return;
    case TREASUREHIT_GO:
      ShowSelectionScreen(false);
      PlayEffect(7);
      PlayGoLine();
      state = 7;
      return;
    default:
      return;
  }
  UpdateChoicePictures();
  Treasure_BuildDropTable(data, choice.place, &drops);
  chance = Treasure_ComputeChance(data, choice, &drops);
  ShowChance();
}

// ---- the expedition -----------------------------------------------------------------------

void CMiniGameTreasure::BeginExpedition() {
  ShowExpeditionScreen(true);
  const MGSCORERECORD* r = MgRecord_Find(kTreasureOwner, param);
  if (r && r->game[REC_RUNNING] != 0) {
    // The recorded minutes are used and not computed again, because they may include a random draw
    // that would come out differently.
    minutes = r->game[REC_MINUTES] < 1 ? 1 : r->game[REC_MINUTES];
    chance = r->game[REC_CHANCE];
    // The start is the clock's unsigned value and the difference is taken in 64 bits, so a
    // long absence cannot overflow and a start after 2038 does not read as negative.
    progress = Treasure_ElapsedUpdates(static_cast<uint32_t>(r->game[REC_START]), GameClock_NowSeconds(), minutes);
    Treasure_BuildDropTable(data, choice.place, &drops);
  } else {
    minutes = Treasure_ComputeMinutes(data, choice);
    // The record starts zeroed, so what has to outlive it, such as firstScore and carried, is
    // copied in. The places in best and game must match those Start and the resuming branch read.
    MGSCORERECORD rec{};
    rec.key = kTreasureOwner;
    rec.key2 = param;
    rec.best[0] = firstScore;
    rec.best[1] = choice.weather;
    rec.best[2] = choice.operation;
    rec.best[3] = choice.item;
    rec.best[4] = choice.place;
    // The start time is stored, not the progress: on resuming, the elapsed updates are worked out
    // from the clock, so time away counts.
    rec.game[REC_START] = static_cast<int32_t>(GameClock_NowSeconds());
    rec.game[REC_MINUTES] = minutes;
    rec.game[REC_CHANCE] = chance;
    rec.game[REC_DROP_INDEX] = choice.dropIndex;
    rec.game[REC_RUNNING] = 1;
    for (int32_t i = 0; i < 8; ++i) rec.saved[i] = carried[i];
    // A full record table keeps nothing: the expedition then runs without being resumable.
    MgRecord_Write(kTreasureOwner, rec);
    progress = 0;
  }
  ShowChance();
  StepExpedition();
  hoverCode = 0;
}

void CMiniGameTreasure::StepExpedition() {
  ++progress;
  ShowProgress(Treasure_Percent(progress, minutes));
  // A line can come at progress 179, 359, 539 and so on, and then only when the draw gives 0.
  if (progress % 180 == 179 && MgRandom(4) == 0) PlayLine(7, 8);
}

void CMiniGameTreasure::ClearRunning() {
  if (MGSCORERECORD* r = MgRecord_Find(kTreasureOwner, param)) r->game[REC_RUNNING] = 0;
}

// Ends the expedition without finds. State 5 keeps weather and choice, but the next go computes
// the minutes afresh, with a new draw where the operation lists several times.
void CMiniGameTreasure::CallBack() {
  ShowExpeditionScreen(false);
  ClearRunning();
  PlayEffect(7);
  state = 5;
}

// ---- finds ----------------------------------------------------------------------------------

void CMiniGameTreasure::DrawFinds() {
  Treasure_BuildDropTable(data, choice.place, &drops);
  // Called for the bonuses it writes into the table; its answer is not needed. Without it the draw
  // would use the bare drop chances, as a resumed expedition has built its table without bonuses.
  Treasure_ComputeChance(data, choice, &drops);
  state = Treasure_DrawFinds(&drops) > 0 ? 11 : 13;
}

// Shows one find per call: it takes the first entry still marked, pays it and clears the mark, so
// states 11 and 12 alternate until none is left. With entries 0 and 2 found, the third call hides
// the result and leads to a new selection.
void CMiniGameTreasure::ShowNextFind() {
  TREASUREDROP* drop = nullptr;
  for (int32_t i = 0; i < drops.count && !drop; ++i)
    if (drops.entries[i].found) drop = &drops.entries[i];
  if (!drop) {
    HideResult();
    state = 3;
    return;
  }
  ShowFind(*drop);
  const int32_t t = drop->treasure;
  MgRecord_AddCounter(kTreasureOwner, t, 1);
  MgRecord_AddCounter(kTreasureOwner, kPlaceCounters + choice.place, 1);
  // The counters rise with each find, but the item is given only while the player has none, so a
  // repeated find adds no second one.
  if (MgItem_Count(kItemCategory, t) == 0) MgItem_Give(kItemCategory, t, nullptr);
  const TREASUREDEF* def = Treasure_FindDef(data, t);
  MiniGame_PayReward(kTreasureOwner, def ? def->score : 0);
  drop->found = 0;
  Sound_StopVoice(0, -1);
  PlayLine(11, 12);
  PlayEffect(9);
  hoverCode = 0;
  state = 12;
}

void CMiniGameTreasure::ShowNothingFound() {
  ShowEmptyResult();
  Sound_StopVoice(0, -1);
  PlayLine(9, 10);
  PlayEffect(10);
  state = 14;
}

// ---- the book ---------------------------------------------------------------------------------

void CMiniGameTreasure::ShowBook() {
  bookPage = 0;
  ShowBookPage();
  PlayLine(13, 14);
  hoverCode = 0;
  state = 16;
}

void CMiniGameTreasure::OnBookButton(int32_t code) {
  if (code == TREASUREHIT_BACK) {
    HideBook();
    PlayEffect(6);
    state = 5;
  } else if ((code == TREASUREHIT_PAGE_PREVIOUS && bookPage == 1) || (code == TREASUREHIT_PAGE_NEXT && bookPage == 0)) {
    bookPage = code == TREASUREHIT_PAGE_NEXT ? 1 : 0;
    PlayEffect(5);
    ShowBookPage();
  } else if (code >= TREASUREHIT_TILE && code < TREASUREHIT_TILE + kTreasureBookTiles) {
    // Tile codes run from 17 to 31: page 0 turns them into treasures 1 to 15, page 1 into 16 to
    // 30.
    selected = bookPage == 0 ? code - 16 : code - 1;
    PlayEffect(5);
    state = 17;
  }
}

void CMiniGameTreasure::ShowSelected() {
  ShowDetail(true);
  state = 18;
}

// ---- pointer ------------------------------------------------------------------------------------

int32_t CMiniGameTreasure::HitTest(int32_t x, int32_t y) const {
  switch (state) {
    case 5:
    case 6:
      return Find(kSelectionRects, x, y);
    case 7:
    case 8:
    case 9:
      return Find(kExpeditionRects, x, y);
    case 11:
    case 12:
    case 13:
    case 14:
      return Find(kResultRects, x, y);
    case 15:
    case 16:
    case 17:
    case 18: {
      if (int32_t code = Find(kBookRects, x, y)) return code;
      for (int32_t row = 0; row < 5; ++row) {
        for (int32_t col = 0; col < 3; ++col) {
          const int32_t i = row * 3 + col;
          // A tile not marked as found cannot be hit, so it gets neither highlight nor detail.
          if (!tileFound[i]) continue;
          if (x >= kTileLeft[col] && x < kTileLeft[col] + kTileWidth && y >= kTileTop[row] &&
              y < kTileTop[row] + kTileHeight)
            return TREASUREHIT_TILE + i;
        }
      }
      return TREASUREHIT_NONE;
    }
    default:
      return TREASUREHIT_NONE;
  }
}

void CMiniGameTreasure::OnMouseMove(int32_t x, int32_t y) {
  // State 18 is left out, so the highlight on the book does not change while the detail is open.
  if (state != 6 && state != 8 && state != 12 && state != 14 && state != 16) return;
  const int32_t code = HitTest(x, y);
  if (code == hoverCode) return;
  const bool tile = code >= TREASUREHIT_TILE;
  if (code != TREASUREHIT_NONE && !tile) PlayEffect(1);
  hoverCode = code;
  Highlight(code);
}

// A click is a press and a release on the same code. The press only notes the code; the release
// acts, and one that lands elsewhere does nothing.
void CMiniGameTreasure::OnButton(int32_t down, int32_t x, int32_t y) {
  const int32_t code = HitTest(x, y);
  if (down) {
    pressedCode = code;
    held = true;
    return;
  }
  const bool wasHeld = held;
  held = false;
  // A release anywhere closes the detail, but it needs a press of its own: the release that opened
  // it has already cleared held.
  if (state == 18) {
    if (wasHeld) {
      ShowDetail(false);
      state = 16;
    }
    return;
  }
  if (!wasHeld || code != pressedCode || code == TREASUREHIT_NONE) return;
  pressedCode = 0;
  switch (state) {
    case 6:
      OnSelectButton(code);
      break;
    case 8:
      // BeginExpedition sets hoverCode to 0, so a second click after go without moving the pointer
      // does not call the partner back.
      if (code == TREASUREHIT_GO && hoverCode == TREASUREHIT_GO) CallBack();
      break;
    case 12:
    case 14:
      if (code != TREASUREHIT_NEXT) break;
      PlayEffect(11);
      if (state == 12) {
        HideResult();
        // State 11 looks for the next marked entry and itself leads to the selection when none is
        // left.
        state = 11;
      } else {
        HideResult();
        state = 3;
      }
      break;
    case 16:
      OnBookButton(code);
      break;
    default:
      // Among them the pause after an expedition (state 9): a release there is ignored, so the
      // finds are always drawn.
      break;
  }
}

// ---- sound ----------------------------------------------------------------------------------------

void CMiniGameTreasure::PlayEffect(int32_t id) { Sound_Play(id, 0); }

void CMiniGameTreasure::PlayLine(const int32_t* lines, int32_t count) {
  if (param < 1 || param > 4 || count < 1) return;
  const int32_t line = lines[count == 1 ? 0 : MgRandom(static_cast<uint32_t>(count))];
  char name[16];
  std::snprintf(name, sizeof name, "%s_S20%03d", kPrefixes[param - 1], line);
  Sound_PlayNamedVoice(name, kCentrePan, -1, 0, 0);
}

void CMiniGameTreasure::PlayLine(int32_t a, int32_t b) {
  const int32_t lines[2] = {a, b};
  PlayLine(lines, a == b ? 1 : 2);
}

void CMiniGameTreasure::PlayGoLine() {
  if (param < 1 || param > 4) return;
  const LINESET& set = kGoLines[param - 1][chance < 50 ? 0 : 1];
  PlayLine(set.lines, set.count);
}
