// The dungeon game (game type 7, owner 7): a ghost-hunting dungeon on the 360 x 640 board. The
// player prepares in menu screens, enters a stage with a partner, picks cards step by step,
// meets events and battles and fights the stage's last boss. This file holds the game record,
// its life cycle toward the mini-game manager and the state machine that ties the screens
// together; loading runs on a worker thread (gb_loader.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_data.h"
#include "minigame/dungeon/gb_effects.h"
#include "minigame/dungeon/gb_fist.h"
#include "minigame/dungeon/gb_item_list.h"
#include "minigame/dungeon/gb_scroll_panel.h"
#include "minigame/mg_game.h"
#include "minigame/mg_item.h"

struct GRAPHICCACHEENTRY;

inline constexpr uint32_t kGbOwner = 7;
inline constexpr int kGbPictures = 20;
inline constexpr int kGbStageFlags = 12;
inline constexpr int kGbMaxDrops = 128;
// Deals of three special cards dealt again before the first card is drawn among the ordinary kinds.
inline constexpr int kGbMaxRedeals = 100;
inline constexpr int kGbRewardEntry = 7;

// One side of a battle: side 0 the enemy, side 1 the player.
struct GBCOMBATANT {
  int32_t number;
  int32_t levelIndex;  // 0-6
  int32_t hp, maxHp, atk, def, spd;
  int32_t element;
  int32_t punch;
  int32_t gauge, gaugeMax;
  int32_t chain;
  int32_t skillGauges[4];
  int32_t pendingSkills[40];
  int32_t pendingElement;
  int32_t escape;
  int32_t regenTurns, drainCount, focusTurns, reductionCount, alternateTurns, counterCharges;
  int32_t dropUpgrade;
  int32_t powerUpTurns;
  int32_t attackAdd;
  int32_t abnormalFlags;
  int32_t durations[9];
  int32_t states[9][12];
  int32_t stun, stunShown;
  GBENEMY enemy;
  GBABNORMAL enemyAbnormal;
};

// The walk's block of the game record.
struct GBWALK {
  int32_t cardKinds[3];
  int32_t cardSpecial[3];
  int32_t picked;
  int32_t progress;
  int32_t treasures;
  int32_t encounters;
  int32_t steps;
  int32_t score;
  int32_t cardEvents[3];
  int32_t pickedEvent;
};

// Digit-row families: positions and largest value as in GB_DigitRow.
enum : int32_t { GBDIGIT_FIVE = 0, GBDIGIT_GLOVE = 1, GBDIGIT_PARTNER = 2, GBDIGIT_PANEL = 3, GBDIGIT_THREE = 4, GBDIGIT_SIX = 5 };

// Item state bits (value 2 of an inventory item) and item kinds (value 1).
enum : int32_t { GBITEM_STORED = 1, GBITEM_CARRIED = 2, GBITEM_EQUIPPED = 4 };
enum : int32_t { GBKIND_NEW = 0, GBKIND_EQUIPMENT = 1, GBKIND_CONSUMABLE = 2, GBKIND_OTHER = 3 };

// A 64-bit result saturated to 32 bits.
inline int32_t GB_Cut(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The effects a skill record holds, within its table.
inline int32_t GB_EffectCount(const GBSKILL& s) {
  return s.effectCount < 0 ? 0 : s.effectCount > kGbEffects ? kGbEffects : s.effectCount;
}

// Every effect of the skills the equipped glove carries: for each of the glove's skill numbers
// in order, each skill record of that number, each of its effects, f(skill, index); f returns
// false to stop. Nothing without an equipped glove.
template <typename F>
void GB_ForGloveEffects(const GBDATA& data, F f) {
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  if (!glove) return;
  const int32_t places = data.skillCount < 0 ? 0 : data.skillCount > kGbSkills ? kGbSkills : data.skillCount;
  for (int32_t e = 0; int32_t number = glove->GetEquip(e); ++e) {
    for (int32_t k = 0; k < places; ++k) {
      const GBSKILL& s = data.skills[k];
      if (s.skillno != number) continue;
      const int32_t effects = GB_EffectCount(s);
      for (int32_t i = 0; i < effects; ++i)
        if (!f(s, i)) return;
    }
  }
}

// Music types of SetBgm.
enum : int32_t { GBBGM_STOP = 0, GBBGM_MENU = 1, GBBGM_WALK = 2, GBBGM_BATTLE = 3, GBBGM_BOSS = 4 };

// The manager's fields of CMgGame: state (0 not running, 1-40 the states of Update), param and
// stage (both non-zero to start) and extra, the player's level 1-7 (0 and values past 7 play as
// the nearer end).
class CMiniGameGhostBusters : public CMgGame {
 public:
  CMiniGameGhostBusters();
  ~CMiniGameGhostBusters() override;
  CMiniGameGhostBusters(const CMiniGameGhostBusters&) = delete;
  CMiniGameGhostBusters& operator=(const CMiniGameGhostBusters&) = delete;

  bool Start() override;
  // Also leaves the state at 0.
  void End() override;
  int32_t Update() override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnButton(int32_t down, int32_t x, int32_t y) override;
  void OnWheel(int32_t delta) override;

  void SetBgm(int32_t type);
  void Restore();
  bool StartLoading();
  void StepLoading();

  // The level index 0-6 of the per-level tables.
  int32_t LevelIndex() const;
  // The player's record (charano 0) or null.
  const GBCHARA* PlayerRecord() const;
  // The player's stats: the record at the level index (without one: 500, 100, 100, 100 at
  // index 0), plus the equipped glove's totals (status bits from the glove, else 0), plus the
  // training bonuses when asked. Each output may be null.
  void ComputePlayerStats(int32_t* hp, int32_t* atk, int32_t* def, int32_t* spd, int32_t* status,
                          int32_t* levelIndex, bool withTraining) const;

  // Play sound effect / play voice, as every screen of the game uses them.
  static void PlayEffect(const char* name);
  static void PlayVoice(const char* name);
  // Payments to the script (owner 7): the reward is scaled by the game's reward multiplier,
  // money is paid as it is; each sets the script's done variable.
  static void PayReward(int32_t amount);
  static void PayMoney(int32_t amount);

  // ---- the record (state, param, stage and the level in extra are CMgGame's) ----
  int32_t returnState = 0;
  CActionList actions;
  CActionList deferred;
  int32_t stageFlags[kGbStageFlags] = {};
  int32_t cardFlags[3] = {};
  GBDATA data{};
  GBSETTINGS settings{};
  GBSTAGE stageData{};
  GBCHARA partnerChara{};
  int32_t panelScroll = 0;
  int32_t panelRange = 0;
  int32_t pressedCode = 0;
  uint8_t pressed = 0;
  int32_t hoverCode = 0;
  int32_t training[4] = {};  // hp, atk, def, spd
  int32_t workshopStep = 0;
  int32_t workshopItems[2] = {};
  CGBScrollPanel panel;
  CMiniGameGBItemList itemList;
  int32_t stageScrollUpper = 90;
  int32_t stageScrollLower = -750;
  int32_t stageScroll = -750;
  float thumbY = 0.0f;
  int32_t dragging = 0;
  int32_t dragLastY = 0;
  int32_t selectedStage = 1;
  int32_t partner = 1;
  int32_t partnerPage = 0;
  uint8_t lastBoss = 0;
  GBCOMBATANT fighters[2]{};
  GBWALK walk{};
  GRAPHICCACHEENTRY* pictures[kGbPictures] = {};
  int32_t dropCount = 0;
  int32_t drops[kGbMaxDrops] = {};
  int32_t musicType = 0;
  int32_t blink = 0;

  // ---- items ----
  const GBITEM* FindItemRecord(int32_t number) const;
  const GBSKILL* FindSkillRecord(int32_t number) const;
  // Turns an inventory item of category 2 into a dungeon item (kind by number: 1-20 equipment,
  // 21-52 consumable, others 3); nothing for a number without a record.
  void SetupItem(CMgItem* item);
  // Every category-2 item not yet set up (and with a record) is set up and stored.
  void SetupNewItems();
  // Gives item number with the given state bits; false when the inventory refuses it.
  bool GiveItem(int32_t number, int32_t itemState);
  // maxcarryitem: the second value with partner 3, the first otherwise.
  int32_t CarryCapacity() const;
  // Stores carried items past the capacity (an equipped glove stays carried, the last loose
  // item making room for it); true when the carried items now fill the capacity.
  bool ApplyCarryLimit();
  bool IsBagFull() const;
  // bonus[1..5]: the drop-weight bonus by rarity of the glove's kind-31 effects; the sum.
  int32_t GetDropBonus(int32_t bonus[6]) const;
  bool HasGloveEffect(int32_t kind) const;
  void UseItem(int32_t serial);
  // The workshop: B improves A and is used up; may pay points and money.
  bool CombineItems(int32_t serialA, int32_t serialB);
  // Commands 1-6 of the item lists on an item (equip, unequip, use, discard, store, take out).
  void ApplyItemCommand(int32_t command, int32_t serial);
  // Record (7, 0)'s best scores 0-3 follow the training bonuses.
  void SaveTraining();
  // A side's hit points (0 the enemy, 1 the player): mode 0 add, 1 percent of the maximum,
  // 100 add but not below 1 and not capped.
  void ChangeHp(int32_t side, int32_t mode, int32_t value);
  // A skill number for the next battle (the first free place of the player's queue).
  void QueueBattleSkill(int32_t skill);
  void PlayHealVoice();
  void PlayBoostVoice();

  // ---- the screens' steps, each filled in by its screen ----
  // Per state of Update; ResolveCard sets the next state itself.
  // The items screen from the menu (mode 0) or the walk (mode 2).
  void OpenItems(bool fromWalk);
  void CloseItems();
  // The items screen's answer to a list code.
  void ItemListAction(int32_t code);
  // ---- the workshop ----
  void OpenWorkshop();
  void CloseWorkshop();
  // 12 box A, 13 box B (before combining), 4-8 the menu bar, 24 the combine button (both
  // boxes filled), else 0.
  int32_t HitWorkshop(int32_t x, int32_t y) const;
  void WorkshopMove(int32_t x, int32_t y);
  void WorkshopClick(int32_t down, int32_t x, int32_t y);
  // The description area: mode 0 previews B's gains, mode 1 shows A after combining; the cells
  // used (glyphs past the board's 128 are not shown).
  int32_t ShowItemInfo(int32_t mode, int32_t serial);
  void ClearItemInfo();
  // One pixel a wheel step while the description is longer than four lines.
  void ScrollItemInfo(int32_t delta);
  // ---- the walk ----
  // Rules: the stage and partner copies (the glove's partner boosts compound), the counters and
  // the player combatant from the stats without training.
  void PrepareRun();
  // Three cards: the three kinds (with their special flags) first, then each card's event. A deal
  // of three special cards is dealt again; after kGbMaxRedeals of them the first card is drawn
  // among the ordinary kinds.
  void DrawCards();
  void AddProgress(int32_t amount);
  void AddTreasures(int32_t amount);
  void AddEncounters(int32_t amount);
  void AddDrop(int32_t number);
  // An item found: given carried and listed unless the bag is full.
  void GiveFound(int32_t number);
  // The bonus-weighted draw (with the upgrade); the item drawn, 0 for none.
  int32_t DrawWithBonus(const GBWEIGHTLIST& list);
  int32_t DrawBattleDrop();
  // The clear bonus and treasure draws; the stage flag stored.
  void ClearStageDraws();
  // Pays the clear money and the final score; the score.
  int32_t PayResult();
  // Screens.
  void EnterDungeon();
  void LeaveDungeon();
  void DealCards();
  void RevealCard();
  void CommentOnCard();
  void ResolveCard();
  void ShowTalkTip();
  void CloseTalkTip();
  void WalkOn();
  void OpenLeaveQuestion();
  int32_t HitWalk(int32_t x, int32_t y) const;
  void WalkHover(int32_t code);
  void WalkClick(int32_t code);
  void LeaveQuestionHover(int32_t code);
  void LeaveQuestionClick(int32_t code);
  void ShowDigit(int32_t slot, int32_t digit, bool shown);
  // The battle: the encounter (an ordinary ghost, or the stage's last boss), one frame of the
  // running battle, and the battle screen torn down.
  void StartEncounter(int32_t boss);
  void UpdateBattle();
  void EndBattle();
  void ClearStage();
  void DropsClick();
  void OpenResult();
  void CloseResult();
  // Hit test, hover (hoverCode still holds the code left) and click of the screen served in a
  // state (code 0: nothing there).
  int32_t HitTest(int32_t state, int32_t x, int32_t y);
  void Hover(int32_t state, int32_t code);
  void Click(int32_t state, int32_t code);

  // ---- menu bar and stage list ----
  void ShowMenuBar(bool bar);
  void HideMenuBar();
  void MenuBarHover(int32_t left, int32_t entered);
  void OpenStageList();
  void CloseStageList();
  void PlaceStageList();
  void ScrollStageList(int32_t delta);
  // Bit s for every stage 1-10 the data has a section for.
  uint32_t StagesPresent() const;

  // ---- confirmation screen ----
  void OpenConfirm();
  void CloseConfirm();

  // ---- status screen ----
  void OpenStatus(bool fromWalk);
  void CloseStatus();
  bool statusFromWalk = false;

  // ---- partner screen and digit rows ----
  void OpenPartner();
  void ClosePartner();
  void SelectPartner(int32_t which, bool withVoice);
  void ShowPartnerPage(int32_t page);
  // A number on the digit sprites firstSlot.. of a row family (GBDIGIT_*).
  static void ShowDigitRow(int32_t family, int32_t firstSlot, int64_t value);

 private:
  void PressRule(int32_t down, int32_t x, int32_t y);
  bool TweensDone();
  void Step16();
  bool madeTarget_ = false;

  // ======== the battle: rules, displays, effects and the action stack (gb_battle_rules.cpp,
  // gb_battle_hud.cpp, gb_effects.cpp, gb_battle_flow.cpp) ========
 public:
  // Effective attack (single-precision steps), defence and speed of a side.
  int32_t GetAttack(int32_t side) const;
  int32_t GetDefence(int32_t side) const;
  int32_t GetSpeed(int32_t side) const;
  // The tests of an attack by a side; each draws from the random source.
  bool IsHit(int32_t side, int32_t base) const;
  bool IsWeakPointHit(int32_t side) const;
  bool IsCriticalHit(int32_t side) const;
  // GBHITFLAG_* of an attack: hit (base 100), weak point and critical, drawn in that order.
  int32_t DrawHitFlags(int32_t side) const;
  // Damage of a normal attack (0 without the hit flag); element receives the attacking
  // element (0 for a miss). The enemy's attack uses up one damage reduction.
  int32_t CalcDamage(int32_t side, int32_t hitFlags, int32_t punchKind, int32_t* element);
  int32_t CalcSkillDamage(int32_t side, int32_t amount) const;
  // Percent of the glove's first kind-34 effect sharing a bit with the element, else 100.
  int32_t GetElementDamageRate(int32_t element) const;
  void CountAction(int32_t side);
  int32_t GetChain(int32_t side) const;
  void ResetChains();
  // Mode 1 adds (showing the stun), 0 reduces (hiding it at 0).
  void ChangeStun(int32_t mode, int32_t amount);
  // The enemy's attack state after its hit; true when its chance came up.
  bool TryInflictAbnormal();
  // After a flinch: tired and dizzy may end.
  void TryShakeOff();
  // Per battle frame while idle: gauge, stun, states, cold, allergy, the cure item.
  void UpdateBattleFrame();
  // After an action of a side: skill gauges, turn counters, states, the deferred queue.
  void AfterAction(int32_t side);
  void ApplyPartnerSkill(int32_t skill);
  // After a punch: the drain's heals.
  void ApplyDrain(int32_t damage);
  // GBGLOVE_AFTER_HIT with the damage dealt, GBGLOVE_BATTLE_START with the HP missing.
  void TriggerGloveSkills(int32_t when, int32_t value);
  // At an encounter: each kind-37 glove effect draws the enemy's element anew.
  void RedrawEnemyElement();
  bool HasReviveItem() const;
  // The HP the carried revive item restores (it is used up); 0 without one.
  int32_t UseReviveItem();
  // At battle start: the skills items queued become actions.
  void FlushQueuedSkills();
  // The HP limit of a side (the player's maximum counts the training bonus).
  int32_t HpLimit(int32_t side) const;

  // Displays of the battle screen (empty slots show nothing).
  void ShowHp();
  void ShowMaxHp();
  void ShowEnemyHp();
  void ShowEnemyGauge();
  void ShowSkillGauges();
  void ShowAbnormalState();

  // GBFX_* effects: hits by element (layer 0 the player's, 1 the enemy's), partner skills by
  // number, the special attack and the stun display.
  void StartBattleEffect(int32_t type, int32_t layer, int32_t kind);
  void ShowHitNumber(bool toEnemy, int32_t hitFlags, int32_t value, int32_t cell);
  void ShowHealNumber(int32_t value);

  // ---- battle flow (gb_battle_flow.cpp) ----
  // Runs the action on top of the battle's stack (one step of a battle frame).
  void RunBattleAction();
  // The battle screen's sprites, the fist, the effect canvases and hit numbers, the player's
  // element; then the battle starts (action 0).
  void SetupBattleScreen();
  void OnBattleMouseMove(int32_t x, int32_t y);
  void OnBattleClick(int32_t down, int32_t x, int32_t y);
  // 55 leave, 31-34 full skill buttons, 45-53 target cells, 54 the fist, else 0.
  int32_t HitTestBattle(int32_t x, int32_t y) const;
  static int32_t HitTestDefeatPanel(int32_t x, int32_t y);
  static int32_t HitTestTwoButtons(int32_t x, int32_t y);
  static void PlayAttackVoice();
  static void PlayDefendVoice();
  static void PlaySkillVoice(int32_t number);
  void PlayEnemyLunge();
  void PlayEnemyDefeat();
  void ShowCutIn(int32_t skill);
  void HideCutIn(int32_t skill);
  void AddEnemyScore();
  // The encounter's enemy: the stage's last boss (setting the last-boss flag) or a weighted draw
  // from its ghosts (number 1 when the draw passes every entry).
  int32_t DrawEnemyNumber(bool lastBoss);
  // Fills the enemy's record from its table entry; a number without one fights as number 1
  // with the previous values. Then the glove may redraw its element.
  void SetupEnemy(int32_t number);
  // The fist in slot 37 by the equipped glove's look ("mg07_bt_chara" and two digits; the first
  // without a glove); a look of 0 leaves the slot as it was.
  void LoadFistSprite();

  CMiniGameGBChara fist;
  CMiniGameGBEffect stunEffect;
  CMiniGameGBEffect canvases[4];
  CGBHitEffect hitEffects[3];
  int32_t nextHitEffect = 0;
  // ======== end of the battle block ========
};

// Observes the game's music, effect and voice requests (tests): kind is "bgm", "stop", "se" or
// "voice". An empty function removes it.
void GB_SetSoundObserver(std::function<void(const char* kind, const char* name)> observer);

// ---- the loader (one at a time) ----
// 0 created, 1 loading, 2 done, 3 stopped on request.
extern std::atomic<int32_t> GBLoaderStatus;
bool GBLoader_Start();
// Posts the stop, waits up to 3,000 ms, and forgets the thread (one still running is detached
// and frees what it loaded itself). True.
bool GBLoader_Stop();
bool GBLoader_IsDone();
// Loader thread only: true when a stop was asked (the status is then 3); else sleeps 1 ms.
bool GBLoader_CheckQuit();
uint32_t GBLoader_ThreadProc(void* status);
// True while a loader thread runs (also a detached one).
bool GBLoader_IsAlive();
// Called on the loader thread at every stop check (tests hold the loader there).
void GBLoader_SetCheckHook(std::function<void()> hook);
