// The dungeon walk: entering a stage, three face-down cards a step, the events they turn into,
// progress toward the last boss, the talk tips, leaving, the drops, the stage clear and the
// result screen that pays the run to the script.
#include <cstdio>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"
#include "platform/font.h"
#include "sound/sound.h"
#include "text/font.h"

namespace {

// Indexed by card kind, so kind 3 gives 10; ResolveCard uses entries 1 to 4.
constexpr int32_t kCardProgress[5] = {0, 1, 5, 10, 15};
constexpr float kCardX[3] = {17.0f, 135.0f, 250.0f};
constexpr float kCardY = 88.0f;
// Cards start this far above their place, at 88 - 264 = -176, and slide down by the same amount.
constexpr float kSlide = 264.0f;
constexpr int32_t kTalkTipBytes = kGbTextBytes;
constexpr uint32_t kCardChild = MGCHILD_RELATIVE | MGCHILD_FOLLOW_MOVES | MGCHILD_FOLLOW_TURNS | MGCHILD_FOLLOW_ALPHA;

// A picture by name at a board point, or the fallback when the name has no picture.
void LoadPicture(int32_t slot, const char* name, const char* fallback, float x, float y) {
  // With a null fallback a failed load is simply accepted; the position is set either way.
  if (!MgBoard_LoadImage(kGbOwner, name, slot) && fallback) MgBoard_LoadImage(kGbOwner, fallback, slot);
  MgBoard_SetPos(slot, x, y);
}

// A button's normal or hover cell (the hover cell lies below).
void ButtonCell(int32_t slot, bool hover) {
  const MGSPRITEDEF& d = GB_SpriteDef(slot);
  MgBoard_SetSrcOffset(slot, d.srcX, d.srcY + (hover ? d.height : 0));
}

const char* const kWalkLines[3] = {"DUN_S20030", "DUN_S20031", "DUN_S20032"};

}  // namespace

// ---- rules ---------------------------------------------------------------------------------

void CMiniGameGhostBusters::PrepareRun() {
  const int32_t stages = data.stageCount < kGbStages ? data.stageCount : kGbStages;
  for (int32_t i = 0; i < stages; ++i)
    if (data.stages[i].stageno == selectedStage) stageData = data.stages[i];
  // Cleared first, so a partner without a record adds nothing.
  partnerChara = GBCHARA{};
  const int32_t charas = data.charaCount < kGbCharas ? data.charaCount : kGbCharas;
  for (int32_t i = 0; i < charas; ++i)
    if (data.charas[i].charano == partner) partnerChara = data.charas[i];
  // The glove's partner boosts (effect kind 33) compound.
  GB_ForGloveEffects(data, [this](const GBSKILL& s, int32_t f) {
    if (s.effectKind[f] != 33) return true;
    // Held in 64 bits so that the products below are too. The value is a percentage applied to the
    // result so far: two effects of 150 take an attack of 100 to 150 and then to 225.
    const int64_t v = s.effectThird[f];
    for (int32_t lv = 0; lv < kGbLevels; ++lv) {
      partnerChara.atk[lv] = GB_Cut(partnerChara.atk[lv] * v / 100);
      partnerChara.def[lv] = GB_Cut(partnerChara.def[lv] * v / 100);
      partnerChara.spd[lv] = GB_Cut(partnerChara.spd[lv] * v / 100);
    }
    return true;
  });
  // Clears the progress, counts and score of the last run, so the counters may be drawn only after
  // this.
  walk = GBWALK{};
  lastBoss = 0;
  dropCount = 0;
  GBCOMBATANT& player = fighters[1];
  player = GBCOMBATANT{};
  ComputePlayerStats(&player.maxHp, &player.atk, &player.def, &player.spd, &player.element, &player.levelIndex, false);
  // Training goes on top of the current HP and not into maxHp: 500 with a training of 50 starts at
  // 550.
  player.hp = GB_Cut(int64_t{training[0]} + player.maxHp);
}

// Draws kind, special mark and event for three cards. A special card can be picked only while item
// 17 is carried, so a deal of three special cards is thrown back to keep at least one card open to
// every player.
void CMiniGameGhostBusters::DrawCards() {
  const bool specialsAllowed = MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 17) != nullptr;
  for (int32_t deal = 0;; ++deal) {
    // The three kinds first, then each card's event.
    int32_t drawn[3];
    for (int32_t& i : drawn) i = GB_DrawIndex(stageData.cards);
    // Data whose ordinary kinds are rare would keep the walk dealing for minutes: the last
    // deal allowed takes its first card from the ordinary kinds alone.
    if (deal == kGbMaxRedeals) drawn[0] = GB_DrawOrdinaryIndex(stageData.cards);
    int32_t specials = 0;
    for (int32_t k = 0; k < 3; ++k) {
      const GBWEIGHTENTRY* e = drawn[k] >= 0 ? &stageData.cards.entries[drawn[k]] : nullptr;
      // A negative index means no entry was drawn; the card then becomes an ordinary one of kind
      // 1.
      walk.cardKinds[k] = e ? e->id : 1;
      walk.cardSpecial[k] = e && e->extra != 0 ? 1 : 0;
      specials += walk.cardSpecial[k];
      const int32_t kind = walk.cardKinds[k];
      // Each kind has its own event list, kind 1 at index 0. A kind outside the range gets event
      // 4.
      walk.cardEvents[k] = kind >= 1 && kind <= kGbCardKinds ? GB_DrawId(stageData.events[kind - 1], 4) : 4;
      // Read by HitWalk: a card with flag 0 cannot be hovered or clicked.
      cardFlags[k] = !walk.cardSpecial[k] || specialsAllowed ? 1 : 0;
    }
    // A stage that can be dealt from always has an ordinary kind (the reader refuses others).
    if (specials < 3 || deal >= kGbMaxRedeals || !GB_StageCanDeal(stageData)) break;
  }
}

// The stored progress may pass 100; the limits apply to the display alone. At 105 the digits read
// 99 and the bar is full; at 7 the tens digit is hidden.
void CMiniGameGhostBusters::AddProgress(int32_t amount) {
  walk.progress = GB_Cut(int64_t{walk.progress} + amount);
  const int32_t shown = walk.progress > 99 ? 99 : walk.progress < 0 ? 0 : walk.progress;
  ShowDigit(11, shown / 10, shown >= 10);
  ShowDigit(12, shown % 10, true);
  const int32_t bar = walk.progress > 100 ? 100 : walk.progress < 0 ? 0 : walk.progress;
  MgBoard_SetScaleXY(10, static_cast<float>(bar), 100.0f);
}

// The single digit stops at 9 while the count goes on, and ClearStageDraws uses the full count.
void CMiniGameGhostBusters::AddTreasures(int32_t amount) {
  walk.treasures = GB_Cut(int64_t{walk.treasures} + amount);
  ShowDigit(7, walk.treasures > 9 ? 9 : walk.treasures < 0 ? 0 : walk.treasures, true);
}

// As with treasures, only the digit stops at 9; the result screen gets the full count.
void CMiniGameGhostBusters::AddEncounters(int32_t amount) {
  walk.encounters = GB_Cut(int64_t{walk.encounters} + amount);
  ShowDigit(8, walk.encounters > 9 ? 9 : walk.encounters < 0 ? 0 : walk.encounters, true);
}

void CMiniGameGhostBusters::ShowDigit(int32_t slot, int32_t digit, bool shown) {
  const MGSPRITEDEF& d = GB_SpriteDef(slot);
  // Digit cells lie side by side, so digit 3 starts three widths to the right of the descriptor's
  // cell.
  MgBoard_SetSrcOffset(slot, d.srcX + d.width * digit, d.srcY);
  MgBoard_Show(slot, shown);
}

void CMiniGameGhostBusters::AddDrop(int32_t number) {
  // This list serves the result screen; once it is full, further items are still given but not
  // listed.
  if (dropCount < kGbMaxDrops) drops[dropCount++] = number;
}

// Gives an item to the bag and lists it as a drop only if that worked. Number 0 stands for no
// item, and with a full bag the find is lost.
void CMiniGameGhostBusters::GiveFound(int32_t number) {
  if (number == 0 || IsBagFull()) return;
  if (GiveItem(number, GBITEM_CARRIED)) AddDrop(number);
}

// A weighted draw in which items gain extra weight by rarity. With weights 10 and 30 and no bonus,
// r runs from 1 to 40; 15 leaves 5 after the first entry and -25 after the second, so the second
// is drawn.
int32_t CMiniGameGhostBusters::DrawWithBonus(const GBWEIGHTLIST& list) {
  if (list.total == 0) return 0;
  int32_t bonus[6];
  // The sum widens the range and the array gives the share per rarity. If the entries use up less
  // than the range, r can stay above 0 to the end and nothing is drawn.
  const int32_t sum = GetDropBonus(bonus);
  const int64_t range = int64_t{sum} + list.total;
  // A range below 1 (negative bonuses in the data) draws nothing.
  if (range < 1) return 0;
  int64_t r = int64_t{MgRandom(static_cast<uint32_t>(range > INT32_MAX ? INT32_MAX : range))} + 1;
  int32_t drawn = 0;
  const int32_t n = list.count < kGbListEntries ? list.count : kGbListEntries;
  for (int32_t i = 0; i < n; ++i) {
    const GBWEIGHTENTRY& e = list.entries[i];
    const GBITEM* item = FindItemRecord(e.id);
    // A rarity outside 1-5 adds no bonus.
    const int32_t extra = item && item->rarity >= 1 && item->rarity <= 5 ? bonus[item->rarity] : 0;
    r -= int64_t{e.weight} + extra;
    if (r <= 0) {
      drawn = e.id;
      break;
    }
  }
  if (drawn != 0 && fighters[1].dropUpgrade != 0) {
    const GBITEM* item = FindItemRecord(drawn);
    // upgrade[0] is the item that replaces the drawn one and upgrade[1] the chance in percent: 30
    // succeeds on rolls 0 to 29.
    if (item && item->upgrade[0] != 0 && static_cast<int32_t>(MgRandom(100)) < item->upgrade[1]) drawn = item->upgrade[0];
  }
  GiveFound(drawn);
  // The number is returned even when GiveFound could not put the item in the bag.
  return drawn;
}

int32_t CMiniGameGhostBusters::DrawBattleDrop() { return DrawWithBonus(fighters[0].enemy.drops); }

// Draws the clear bonus, then one item per treasure found, or two with glove effect 39: three
// treasures give six draws. Then it saves the stage as cleared.
void CMiniGameGhostBusters::ClearStageDraws() {
  DrawWithBonus(stageData.clearBonusItems);
  const int32_t draws = GB_Cut(int64_t{walk.treasures} * (HasGloveEffect(39) ? 2 : 1));
  for (int32_t i = 0; i < draws; ++i) {
    if (stageData.treasures.total == 0) continue;
    GiveFound(GB_DrawId(stageData.treasures, 0));
  }
  // Entry 0 is left out because it belongs to no stage. The whole array is written, and
  // OpenStageList reads it back from the record.
  if (selectedStage >= 1 && selectedStage < kGbStageFlags) stageFlags[selectedStage] = 1;
  MgRecord_SaveData(static_cast<int32_t>(kGbOwner), stageFlags, kGbStageFlags);
}

// Pays the clear money and the score, and records the score under the stage. Every call pays
// again, so it must run once per result. A negative total counts as 0.
int32_t CMiniGameGhostBusters::PayResult() {
  PayMoney(stageData.clearBonusMoney);
  const int64_t total = int64_t{walk.score} + stageData.clearBonusScore;
  const int32_t score = total < 0 ? 0 : GB_Cut(total);
  MgRecord_AddScore(static_cast<int32_t>(kGbOwner), selectedStage, score);
  PayReward(score);
  return score;
}

// ---- the walk on the board ----------------------------------------------------------------

void CMiniGameGhostBusters::EnterDungeon() {
  for (int32_t s : {1, 5, 6, 7, 8, 9, 10, 11, 12, 20, 21, 23}) MgBoard_Show(s, true);
  char name[24];
  const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  std::snprintf(name, sizeof name, "mg07_icon%03d", glove ? MgItem_Attribute(MGITEM_CAT2, glove) : 0);
  LoadPicture(4, name, "mg07_icon000", 284.0f, 434.0f);
  // A partner outside 1 to 3 gets the picture of partner 1.
  std::snprintf(name, sizeof name, "mg07_pc_partner%d", partner < 1 || partner > 3 ? 1 : partner);
  LoadPicture(19, name, nullptr, 110.0f, 470.0f);
  PrepareRun();
  // The progress bar grows from its left end, as the battle's HP bar shrinks toward it.
  MgBoard_SetOrigin(10, 0.0f, static_cast<float>(GB_SpriteDef(10).height) * 0.5f);
  // Adding 0 changes nothing but draws the counters, so the digits of an earlier run disappear.
  // This relies on PrepareRun having reset the walk.
  AddProgress(0);
  AddTreasures(0);
  AddEncounters(0);
  SetBgm(GBBGM_WALK);
  static const char* const kLines[3] = {"DUN_S20042", "DUN_S20043", "DUN_S20044"};
  PlayVoice(kLines[MgRandom(3) % 3]);
}

void CMiniGameGhostBusters::DealCards() {
  LoadPicture(22, "mg07_pt_event", nullptr, 40.0f, 290.0f);
  // Must come before the loop, which picks its pictures by the kinds and events drawn here.
  DrawCards();
  char name[24];
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t slot = 15 + k;
    std::snprintf(name, sizeof name, "mg07_pt_card%d", walk.cardKinds[k]);
    // Placed above the board at y -176; the tween at the end of the loop brings the card down to
    // 88.
    LoadPicture(slot, name, "mg07_pt_card1", kCardX[k], kCardY - kSlide);
    MgBoard_Show(slot, true);
    // The hint and the mark belong to the card: they slide in, rise on hover, turn and vanish
    // with it.
    if (partner == 2) {
      // The hint shows the event behind the card, and only partner 2 gives it.
      std::snprintf(name, sizeof name, "mg07_pt_icon%d", walk.cardEvents[k]);
      const MGSPRITEDEF hint = {MGSPRITE_POS, name, 0, 35.0f, 60.0f, 0, 0, 0, 0, nullptr};
      MgBoard_CreateChildAlpha(kGbOwner, hint, slot, kCardChild, 0, 64);
    }
    if (walk.cardSpecial[k]) {
      const MGSPRITEDEF mark = {MGSPRITE_POS, "mg07_pt_special", 0, 4.0f, 4.0f, 0, 0, 0, 0, nullptr};
      MgBoard_CreateChild(kGbOwner, mark, slot, kCardChild);
    }
    // The delays of 0, 3 and 6 make the cards come in one after another.
    MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_MOVE_Y, slot, static_cast<int32_t>(kSlide), 10, 3 * k);
  }
}

// Returns the hit code of a point during the walk, or 0.
int32_t CMiniGameGhostBusters::HitWalk(int32_t x, int32_t y) const {
  if (y >= 7 && y <= 34 && x >= 13 && x <= 120) return 55;
  if (y >= 85 && y <= 262) {
    // The card ranges overlap, and the order of the tests settles it: x 130 belongs to card 0, but
    // goes to card 1 when card 0 is closed by its flag.
    if (cardFlags[0] && x < 144) return 56;
    if (cardFlags[1] && x >= 120 && x <= 263) return 57;
    if (cardFlags[2] && x >= 241 && x <= 384) return 58;
  }
  if (y >= 524 && y <= 598) {
    if (x >= 40 && x <= 110) return 5;
    if (x >= 248 && x <= 318) return 7;
  }
  return 0;
}

void CMiniGameGhostBusters::WalkHover(int32_t code) {
  const int32_t left = hoverCode;
  if (left == 5) ButtonCell(20, false);
  if (left == 7) ButtonCell(21, false);
  if (left == 55) ButtonCell(23, false);
  // These moves are relative, so each rise by 7 on entering must be matched by one drop on
  // leaving, or the card would drift.
  if (left >= 56 && left <= 58) MgBoard_MoveBy(15 + left - 56, 0.0f, 7.0f);
  if (code == 5) {
    PlayEffect("SE_732");
    ButtonCell(20, true);
  } else if (code == 7) {
    PlayEffect("SE_714");
    ButtonCell(21, true);
  } else if (code == 55) {
    PlayEffect("SE_730");
    ButtonCell(23, true);
  } else if (code >= 56 && code <= 58) {
    PlayEffect("SE_728");
    MgBoard_MoveBy(15 + code - 56, 0.0f, -7.0f);
  }
}

void CMiniGameGhostBusters::WalkClick(int32_t code) {
  switch (code) {
    case 5:
      PlayEffect("SE_733");
      // Read by the back button of the status screen, so it is set before the screen opens.
      returnState = 18;
      OpenStatus(true);
      state = 26;
      break;
    case 7:
      PlayEffect("SE_715");
      returnState = 18;
      OpenItems(true);
      state = 27;
      break;
    case 55:
      PlayEffect("SE_731");
      state = 24;
      break;
    case 56: case 57: case 58:
      PlayEffect("SE_729");
      // RevealCard reads the pick, so it must be stored first.
      walk.picked = code - 56;
      RevealCard();
      state = 19;
      break;
    default: break;
  }
}

// Turns the picked card over and removes the other two. The event was settled when the cards were
// dealt; this only shows it.
void CMiniGameGhostBusters::RevealCard() {
  const int32_t k = walk.picked < 0 || walk.picked > 2 ? 0 : walk.picked;
  walk.pickedEvent = walk.cardEvents[k];
  if (walk.cardSpecial[k]) {
    // Picking a special card uses up the item 17 that allowed it.
    if (CMgItem* key = MgItem_FindEx(MGITEM_CAT2, GBKIND_CONSUMABLE, GBITEM_CARRIED, 17)) MgItem_Remove(key);
  }
  char name[24];
  std::snprintf(name, sizeof name, "mg07_pt_face%d", walk.pickedEvent);
  LoadPicture(14, name, nullptr, kCardX[k], kCardY);
  for (int32_t other = 0; other < 3; ++other)
    if (other != k) MgBoard_FreeSlot(kGbOwner, 15 + other);
  const int32_t card = 15 + k;
  // Sets the exact place again, since the hover had raised the card by 7 and the face must line up
  // with it.
  MgBoard_SetPos(card, kCardX[k], kCardY);
  MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_TURN_Y, card, 90, 10);
  // The card reaches its edge at 10 and vanishes there.
  MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_FADE, card, -255, 1, 10);
  MgBoard_SetAlpha(14, 0);
  // The face starts edge-on and unseen at -90. It appears at 9, and from 10 to 20 turns by 90 to
  // face the front, so the two turns look like one.
  MgBoard_SetRotationXYZ(14, 0.0f, -90.0f, 0.0f);
  MgBoard_Show(14, true);
  MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_FADE, 14, 255, 1, 9);
  MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_TURN_Y, 14, 90, 10, 10);
  std::snprintf(name, sizeof name, "mg07_pt_event%d", walk.pickedEvent);
  LoadPicture(22, name, "mg07_pt_event", 40.0f, 290.0f);
  MgBoard_SetAlpha(22, 0);
  MgBoard_Show(22, true);
  MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_FADE, 22, 255, 5, 10);
  // Outlasts all the tweens above, the last of which ends at 20.
  MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 30);
}

// Plays the sound or line for the event and adds a pause of 30; the effect of the event comes in
// ResolveCard.
void CMiniGameGhostBusters::CommentOnCard() {
  switch (walk.pickedEvent) {
    case 0: {
      static const char* const kLines[5] = {"DUN_S20045", "DUN_S20046", "DUN_S20065", "DUN_S20066", "DUN_S20067"};
      PlayVoice(kLines[MgRandom(5) % 5]);
      break;
    }
    case 1: PlayEffect("SE_735"); break;
    case 2:
      PlayEffect("SE_736");
      PlayVoice(MgRandom(2) == 0 ? "DUN_S20049" : "DUN_S20050");
      break;
    case 3: PlayVoice("DUN_S20051"); break;
    default: PlayVoice(MgRandom(2) == 0 ? "DUN_S20053" : "DUN_S20054"); break;
  }
  MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 30);
}

// Clears the cards away, applies the picked event and chooses the next state: 28 for event 0, 21
// for a talk tip, 22 for everything else.
void CMiniGameGhostBusters::ResolveCard() {
  for (int32_t s : {14, 15, 16, 17, 22}) MgBoard_FreeSlot(kGbOwner, s);
  const int32_t k = walk.picked < 0 || walk.picked > 2 ? 0 : walk.picked;
  const int32_t kind = walk.cardKinds[k];
  switch (walk.pickedEvent) {
    case 0: AddEncounters(1); state = 28; break;
    case 1: AddTreasures(1); state = 22; break;
    case 3: ShowTalkTip(); state = 21; break;
    default: state = 22; break;
  }
  // The kind gives the base and event 2 adds the stage's own amount: kind 3 with a passageAchieve
  // of 20 gives 10 + 20 = 30.
  int64_t gain = kind >= 1 && kind <= 4 ? kCardProgress[kind] : 0;
  if (walk.pickedEvent == 2) gain += stageData.passageAchieve;
  AddProgress(GB_Cut(gain));
  walk.steps = GB_Cut(int64_t{walk.steps} + 1);
  // The score goes by the card's kind alone, whatever the event was.
  if (kind >= 0 && kind <= 4) walk.score = GB_Cut(int64_t{walk.score} + settings.cardScore[kind]);
}

void CMiniGameGhostBusters::ShowTalkTip() {
  MgBoard_Show(13, true);
  if (stageData.talks.count > 0) {
    const int32_t n = stageData.talks.count < kGbListEntries ? stageData.talks.count : kGbListEntries;
    // The entry holds the number of a tip, which is checked against the table before use.
    const int32_t tip = stageData.talks.entries[MgRandom(static_cast<uint32_t>(n)) % static_cast<uint32_t>(n)].id;
    if (tip >= 0 && tip < kGbTalkTips) {
      const char* text = settings.talkTips[tip];
      CPlatFont* font = Font_Create(5, 19);
      FONTDC dc{font, 19, 5};
      // Two bytes a glyph, up to the first zero byte, within the tip's 256 bytes.
      for (int32_t i = 0, g = 0; i + 1 < kTalkTipBytes && text[i] != 0 && text[i + 1] != 0 && g < kBoardGlyphs; i += 2, ++g) {
        // The low byte comes first; the casts to unsigned keep bytes above 127 from spreading
        // their sign into the code.
        const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8);
        if (MgBoard_CreateGlyph(g, code, 5, 19, 0xFFFFFFFFu, 0xFF000000u, &dc))
          MgBoard_SetGlyphPos(g, 28 + 19 * (g % 16), 133 + 23 * (g / 16));
      }
      // One font serves all glyphs of the tip, so it is deleted after the loop.
      if (font) PlatFont_Delete(font);
    }
  }
  static const char* const kLines[3][3] = {{"BEL_S20040", "BEL_S20041", "BEL_S20042"},
                                           {"GIM_S20022", "GIM_S20023", "GIM_S20024"},
                                           {"FOS_S20022", "FOS_S20023", "FOS_S20024"}};
  // The row is the partner's, with the first row for a number outside 1 to 3.
  PlayVoice(kLines[partner < 1 || partner > 3 ? 0 : partner - 1][MgRandom(3) % 3]);
}

void CMiniGameGhostBusters::CloseTalkTip() {
  MgBoard_Show(13, false);
  MgBoard_FreeGlyph(-1);
}

void CMiniGameGhostBusters::WalkOn() {
  // A copy of slot 1 grows over the original and fades out, which looks like a step forward. The
  // fade starts at 20 and lasts 10, so it ends together with the growth at 30.
  MgBoard_CloneSlot(kGbOwner, 1, 2);
  MgBoard_Show(2, true);
  MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_SCALE, 2, 20, 30);
  MgTween_AddDelayed(static_cast<int32_t>(kGbOwner), MGTWEEN_FADE, 2, -255, 10, 20);
  SetBgm(GBBGM_WALK);
  PlayEffect("FOOT01_F_OUT");
  // A walking line comes half of the time, and not while another voice is still speaking.
  if (!Sound_IsAnyVoicePlaying() && MgRandom(2) == 1) PlayVoice(kWalkLines[MgRandom(3) % 3]);
}

void CMiniGameGhostBusters::OpenLeaveQuestion() {
  for (int32_t s : {105, 108, 109, 110}) MgBoard_Show(s, true);
  // Forgets the code of the screen below, so the first hover here resets no button.
  hoverCode = 0;
}

void CMiniGameGhostBusters::LeaveQuestionHover(int32_t code) {
  // Codes 1 and 2 are slots 109 and 110.
  if (hoverCode == 1 || hoverCode == 2) ButtonCell(108 + hoverCode, false);
  if (code == 1 || code == 2) {
    PlayEffect("SE_730");
    ButtonCell(108 + code, true);
  }
}

void CMiniGameGhostBusters::LeaveQuestionClick(int32_t code) {
  if (code != 1 && code != 2) return;
  PlayEffect("SE_731");
  for (int32_t s : {105, 108, 109, 110}) MgBoard_Show(s, false);
  // The question is shared by the walk and the battle (state 32); this has to be read before state
  // is overwritten below.
  const bool fromBattle = state == 32;
  if (code == 1) {
    // The battle is ended before the dungeon's slots are cleared.
    if (fromBattle) EndBattle();
    LeaveDungeon();
    state = 11;
  } else {
    // On "no" the game goes back to where the question was asked: 29 for the battle, 18 for the
    // walk.
    state = fromBattle ? 29 : 18;
  }
}

void CMiniGameGhostBusters::LeaveDungeon() {
  for (int32_t s = 1; s <= 110; ++s) MgBoard_Show(s, false);
  // These were loaded by name for this run, so they are freed and not just hidden.
  for (int32_t s : {4, 19, 15, 16, 17, 22}) MgBoard_FreeSlot(kGbOwner, s);
  MgBoard_FreeGlyph(-1);
}

void CMiniGameGhostBusters::ClearStage() {
  MgBoard_Show(105, true);
  MgBoard_Show(106, true);
  // The draws happen as the stage clear starts, so the drop list is complete before the result
  // screen reads it.
  ClearStageDraws();
  MgBoard_StartAnimationSlot(106, 0);
  MgBoard_SetDrawMode(106, 0);
  MgTween_Add(static_cast<int32_t>(kGbOwner), MGTWEEN_WAIT, 0, 0, 250);
  SetBgm(GBBGM_STOP);
  PlayEffect("SE_754");
}

void CMiniGameGhostBusters::DropsClick() {
  for (int32_t s : {105, 106, 107}) MgBoard_Show(s, false);
  // Runs before the result opens; it hides slots but keeps the walk's counts and drops, which
  // OpenResult still needs.
  LeaveDungeon();
  state = 39;
}

void CMiniGameGhostBusters::OpenResult() {
  MgBoard_Show(230, true);
  panel.Create(2);
  ShowDigitRow(GBDIGIT_THREE, 231, walk.encounters);
  ShowDigitRow(GBDIGIT_THREE, 234, walk.steps);
  ShowDigitRow(GBDIGIT_THREE, 237, dropCount);
  ShowDigitRow(GBDIGIT_SIX, 240, stageData.clearBonusScore);
  // Opening the screen is what pays the run. The row at 240 shows the clear bonus alone, the row
  // at 246 the total that was paid.
  const int32_t score = PayResult();
  ShowDigitRow(GBDIGIT_SIX, 246, score);
  ShowMenuBar(true);
  char name[24];
  for (int32_t i = 0; i < dropCount; ++i) {
    // A number outside 0 to 999 shows icon 000, which keeps the name at three digits.
    std::snprintf(name, sizeof name, "mg07_icon%03d", drops[i] < 0 || drops[i] > 999 ? 0 : drops[i]);
    const MGSPRITEDEF icon = {MGSPRITE_POS, name, 0, 0, 0, 0, 0, 72, 44, nullptr};
    // Two columns, filled row by row: drop 3 lies at x 40 + 150 = 190, y 44.
    panel.AddImage(icon, 40 + 150 * (i % 2), 44 * (i / 2));
  }
  panel.Finish();
  panel.SetupBar(0, 0, 0.0f, 0.0f);
  panel.Open();
  hoverCode = 0;
}

void CMiniGameGhostBusters::CloseResult() {
  panel.Close();
  // Runs up to 251, the last of the six digits that start at 246.
  for (int32_t s = 230; s <= 251; ++s) MgBoard_Show(s, false);
  HideMenuBar();
}
