// The dungeon battle's flow: the actions of the battle's stack, the input of the battle screen
// and the defeat panel, their hit tests, the voices, the enemy sprite's lunge and defeat, the
// partner skills' cut-ins and the run score.
#include <cstdint>
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"

namespace {

// Counts the frames of the pause action; the actions that end a step set it back to 0.
int32_t g_pause = 0;

// The intro's copies take slots 27 to 30 right after the enemy, and both the intro's alpha loop
// and the freeing loop of EndBattle start at kEnemySlot, so moving it changes those ranges too.
constexpr int32_t kEnemySlot = 26, kLeaveButton = 23;
// These three must stay consecutive: closing the panel hides them with one loop from backdrop to
// button. They lie above slot 92, so EndBattle hides nothing here and leaves them loaded.
constexpr int32_t kDefeatBackdrop = 105, kDefeatAnim = 106, kDefeatButton = 107;
// The walk's sprites, hidden while a battle runs.
constexpr int32_t kWalkSlots[] = {4, 9, 10, 11, 12, 19, 20, 21};

// Both ends count as inside, so 335 to 382 covers 48 pixels.
bool Inside(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// ---- hit tests ----

int32_t CMiniGameGhostBusters::HitTestBattle(int32_t x, int32_t y) const {
  // Codes: 55 the leave button, 31 to 34 the skill buttons, 45 to 53 the nine punch cells, 54 the
  // fist, 0 nothing. The four y ranges do not overlap, so the order of the tests does not matter.
  if (Inside(y, 7, 34) && Inside(x, 13, 120)) return 55;
  if (Inside(y, 553, 613)) {
    static constexpr int32_t kLeft[4] = {101, 164, 227, 290};
    // A button counts only while its gauge covers the skill's cost. Otherwise the point falls
    // through to 0, so an uncharged button gives neither a hover sound nor a click.
    for (int32_t i = 0; i < 4; ++i)
      if (Inside(x, kLeft[i], kLeft[i] + 60) && fighters[1].skillGauges[i] >= partnerChara.useSkillPoint[i]) return 31 + i;
  }
  // The grid is three cells of 100 by three of 70, so both divisions give 0 to 2. Point (250, 200)
  // is column 2, row 1: 45 + 3 + 2 = 50, which a click turns into punch cell 6.
  if (Inside(y, 100, 309) && Inside(x, 30, 329)) return 45 + 3 * ((y - 100) / 70) + (x - 30) / 100;
  if (Inside(y, 314, 513) && Inside(x, 120, 239)) return 54;
  return 0;
}

// 59 for the panel's button, 0 elsewhere. The click handler compares the code of the press with
// that of the release, and the mouse-move handler uses it for the highlight.
int32_t CMiniGameGhostBusters::HitTestDefeatPanel(int32_t x, int32_t y) {
  return Inside(y, 335, 382) && Inside(x, 126, 229) ? 59 : 0;
}

// 1 for the left button and 2 for the right one; the gap from x 170 to 186 gives 0.
int32_t CMiniGameGhostBusters::HitTestTwoButtons(int32_t x, int32_t y) {
  if (!Inside(y, 283, 330)) return 0;
  if (Inside(x, 65, 169)) return 1;
  if (Inside(x, 187, 291)) return 2;
  return 0;
}

// ---- voices, sprites and score ----

void CMiniGameGhostBusters::PlayAttackVoice() {
  // The number passed to MgRandom has to match the length of the table, here and in the other
  // voice tables.
  static const char* const kLines[5] = {"DUN_S20071", "DUN_S20072", "DUN_S20073", "DUN_S20074", "DUN_S20075"};
  PlayVoice(kLines[MgRandom(5)]);
}

void CMiniGameGhostBusters::PlayDefendVoice() {
  static const char* const kLines[5] = {"DUN_S20076", "DUN_S20077", "DUN_S20078", "DUN_S20079", "DUN_S20080"};
  PlayVoice(kLines[MgRandom(5)]);
}

// Each range of skill numbers has its own prefix and offset: 5 gives "GIM_S20018" and 13 gives
// "DUN_S20055". A number outside 1 to 22 returns before any voice is started.
void CMiniGameGhostBusters::PlaySkillVoice(int32_t number) {
  char name[16] = {};
  if (number >= 1 && number <= 4) std::snprintf(name, sizeof name, "BEL_S%05d", 20035 + number);
  else if (number >= 5 && number <= 8) std::snprintf(name, sizeof name, "GIM_S%05d", 20013 + number);
  else if (number >= 9 && number <= 12) std::snprintf(name, sizeof name, "FOS_S%05d", 20009 + number);
  else if (number >= 13 && number <= 22) std::snprintf(name, sizeof name, "DUN_S%05d", 20042 + number);
  else return;
  PlayVoice(name);
}

// The second tween of each pair starts as the first ends and takes its amount back, so after 10
// frames the sprite is as it was. GBACT_LUNGE_WAIT holds the stack until then.
void CMiniGameGhostBusters::PlayEnemyLunge() {
  const int32_t owner = static_cast<int32_t>(kGbOwner);
  if (fighters[0].number < 200) {
    MgTween_Add(owner, MGTWEEN_MOVE_Y, kEnemySlot, 20, 5);
    MgTween_AddDelayed(owner, MGTWEEN_MOVE_Y, kEnemySlot, -20, 5, 5);
  } else {
    MgTween_Add(owner, MGTWEEN_SCALE, kEnemySlot, 5, 5);
    MgTween_AddDelayed(owner, MGTWEEN_SCALE, kEnemySlot, -5, 5, 5);
  }
  PlayEffect("SE_755");
}

// Below 200 the sprite curves, shrinks and spins for 30 frames, and its fade covers the last 10 of
// them (20 + 10). From 200 on it just fades over 60. GBACT_WIN_WAIT lets these tweens finish
// before GBACT_VICTORY frees the slot.
void CMiniGameGhostBusters::PlayEnemyDefeat() {
  const int32_t owner = static_cast<int32_t>(kGbOwner);
  if (fighters[0].number < 200) {
    MgTween_Add(owner, MGTWEEN_CURVE_B, kEnemySlot, 0, 30);
    MgTween_Add(owner, MGTWEEN_SCALE, kEnemySlot, -100, 30);
    MgTween_Add(owner, MGTWEEN_TURN_Z, kEnemySlot, 720, 30);
    MgTween_AddDelayed(owner, MGTWEEN_FADE, kEnemySlot, -255, 10, 20);
  } else {
    MgTween_Add(owner, MGTWEEN_FADE, kEnemySlot, -255, 60);
  }
  SetBgm(GBBGM_STOP);
  PlayEffect("SE_752");
}

// The tween changes no sprite; it keeps TweensDone false, which is what GBACT_LOSS_WAIT polls.
void GB_AddDefeatWait() { MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 90); }

// Skills 1 to 12 map to slots 93 to 104, between the range EndBattle frees (up to 92) and the
// defeat panel (from 105), so the cut-ins outlast a single battle.
void CMiniGameGhostBusters::ShowCutIn(int32_t skill) {
  MgBoard_Show(92 + skill, true);
  MgBoard_RestartAnimation(92 + skill);
  PlayEffect("SE_750");
}

void CMiniGameGhostBusters::HideCutIn(int32_t skill) {
  MgBoard_StopAnimation(92 + skill);
  MgBoard_Show(92 + skill, false);
}

void CMiniGameGhostBusters::AddEnemyScore() { walk.score = GB_Cut(int64_t{walk.score} + fighters[0].enemy.score); }

// ---- the encounter ----

int32_t CMiniGameGhostBusters::DrawEnemyNumber(bool boss) {
  // The flag is read again in GBACT_VICTORY, which leaves out the usual win line after this enemy.
  if (boss) {
    lastBoss = 1;
    return stageData.lastBoss;
  }
  return GB_DrawId(stageData.ghosts, 1);
}

// The first record with this number is copied into fighters[0]. The whole record is kept as well,
// because the gauge gains, the weak point, the state attack and the score are read from it during
// the battle.
void CMiniGameGhostBusters::SetupEnemy(int32_t number) {
  GBCOMBATANT& e = fighters[0];
  const GBENEMY* found = nullptr;
  const int32_t n = data.enemyCount < 0 ? 0 : data.enemyCount > kGbEnemies ? kGbEnemies : data.enemyCount;
  for (int32_t i = 0; i < n && !found; ++i)
    if (data.enemies[i].enemyno == number) found = &data.enemies[i];
  if (!found) {
    e.number = 1;
  } else {
    e.number = number;
    e.hp = e.maxHp = found->hp;
    e.atk = found->atk;
    e.def = found->def;
    e.spd = found->spd;
    e.element = found->attrib;
    e.gauge = 0;
    e.gaugeMax = found->action;
    e.enemy = *found;
    // Cleared before the search, so an enemy without a state attack (number 0) or without a
    // matching record does not keep the state of the enemy before it.
    e.enemyAbnormal = GBABNORMAL{};
    const int32_t m = data.abnormalCount < 0 ? 0 : data.abnormalCount > kGbAbnormals ? kGbAbnormals : data.abnormalCount;
    for (int32_t i = 0; i < m; ++i) {
      if (found->atkAbnormal[0] != 0 && data.abnormals[i].abnormalno == found->atkAbnormal[0]) {
        e.enemyAbnormal = data.abnormals[i];
        break;
      }
    }
  }
  // Has to come after the record's element is copied, since a glove effect may replace that
  // element with a random one.
  RedrawEnemyElement();
}

void CMiniGameGhostBusters::StartEncounter(int32_t boss) {
  const int32_t owner = static_cast<int32_t>(kGbOwner);
  for (int32_t s : kWalkSlots) MgBoard_Show(s, false);
  // The enemy is settled before the look is built, because the sprites below depend on its final
  // number and element.
  SetupEnemy(DrawEnemyNumber(boss != 0));
  const GBBATTLELOOK look = {fighters[0].number, fighters[0].element, partner};
  // Freed first, so when there is no sprite for this number the slot stays empty instead of
  // showing the previous enemy.
  MgBoard_FreeSlot(kGbOwner, kEnemySlot);
  MGSPRITEDEF enemy{};
  if (GB_EnemySpriteDef(fighters[0].number, &enemy)) MgBoard_LoadSprite(kGbOwner, enemy, kEnemySlot);
  MgBoard_LoadSprite(kGbOwner, GB_BattleSpriteDef(50, look), 50);
  LoadFistSprite();
  MgBoard_LoadSprite(kGbOwner, GB_BattleSpriteDef(36, look), 36);
  // The intro: the enemy fades in while four copies of it shrink onto it one after another.
  for (int32_t s = 27; s <= 30; ++s) {
    // Cloning needs the enemy already loaded in its slot. Each copy starts at scale 300, and the
    // tween of -200 brings it to 100.
    MgBoard_CloneSlot(kGbOwner, kEnemySlot, s);
    MgBoard_SetScale(s, 300.0f);
  }
  for (int32_t s = kEnemySlot; s <= 30; ++s) MgBoard_SetAlpha(s, 0);
  MgTween_Add(owner, MGTWEEN_FADE, kEnemySlot, 255, 70);
  // The first copy fades in to 128 while it shrinks, then is cut back to 0 within one frame once
  // it has reached the enemy's size.
  MgTween_Add(owner, MGTWEEN_SCALE, 27, -200, 40);
  MgTween_Add(owner, MGTWEEN_FADE, 27, 128, 40);
  MgTween_AddDelayed(owner, MGTWEEN_FADE, 27, -128, 1, 40);
  // The other copies start at frames 30, 40 and 50. The last one is gone at 50 + 20 + 1 = 71, just
  // after the enemy's own fade of 70, and GBACT_INTRO then sees TweensDone.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t s = 28 + i, start = 30 + 10 * i;
    MgTween_AddDelayed(owner, MGTWEEN_SCALE, s, -200, 20, start);
    MgTween_AddDelayed(owner, MGTWEEN_FADE, s, 128, 20, start);
    MgTween_AddDelayed(owner, MGTWEEN_FADE, s, -128, 1, start + 20);
  }
  actions.Clear();
  deferred.Clear();
  actions.Add(GBACT_INTRO, 0, 0, 0, 0);
  PlayEffect("SE_737");
  SetBgm(boss ? GBBGM_BOSS : GBBGM_BATTLE);
}

// An empty stack means no battle is running. The fist and the effects advance before the action,
// so a waiting action sees this frame's state of the fist. One action runs per frame.
void CMiniGameGhostBusters::UpdateBattle() {
  if (!actions.Last()) return;
  fist.Update();
  stunEffect.Update();
  for (CMiniGameGBEffect& fx : canvases) fx.Update();
  for (CGBHitEffect& h : hitEffects) h.Update();
  RunBattleAction();
}

// The effects are stopped before the slots are freed, because they draw into them; the hit
// effects, for one, own slots 72 to 86. Afterwards the walk's sprites return, slot 11 only when
// progress is above 9.
void CMiniGameGhostBusters::EndBattle() {
  fist.Reset();
  for (CMiniGameGBEffect& fx : canvases) fx.Stop();
  for (CGBHitEffect& h : hitEffects) h.Clear();
  stunEffect.Stop();
  for (int32_t s = kEnemySlot; s <= 92; ++s) MgBoard_FreeSlot(kGbOwner, s);
  for (int32_t s : kWalkSlots)
    if (s != 11 || walk.progress > 9) MgBoard_Show(s, true);
  // An element that was not taken up by SetupBattleScreen must not carry over into a later battle.
  fighters[1].pendingElement = 0;
}

// The equipped glove's attribute picks the art, look 1 without a glove: look 7 loads
// "mg07_bt_chara07".
void CMiniGameGhostBusters::LoadFistSprite() {
  int32_t look = 1;
  if (const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0))
    look = MgItem_Attribute(MGITEM_CAT2, glove);
  // The name has two digits. A look outside 1 to 99 leaves the slot as it is.
  if (look <= 0 || look > 99) return;
  char name[24];
  std::snprintf(name, sizeof name, "mg07_bt_chara%02d", look);
  // A look without art leaves the slot empty.
  MgBoard_FreeSlot(kGbOwner, 37);
  GB_LoadImageAt(37, name, 104.0f, 319.0f);
}

// ---- the battle screen ----

void CMiniGameGhostBusters::SetupBattleScreen() {
  const GBBATTLELOOK look = {fighters[0].number, fighters[0].element, partner};
  auto load = [&look](int32_t s) { MgBoard_LoadSprite(kGbOwner, GB_BattleSpriteDef(s, look), s); };
  // The intro's copies are done with; GBACT_INTRO calls this only after their tweens have ended.
  for (int32_t s = 27; s <= 30; ++s) MgBoard_FreeSlot(kGbOwner, s);
  for (int32_t s : {45, 46, 47, 42, 44, 43, 48}) load(s);
  // Slot 43 is the enemy's HP bar, and with its origin at x 0 it shrinks toward the left end too.
  MgBoard_SetOrigin(43, 0.0f, 5.0f);
  for (int32_t s = 87; s <= 92; ++s) {
    load(s);
    MgBoard_Show(s, false);
  }
  for (int32_t s : {49, 53, 51, 52}) load(s);
  MgBoard_SetOrigin(52, 0.0f, 6.0f);  // the HP bar shrinks toward its left end
  for (int32_t s = 54; s <= 62; ++s) load(s);
  if (partner >= 1 && partner <= 3)
    for (int32_t s = 63; s <= 66; ++s) load(s);
  for (int32_t s = 67; s <= 70; ++s) load(s);
  // Needs the masks in slots 67 to 70, loaded just above, and sets which part of each one shows.
  ShowSkillGauges();
  fist.Setup(37, 36);
  MgBoard_CreateBlank(kGbOwner, 31, 360, 85);
  for (int32_t s = 32; s <= 35; ++s) MgBoard_CreateBlank(kGbOwner, s, 360, 360);
  for (int32_t s = 31; s <= 35; ++s) {
    MgBoard_SetDrawMode(s, 2);
    MgBoard_Show(s, false);
  }
  // Five slots for each effect: 72 to 76, 77 to 81 and 82 to 86.
  for (int32_t g = 0; g < 3; ++g) {
    const int32_t first = 72 + 5 * g;
    const int32_t slots[5] = {first, first + 1, first + 2, first + 3, first + 4};
    hitEffects[g].SetSlots(slots);
  }
  nextHitEffect = 0;
  GBCOMBATANT& player = fighters[1];
  // A pending element adds its bits to the player's own and is used up. Without one the element is
  // computed afresh, which drops bits added for an earlier battle.
  if (player.pendingElement != 0) {
    player.element |= player.pendingElement;
    player.pendingElement = 0;
  } else {
    ComputePlayerStats(nullptr, nullptr, nullptr, nullptr, &player.element, nullptr, false);
  }
  // GBACT_INTRO does not pop itself; this clear is what removes it.
  actions.Clear();
  deferred.Clear();
  actions.Add(GBACT_START, 0, 0, 0, 0);
}

// ---- the actions ----

void CMiniGameGhostBusters::RunBattleAction() {
  // The node's values are copied first, because the handlers pop or clear the stack and go on
  // using b, c and d.
  MGACTIONNODE* top = actions.Last();
  if (!top) return;
  const int32_t code = top->a, b = top->b, c = top->c, d = top->d;
  GBCOMBATANT& enemy = fighters[0];
  GBCOMBATANT& player = fighters[1];
  // Shared by the punch and the counter. The action pops itself before anything is pushed, or the
  // pop would remove a new action. GBACT_FIST_WAIT goes on last, so the fist's animation ends
  // before the glove's heals and extra hits run. A miss comes with damage 0 but still counts
  // toward the chain.
  auto punchLands = [&](int32_t flags, int32_t damage, int32_t element, int32_t cell, int32_t animation) {
    ShowHitNumber(true, flags, damage, cell);
    ChangeHp(0, 0, GB_Cut(-int64_t{damage}));
    ShowEnemyHp();
    CountAction(1);
    StartBattleEffect(GBFX_HIT, 0, element);
    actions.PopLast();
    if (flags & GBHITFLAG_HIT) TriggerGloveSkills(GBGLOVE_AFTER_HIT, damage);
    fist.PlayHit(animation);
    actions.Add(GBACT_FIST_WAIT, 0, animation, 0, 0);
  };
  // The push order sets the playback: ApplyDrain puts its heal lowest, then comes the hit, then
  // the voice. So the voice starts first, the punch lands, and the heal follows.
  auto punch = [&](int32_t chargeKind) {
    const int32_t flags = DrawHitFlags(1);
    int32_t element = 0;
    const int32_t damage = CalcDamage(1, flags, chargeKind, &element);
    actions.PopLast();
    ApplyDrain(damage);
    actions.Add(GBACT_PUNCH_HIT, flags, damage, element, 0);
    actions.Add(GBACT_ATTACK_VOICE, element, 0, 0, 0);
  };
  // A handler that does not pop its action runs again in the next frame, which is how the waits
  // work.
  switch (code) {
    case GBACT_START:
      ShowMaxHp();
      ShowHp();
      ShowEnemyHp();
      ShowEnemyGauge();
      ResetChains();
      g_pause = 0;
      actions.Clear();
      deferred.Clear();
      // GBACT_IDLE stays at the bottom for the whole fight: every step is pushed on top of it, and
      // control returns to it when the steps have popped.
      actions.Add(GBACT_IDLE, 0, 0, 0, 0);
      FlushQueuedSkills();
      // The value is the missing HP: a limit of 300 with 220 left passes 80. At full HP no glove
      // skill is tried.
      if (player.hp < HpLimit(1)) TriggerGloveSkills(GBGLOVE_BATTLE_START, GB_Cut(int64_t{HpLimit(1)} - player.hp));
      break;
    case GBACT_INTRO:
      if (TweensDone()) SetupBattleScreen();
      break;
    case GBACT_IDLE:
      // The upkeep runs only while idle, so the enemy's gauge and the states stand still during an
      // animation.
      UpdateBattleFrame();
      ShowEnemyGauge();
      // Checked before the player's HP, so if both are at 0 the battle is won.
      if (enemy.hp <= 0) {
        PlayEnemyDefeat();
        actions.Clear();
        deferred.Clear();
        actions.Add(GBACT_VICTORY, 0, 0, 0, 0);
        actions.Add(GBACT_WIN_WAIT, 0, 0, 0, 0);
      } else if (player.hp <= 0) {
        if (HasReviveItem()) {
          // The heal runs before GBACT_IDLE checks the HP again, so the revived player is back
          // above 0 when it restores anything.
          actions.Add(GBACT_HEAL, UseReviveItem(), 0, 0, 0);
        } else {
          GB_AddDefeatWait();
          actions.Clear();
          deferred.Clear();
          actions.Add(GBACT_DEFEAT, 0, 0, 0, 0);
          actions.Add(GBACT_LOSS_WAIT, 0, 0, 0, 0);
        }
      } else if (enemy.gauge >= enemy.gaugeMax) {
        // The overrun is kept for the next attack: a gauge of 1030 with a maximum of 1000 goes on
        // from 30.
        enemy.gauge = GB_Cut(int64_t{enemy.gauge} - enemy.gaugeMax);
        actions.Add(GBACT_ENEMY_ATTACK, 0, 0, 0, 0);
      }
      break;
    case GBACT_ENEMY_ATTACK: {
      const int32_t flags = DrawHitFlags(0);
      int32_t element = 0;
      const int32_t damage = CalcDamage(0, flags, 0, &element);
      actions.PopLast();
      if (player.counterCharges > 0) {
        // A counter charge turns the attack around: the enemy's own flags and damage go to
        // GBACT_COUNTER, while the GBACT_ENEMY_HIT above it carries no hit flag and plays as a
        // miss.
        --player.counterCharges;
        actions.Add(GBACT_COUNTER, flags, damage, element, 0);
        actions.Add(GBACT_ENEMY_HIT, 0, 0, 0, 0);
      } else {
        actions.Add(GBACT_DEFEND_VOICE, element, 0, 0, 0);
        actions.Add(GBACT_ENEMY_HIT, flags, damage, element, 0);
      }
      break;
    }
    case GBACT_PUNCH: punch(0); break;
    case GBACT_CHARGED: punch(player.punch); break;
    case GBACT_EXTRA_HIT:
      ShowHitNumber(true, GBHITFLAG_HIT, b, player.punch);
      ChangeHp(0, 0, GB_Cut(-int64_t{b}));
      ShowEnemyHp();
      CountAction(1);
      StartBattleEffect(GBFX_HIT, 0, 0);
      actions.PopLast();
      break;
    case GBACT_SKILL_BUTTON: {
      // OnBattleClick stored the hit code minus 15, so 16 to 19 are buttons 1 to 4. With partner
      // 2, button 3 is skill 4 * 1 + 3 = 7.
      const int32_t button = player.punch - 15;
      actions.PopLast();
      if (button < 1 || button > 4 || partner < 1 || partner > 3) break;
      const int32_t skill = 4 * (partner - 1) + button;
      int32_t& gauge = player.skillGauges[button - 1];
      gauge = GB_Cut(int64_t{gauge} - partnerChara.useSkillPoint[button - 1]);
      ShowSkillGauges();
      // Skill 1 waits in the deferred queue until an AfterAction moves it to the stack. The others
      // lie right below the cut-in and run when it ends.
      if (skill == 1) deferred.Add(GBACT_SKILL_ONE, 0, 0, 0, 0);
      else actions.Add(GBACT_SKILL, skill, 1, 0, 0);
      actions.Add(GBACT_CUT_IN, skill, 0, 0, 0);
      ShowCutIn(skill);
      PlaySkillVoice(skill);
      // The cut-in stays on screen as long as this wait runs, 76 frames.
      MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 76);
      break;
    }
    case GBACT_SKILL_ONE:
      actions.PopLast();
      actions.Add(GBACT_SKILL, 1, 1, 0, 0);
      break;
    case GBACT_CUT_IN:
      if (TweensDone()) {
        HideCutIn(b);
        actions.PopLast();
      }
      break;
    case GBACT_SKILL:
      // Popped first, because AfterAction may push a deferred action that a later pop would
      // remove.
      actions.PopLast();
      StartBattleEffect(GBFX_SKILL, 0, b);
      g_pause = 0;
      ApplyPartnerSkill(b);
      if (c != 0) AfterAction(1);
      break;
    case GBACT_ENEMY_HIT:
      actions.PopLast();
      if (b & GBHITFLAG_HIT) {
        ShowHitNumber(false, b, c, 0);
        ChangeHp(1, 0, GB_Cut(-int64_t{c}));
        ShowHp();
        CountAction(0);
        // A state attack that takes effect replaces the element's hit effect with the special one.
        if (TryInflictAbnormal()) StartBattleEffect(GBFX_SPECIAL, 1, 0);
        else StartBattleEffect(GBFX_HIT, 1, d);
        fist.Reset();
        fist.PlayHurt();
        AfterAction(0);
      } else {
        StartBattleEffect(GBFX_HIT, 1, 0);
      }
      PlayEnemyLunge();
      g_pause = 0;
      // Pushed last, so the lunge is over before a deferred action that AfterAction may have
      // added.
      actions.Add(GBACT_LUNGE_WAIT, 0, 0, 0, 0);
      break;
    case GBACT_PUNCH_HIT: punchLands(b, c, d, player.punch, player.punch); break;
    case GBACT_COUNTER: punchLands(b, c, d, 5, 20); break;
    case GBACT_LUNGE_WAIT:
      if (TweensDone()) actions.PopLast();
      break;
    case GBACT_FIST_WAIT:
      if (fist.IsIdle()) {
        actions.PopLast();
        AfterAction(1);
      }
      break;
    case GBACT_HEAL:
      ShowHealNumber(b);
      ChangeHp(1, 0, b);
      ShowHp();
      PlayHealVoice();
      actions.PopLast();
      g_pause = 0;
      // c travels on to the pause, which calls AfterAction only when it is not 0.
      actions.Add(GBACT_PAUSE, c, 0, 0, 0);
      break;
    case GBACT_PAUSE:
      // The pause lasts 20 runs; the 20th resets the counter and pops.
      if (++g_pause >= 20) {
        g_pause = 0;
        actions.PopLast();
        if (b != 0) AfterAction(1);
      }
      break;
    case GBACT_FLINCH:
      fist.PlayFlinch();
      TryShakeOff();
      actions.PopLast();
      break;
    case GBACT_ATTACK_VOICE: PlayAttackVoice(); actions.PopLast(); break;
    case GBACT_DEFEND_VOICE: PlayDefendVoice(); actions.PopLast(); break;
    case GBACT_SKILL_VOICE: PlaySkillVoice(b); actions.PopLast(); break;
    case GBACT_WIN_WAIT:
    case GBACT_LOSS_WAIT:
      if (TweensDone()) {
        SetBgm(GBBGM_STOP);
        actions.PopLast();
      }
      break;
    case GBACT_VICTORY: {
      // With the stack empty, UpdateBattle does nothing more. Drop and score are settled before
      // EndBattle clears the screen.
      actions.Clear();
      DrawBattleDrop();
      AddEnemyScore();
      if (!lastBoss) {
        static const char* const kLines[3] = {"DUN_S20068", "DUN_S20069", "DUN_S20070"};
        PlayVoice(kLines[MgRandom(3)]);
      }
      EndBattle();
      state = 30;
      break;
    }
    case GBACT_DEFEAT:
      MgBoard_Show(kDefeatBackdrop, true);
      MgBoard_Show(kDefeatAnim, true);
      MgBoard_StartAnimationSlot(kDefeatAnim, 1);
      MgBoard_SetDrawMode(kDefeatAnim, 2);
      MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 150);
      SetBgm(GBBGM_STOP);
      PlayEffect("SE_753");
      PlayVoice(MgRandom(2) == 0 ? "DUN_S20087" : "DUN_S20088");
      actions.PopLast();
      // The panel lies below the animation, so its clicks are accepted only after
      // GBACT_DEFEAT_ANIM has shown the button and popped.
      actions.Add(GBACT_DEFEAT_PANEL, 0, 0, 0, 0);
      actions.Add(GBACT_DEFEAT_ANIM, 0, 0, 0, 0);
      break;
    case GBACT_DEFEAT_ANIM:
      if (TweensDone()) {
        MgBoard_StopAnimation(kDefeatAnim);
        MgBoard_Show(kDefeatButton, true);
        actions.PopLast();
      }
      break;
    default: break;  // 27: the defeat panel waits for its click
  }
}

// ---- input ----

void CMiniGameGhostBusters::OnBattleClick(int32_t down, int32_t x, int32_t y) {
  const MGACTIONNODE* top = actions.Last();
  if (!top) return;
  GBCOMBATANT& player = fighters[1];
  const bool tired = (player.abnormalFlags & (1 << GBST_TIRED)) != 0;
  const bool dizzy = (player.abnormalFlags & (1 << GBST_DIZZY)) != 0;
  // Input counts only while GBACT_IDLE or the defeat panel is on top; clicks during any other
  // action are dropped.
  if (top->a == GBACT_IDLE) {
    if (fist.dragging) {
      const int32_t r = fist.OnButton(down, x, y);
      // Kept in player.punch because later actions read it: cells 1 to 9 for the weak point and
      // the hit number, 11 to 14 as the charge kind.
      player.punch = r;
      if (r >= 1 && r <= 9) {
        if (!tired) {
          // Dizziness replaces the aimed cell with a random one of the nine.
          if (dizzy) player.punch = static_cast<int32_t>(MgRandom(9)) + 1;
          actions.Add(GBACT_PUNCH, 0, 0, 0, 0);
        }
      } else if (r >= 11 && r <= 14) {
        if (!tired) actions.Add(GBACT_CHARGED, 0, 0, 0, 0);
      } else if (r == kGbPunchFlinch) {
        actions.Add(GBACT_FLINCH, 0, 0, 0, 0);
      } else {
        // Any other result leaves the drag going, so the fist is not reset.
        return;
      }
      fist.Reset();
      return;
    }
    const int32_t h = HitTestBattle(x, y);
    if (h >= 31 && h <= 34) {
      if (down && !tired) {
        PlayEffect("SE_749");
        player.punch = h - 15;
        actions.Add(GBACT_SKILL_BUTTON, 0, 0, 0, 0);
      }
    } else if (h >= 45 && h <= 53) {
      if (down && !tired) {
        player.punch = dizzy ? static_cast<int32_t>(MgRandom(9)) + 1 : h - 44;
        actions.Add(GBACT_PUNCH, 0, 0, 0, 0);
      }
    } else if (h == 54) {
      if (down) fist.OnButton(1, x, y);
    } else if (h == 55) {
      state = 31;
    }
    return;
  }
  if (top->a == GBACT_DEFEAT_PANEL) {
    const int32_t h = HitTestDefeatPanel(x, y);
    if (down) {
      // The press is only remembered; the panel closes on a release that gives the same code.
      pressedCode = h;
      pressed = 1;
      return;
    }
    const bool close = pressed && h == pressedCode;
    pressed = 0;
    if (close) {
      for (int32_t s = kDefeatBackdrop; s <= kDefeatButton; ++s) MgBoard_Show(s, false);
      EndBattle();
      // The run is over: the walk's sprites go as when the player leaves.
      LeaveDungeon();
      actions.Clear();
      state = 11;
    }
  }
}

void CMiniGameGhostBusters::OnBattleMouseMove(int32_t x, int32_t y) {
  const MGACTIONNODE* top = actions.Last();
  if (!top) return;
  if (top->a == GBACT_IDLE) {
    if (fist.dragging) {
      fist.OnDrag(x, y);
      return;
    }
    const int32_t h = HitTestBattle(x, y);
    // Acting only on a change keeps the hover sound from starting again with every mouse move.
    if (h == hoverCode) return;
    // The old highlight is taken back before the new one is set, so moving straight off the button
    // leaves it normal.
    if (hoverCode == 55) MgBoard_SetSrcOffset(kLeaveButton, 1, 1);
    if (h >= 31 && h <= 34) PlayEffect("SE_748");
    if (h == 55) MgBoard_SetSrcOffset(kLeaveButton, 110, 1);
    hoverCode = h;
  } else if (top->a == GBACT_DEFEAT_PANEL) {
    const int32_t h = HitTestDefeatPanel(x, y);
    if (h == hoverCode) return;
    if (hoverCode == 59) MgBoard_SetSrcOffset(kDefeatButton, 763, 509);
    if (h == 59) MgBoard_SetSrcOffset(kDefeatButton, 868, 509);
    hoverCode = h;
  }
}
