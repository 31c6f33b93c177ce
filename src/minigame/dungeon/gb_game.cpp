/*
 * Drives the dungeon game as one numbered state machine. Update opens a screen or starts an
 * animation in one state and waits in the next, which is left when the tweens finish or a mouse
 * handler passes a hit code to Click. Start reads the data and begins loading, Restore brings back
 * saved progress, and a run then cycles from state 16 through cards, events and battles until
 * progress reaches 100 and the last boss is beaten. End releases the board slots, targets and
 * pictures.
 */
#include "minigame/dungeon/gb_game.h"

#include <utility>

#include "graphics/graphic_cache.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "minigame/minigame.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kCentrePan = 3;
std::function<void(const char*, const char*)> g_soundObserver;

// Calling an empty std::function throws, so the observer is tested first.
void Observe(const char* kind, const char* name) {
  if (g_soundObserver) g_soundObserver(kind, name);
}

// Indexed by GBBGM_*; entry 0 has no name because SetBgm handles the stop before any lookup.
const char* const kMusic[5] = {nullptr, "BGM108", "BGM901", "BGM902", "BGM903"};

}  // namespace

void GB_SetSoundObserver(std::function<void(const char* kind, const char* name)> observer) {
  g_soundObserver = std::move(observer);
}

CMiniGameGhostBusters::CMiniGameGhostBusters() { extra = 1; }

// A virtual call in a destructor resolves to this class, so this End runs even for a derived
// object.
CMiniGameGhostBusters::~CMiniGameGhostBusters() {
  if (state != 0) {
    End();
    state = 0;
  }
}

// Level 3 gives index 2; 0 and negative levels give 0, and levels past the table give its last
// index.
int32_t CMiniGameGhostBusters::LevelIndex() const {
  if (extra <= 1) return 0;
  return extra >= kGbLevels ? kGbLevels - 1 : extra - 1;
}

// The observer is told before loading, so a request is reported even when the effect gets no id
// and stays silent.
void CMiniGameGhostBusters::PlayEffect(const char* name) {
  Observe("se", name);
  const int32_t id = Sound_LoadEffect(name, -1, kCentrePan, 0);
  if (id >= 0) Sound_Play(id, 0);
}

void CMiniGameGhostBusters::PlayVoice(const char* name) {
  Observe("voice", name);
  Sound_PlayNamedVoice(name, kCentrePan, -1, 0, 0);
}

void CMiniGameGhostBusters::PayReward(int32_t amount) { MiniGame_PayReward(static_cast<int32_t>(kGbOwner), amount); }

void CMiniGameGhostBusters::PayMoney(int32_t amount) { MiniGame_PayMoney(static_cast<int32_t>(kGbOwner), amount); }

// Asking for the type already recorded does nothing, so a screen can request its music again
// without restarting it. A type outside the list leaves the sound alone but is still recorded.
void CMiniGameGhostBusters::SetBgm(int32_t type) {
  if (type == musicType) return;
  if (type == GBBGM_STOP) {
    Observe("stop", "");
    Sound_StopBgm();
  } else if (type >= GBBGM_MENU && type <= GBBGM_BOSS) {
    Observe("bgm", kMusic[type]);
    Sound_LoadBgm(kMusic[type], 1);
    Sound_StartBgm();
  }
  musicType = type;
}

bool CMiniGameGhostBusters::Start() {
  if (param == 0 || stage == 0) return false;
  madeTarget_ = MgBoard_CreateTarget();
  MgBoard_SetProjectionDepth(1000.0f);
  // The state becomes non-zero only after loading has started, so the destructor would not call
  // End for these failures; the cleanup has to happen here.
  auto fail = [this] {
    // Nothing of a game that did not start stays on the board.
    MgBoard_FreeSlot(kGbOwner, -1);
    if (madeTarget_) MgBoard_FreeTargets();
    madeTarget_ = false;
    return false;
  };
  if (!GB_ReadData(&data)) return fail();
  settings = data.settings;
  if (!StartLoading()) return fail();
  state = 1;
  return true;
}

void CMiniGameGhostBusters::End() {
  // The loader is stopped before its preloads are freed. The stop can time out and leave the
  // thread running, hence the second question below before its pictures are taken.
  if (state == 1) {
    GBLoader_Stop();
    MgBoard_PreloadFree(kGbOwner, -1);
    // The pictures the loader had loaded are released with it; a detached loader releases
    // its own when it ends.
    if (!GBLoader_IsAlive()) {
      for (int32_t i = 0; i < kGbPictures; ++i) {
        if (GRAPHICCACHEENTRY* p = MgBoard_TakePicture(i)) GraphicCache_Release(p);
      }
    }
  }
  Observe("stop", "");
  Sound_StopBgm();
  for (GRAPHICCACHEENTRY*& p : pictures) {
    if (p) GraphicCache_Release(p);
    // Cleared so that a second End does not release the same picture twice.
    p = nullptr;
  }
  panel.open = 0;
  MgBoard_FreeSlot(kGbOwner, -1);
  MgBoard_FreeTargets();
  madeTarget_ = false;
  state = 0;
}

void CMiniGameGhostBusters::Restore() {
  // End stops the music without changing musicType, so a menu type left from an earlier game would
  // make SetBgm return early and leave the menu silent.
  musicType = 0;
  SetBgm(GBBGM_MENU);
  SetupNewItems();
  // Set before ApplyCarryLimit, because the carrying capacity depends on the partner.
  partner = 1;
  partnerPage = 0;
  ApplyCarryLimit();
  if (MGSCORERECORD* r = MgRecord_Find(static_cast<int32_t>(kGbOwner), 0)) {
    for (int i = 0; i < 4; ++i) training[i] = r->best[i];
    for (int i = 0; i < kGbStageFlags; ++i) stageFlags[i] = r->saved[i];
  } else {
    MgRecord_AddScore(static_cast<int32_t>(kGbOwner), 0, 0);
    for (int32_t& t : training) t = 0;
    for (int32_t& f : stageFlags) f = 0;
    stageFlags[0] = 1;
    // A full score table keeps nothing: the flags still start as above.
    MgRecord_SaveData(static_cast<int32_t>(kGbOwner), stageFlags, kGbStageFlags);
  }
  pressed = 0;
  pressedCode = 0;
  PlayVoice("DUN_S20029");
}

// Also advances the tweens, so a state calls it once per frame. The finished ones are cleared so
// that the next state starts with an empty list.
bool CMiniGameGhostBusters::TweensDone() {
  if (!MgTween_UpdateAll()) return false;
  MgTween_ClearAll();
  return true;
}

// The order decides: an escape ends the run even at full progress, and cards are dealt only below
// 100.
void CMiniGameGhostBusters::Step16() {
  GBCOMBATANT& player = fighters[1];
  if (player.escape > 0) {
    LeaveDungeon();
    --player.escape;
    state = 11;
  } else if (walk.progress < 100) {
    DealCards();
    state = 17;
  } else {
    // At 100 the first visit finds lastBoss unset and goes 33, 34, 35 to the boss battle; state 30
    // then returns here with it set, and 36 clears the stage.
    state = lastBoss ? 36 : 33;
  }
}

int32_t CMiniGameGhostBusters::Update() {
  switch (state) {
    case 1: StepLoading(); break;
    case 2: Restore(); state = 11; break;
    case 3: OpenItems(false); state = 4; break;
    case 5: OpenStatus(false); state = 6; break;
    case 7: OpenPartner(); state = 8; break;
    case 9: OpenWorkshop(); state = 10; break;
    case 11: OpenStageList(); state = 12; break;
    case 13: OpenConfirm(); state = 14; break;
    case 15:
      EnterDungeon();
      state = 16;
      // Called at once so that the first cards are dealt in the frame of entering.
      Step16();
      break;
    case 16: Step16(); break;
    case 17:
      if (TweensDone()) {
        // With no code remembered, the first mouse move onto a new card counts as a change and
        // triggers Hover.
        hoverCode = 0;
        state = 18;
      }
      break;
    case 18:
      // Tested every frame, so an escape gained while the cards wait ends the run without a card
      // being picked.
      if (fighters[1].escape > 0) {
        LeaveDungeon();
        --fighters[1].escape;
        state = 11;
      }
      break;
    case 19:
      if (TweensDone()) {
        CommentOnCard();
        state = 20;
      }
      break;
    case 20:
      if (TweensDone()) ResolveCard();
      break;
    case 22: WalkOn(); state = 23; break;
    case 23:
      if (TweensDone()) {
        MgBoard_FreeSlot(kGbOwner, 2);
        state = 16;
      }
      break;
    case 24: OpenLeaveQuestion(); state = 25; break;
    case 28:
      if (GB_UseSkipItem()) {  // a carried skip item is used up and the encounter skipped
        actions.Clear();
        EndBattle();
        state = 22;
      } else {
        StartEncounter(0);
        state = 29;
      }
      break;
    case 29: UpdateBattle(); break;
    // After the last boss there is no walking on; Step16 chooses the stage clear instead.
    case 30: state = lastBoss ? 16 : 22; break;
    case 31: OpenLeaveQuestion(); state = 32; break;
    case 33:
      // This wait is what keeps state 34 from finishing while slot 25 plays its animation.
      MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 120);
      MgBoard_Show(25, true);
      MgBoard_RestartAnimation(25);
      PlayEffect("SE_756");
      state = 34;
      break;
    case 34:
      if (TweensDone()) {
        MgBoard_StopAnimation(25);
        MgBoard_Show(25, false);
        state = 35;
      }
      break;
    case 35: StartEncounter(1); state = 29; break;
    case 36:
      ClearStage();
      PlayVoice(MgRandom(2) == 0 ? "DUN_S20085" : "DUN_S20086");
      state = 37;
      break;
    case 37:
      if (TweensDone()) {
        MgBoard_Show(107, true);
        MgBoard_StopAnimation(106);
        state = 38;
      }
      break;
    case 39: OpenResult(); state = 40; break;
    default: break;  // the waiting states change nothing per frame
  }
  return state;
}

// A click needs press and release on the same code; sliding to another code cancels it. Both on
// nothing still reach Click, with code 0.
void CMiniGameGhostBusters::PressRule(int32_t down, int32_t x, int32_t y) {
  if (down) {
    pressedCode = HitTest(state, x, y);
    pressed = 1;
    return;
  }
  if (!pressed) return;
  pressed = 0;
  const int32_t code = HitTest(state, x, y);
  if (code == pressedCode) Click(state, code);
}

void CMiniGameGhostBusters::OnMouseMove(int32_t x, int32_t y) {
  if (state == 29) {
    OnBattleMouseMove(x, y);
    return;
  }
  if ((state == 4 || state == 27) && itemList.open) {
    itemList.OnMouseMove(x, y);
    return;
  }
  if (state == 10) {
    WorkshopMove(x, y);
    return;
  }
  if (state == 12 && dragging) {
    if (x < 0 || y < 0 || x > kBoardWidth || y > kBoardHeight) {
      // The button may still be down; its later release is then handled by PressRule and clicks
      // only if it lands on the thumb again.
      dragging = 0;
    } else {
      ScrollStageList(GB_StageListDragStep(dragLastY, y));
      // Moved along with the pointer so that each stretch of the drag is scrolled once.
      dragLastY = y;
    }
  }
  switch (state) {
    case 6: case 8: case 12: case 14: case 18: case 25: case 26: case 32: case 38: case 40: {
      const int32_t code = HitTest(state, x, y);
      if (code != hoverCode) {
        Hover(state, code);
        hoverCode = code;
      }
      break;
    }
    default: break;
  }
}

void CMiniGameGhostBusters::OnButton(int32_t down, int32_t x, int32_t y) {
  switch (state) {
    case 4:
    case 27:
      if (itemList.open) ItemListAction(itemList.OnClick(down, x, y));
      break;
    case 10: WorkshopClick(down, x, y); break;
    case 29: OnBattleClick(down, x, y); break;
    case 12:
      // The thumb starts a drag; a release that ends a drag clicks nothing.
      if (!down && dragging) {
        dragging = 0;
        pressed = 0;
        break;
      }
      PressRule(down, x, y);
      // Must follow PressRule, which has just stored the code under the pointer.
      if (down && pressedCode == 62) {
        dragging = 1;
        dragLastY = y;
      }
      break;
    case 6: case 8: case 14: case 18: case 25: case 26: case 32: case 38: case 40:
      PressRule(down, x, y);
      break;
    case 21:
      // The talk panel: a release after a press closes the tip.
      if (down) {
        // The position is not tested. A press made during states 19 and 20 is ignored, so its
        // release here does not close the tip.
        pressed = 1;
      } else if (pressed) {
        pressed = 0;
        CloseTalkTip();
        state = 22;
      }
      break;
    default: break;
  }
}

// In the workshop an open item list takes the wheel; the description scrolls only while the list
// is closed.
void CMiniGameGhostBusters::OnWheel(int32_t delta) {
  if ((state == 4 || state == 10 || state == 27) && itemList.open) itemList.OnWheel(delta);
  else if (state == 10) ScrollItemInfo(delta);
  if (state == 12) ScrollStageList(delta);
  if (state == 6 || state == 14 || state == 26 || state == 40) panel.OnWheel(delta);
}
