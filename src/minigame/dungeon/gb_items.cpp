// The dungeon's items: inventory items of category 2 turned into gloves, consumables and
// materials, their states (stored, carried, equipped), the carry limit, item use with every
// effect kind, the workshop's combination and the item commands of the lists.
#include <cstdint>

#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_rules.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"

namespace {

// The entries view of a consumable (byte offsets of the parameter block).
constexpr uint32_t kSubtype = 4, kRequireA = 8, kRequireB = 12, kEntryCount = 16;
// Four arrays of 16 words, each starting 64 bytes after the one before. UseItem limits the entry
// count to 16 so that an index stays within its own array.
constexpr uint32_t kKeys = 20, kModes = 84, kBases = 148, kCurrents = 212;
constexpr uint32_t kSkillPlaces = 44;
constexpr int32_t kSatietyIndex = 3;  // the satiety state's place among the nine

// Byte offset of element i: At(kBases, 2) is 148 + 8 = 156.
uint32_t At(uint32_t array, int32_t i) { return array + 4 * static_cast<uint32_t>(i); }

void Store(CMgItem* item) { item->value2 = (item->value2 & ~GBITEM_CARRIED) | GBITEM_STORED; }

}  // namespace

// The count is capped at the table's size, so a larger one cannot lead past the array. Callers
// have to expect null for a number without a record.
const GBITEM* CMiniGameGhostBusters::FindItemRecord(int32_t number) const {
  const int32_t n = data.itemCount < kGbItems ? data.itemCount : kGbItems;
  for (int32_t i = 0; i < n; ++i)
    if (data.items[i].itemno == number) return &data.items[i];
  return nullptr;
}

const GBSKILL* CMiniGameGhostBusters::FindSkillRecord(int32_t number) const {
  const int32_t n = data.skillCount < kGbSkills ? data.skillCount : kGbSkills;
  for (int32_t i = 0; i < n; ++i)
    if (data.skills[i].skillno == number) return &data.skills[i];
  return nullptr;
}

// The item number alone decides the kind: up to 20 equipment, 21-52 consumables, above that the
// other kind. Without a record the item is left untouched, value1 included. Setting the state in
// value2 is up to the caller.
void CMiniGameGhostBusters::SetupItem(CMgItem* item) {
  if (!item) return;
  const int32_t number = MgItem_Attribute(MGITEM_CAT2, item);
  const GBITEM* r = FindItemRecord(number);
  if (!r) return;
  const int32_t kind = number <= 20 ? GBKIND_EQUIPMENT : number <= 52 ? GBKIND_CONSUMABLE : GBKIND_OTHER;
  if (kind == GBKIND_EQUIPMENT) {
    item->SetBase(r->hp, r->atk, r->def, r->spd, r->attrib);
    item->SetWord(kSkillPlaces, r->slot);
    if (r->skill != 0) item->SetExtra(r->skill, 0, r->attrib, 0);
  } else if (kind == GBKIND_CONSUMABLE) {
    item->Init(r->skill, r->partnerRequire[0], r->partnerRequire[1], r->attrib, r->satuety);
    const int32_t effects = r->effectCount < kGbEffects ? r->effectCount : kGbEffects;
    for (int32_t j = 0; j < effects; ++j) item->SetEntry(j, r->effectKind[j], r->effectSecond[j], r->effectThird[j]);
  }
  item->value1 = kind;
}

// A value1 of 0 marks an item not yet set up, so running this again leaves finished items and
// their states alone. Items without a record are passed over before a state is written.
void CMiniGameGhostBusters::SetupNewItems() {
  MgItem_Iterate(MGITEM_CAT2, 1);
  while (CMgItem* item = MgItem_Iterate(MGITEM_CAT2, 0)) {
    if (item->value1 != 0 || !FindItemRecord(MgItem_Attribute(MGITEM_CAT2, item))) continue;
    SetupItem(item);
    item->value2 = GBITEM_STORED;
  }
}

bool CMiniGameGhostBusters::GiveItem(int32_t number, int32_t itemState) {
  CMgItem* item = nullptr;
  if (!MgItem_Give(MGITEM_CAT2, number, &item) || !item) return false;
  SetupItem(item);
  item->value2 = itemState;
  return true;
}

int32_t CMiniGameGhostBusters::CarryCapacity() const {
  return partner == 3 ? settings.maxCarryItem[1] : settings.maxCarryItem[0];
}

// Keeps the first carried items in inventory order and stores loose ones past the capacity. With
// capacity 2 and loose A, loose B and equipped G in that order, A and B are counted, G overflows,
// and B is stored in its place. The result is true only when the carried number equals the
// capacity exactly.
bool CMiniGameGhostBusters::ApplyCarryLimit() {
  const int32_t capacity = CarryCapacity();
  int32_t count = 0;
  CMgItem* lastLoose = nullptr;  // the last counted carried item that is not equipped
  CMgItem* overflow = nullptr;   // an equipped item past the capacity
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) {
    if (!(i->categories & MGITEM_CAT2) || !(i->value2 & GBITEM_CARRIED)) continue;
    if (count < capacity) {
      ++count;
      if (!(i->value2 & GBITEM_EQUIPPED)) lastLoose = i;
    } else if (i->value2 & GBITEM_EQUIPPED) {
      overflow = i;
    } else {
      Store(i);
    }
  }
  if (overflow) {
    // The equipped glove stays carried: the last loose item makes room for it.
    if (lastLoose) Store(lastLoose);
    else overflow->value2 = GBITEM_STORED;
  }
  return MgItem_CountByCategory(MGITEM_CAT2, 0, GBITEM_CARRIED) == capacity;
}

bool CMiniGameGhostBusters::IsBagFull() const {
  return MgItem_CountByCategory(MGITEM_CAT2, 0, GBITEM_CARRIED) >= CarryCapacity();
}

// Effects of kind 31 carry five values, which go to bonus[1] to bonus[5]; bonus[0] stays 0. The
// callback returns true to go on to the next effect.
int32_t CMiniGameGhostBusters::GetDropBonus(int32_t bonus[6]) const {
  for (int32_t i = 0; i < 6; ++i) bonus[i] = 0;
  int32_t sum = 0;
  GB_ForGloveEffects(data, [bonus, &sum](const GBSKILL& s, int32_t f) {
    if (s.effectKind[f] != 31) return true;
    for (int32_t r = 0; r < 5; ++r) {
      bonus[r + 1] = s.dropUpper[r];
      sum = GB_Cut(int64_t{sum} + s.dropUpper[r]);
    }
    return true;
  });
  return sum;
}

bool CMiniGameGhostBusters::HasGloveEffect(int32_t kind) const {
  bool found = false;
  GB_ForGloveEffects(data, [kind, &found](const GBSKILL& s, int32_t f) {
    found = s.effectKind[f] == kind;
    // Ends the walk at the first match; going on would let the next effect overwrite found.
    return !found;
  });
  return found;
}

// Mode 0 adds points, mode 1 adds a percentage of the limit (30 with a limit of 250 adds 75), and
// mode 100 leaves at least 1. Apart from mode 100 the result is held between 0 and the limit, even
// for an unknown mode, which adds nothing.
void CMiniGameGhostBusters::ChangeHp(int32_t side, int32_t mode, int32_t value) {
  GBCOMBATANT& c = fighters[side == 0 ? 0 : 1];
  const int32_t limit = HpLimit(side);
  int64_t hp = c.hp;
  switch (mode) {
    case 0: hp += value; break;
    case 1: {
      int64_t e = int64_t{value} * limit / 100;
      if (e < 0 || e > 100000) e = 0;
      hp += e;
      break;
    }
    case 100:
      hp += value;
      c.hp = GB_Cut(hp < 1 ? 1 : hp);  // state damage never kills and is not capped
      return;
    default: break;
  }
  if (hp > limit) hp = limit;
  if (hp < 0) hp = 0;
  c.hp = GB_Cut(hp);
}

// A 0 marks a free place. When all places are taken the skill is dropped without notice.
void CMiniGameGhostBusters::QueueBattleSkill(int32_t skill) {
  for (int32_t& place : fighters[1].pendingSkills) {
    if (place == 0) {
      place = skill;
      return;
    }
  }
}

void CMiniGameGhostBusters::PlayHealVoice() { PlayVoice(MgRandom(2) == 0 ? "DUN_S20081" : "DUN_S20082"); }
void CMiniGameGhostBusters::PlayBoostVoice() { PlayVoice(MgRandom(2) == 0 ? "DUN_S20083" : "DUN_S20084"); }

void CMiniGameGhostBusters::SaveTraining() {
  if (MGSCORERECORD* r = MgRecord_Find(static_cast<int32_t>(kGbOwner), 0))
    for (int32_t i = 0; i < 4; ++i) r->best[i] = training[i];
}

// Applies the entries of a carried item one after another, then removes it. The voices are only
// noted in flags on the way, so several healing entries ask for one voice.
void CMiniGameGhostBusters::UseItem(int32_t serial) {
  CMgItem* item = MgItem_Find(MGITEM_CAT2, serial);
  if (!item || !(item->value2 & GBITEM_CARRIED)) return;
  if (item->Word(kRequireA) != 0 && item->Word(kRequireB) != partner) {
    MgItem_Remove(item);  // used up without effect
    return;
  }
  CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  int64_t percent = 100;
  if (glove) {
    const int32_t subtype = item->Word(kSubtype);
    const int32_t n = data.skillCount < kGbSkills ? data.skillCount : kGbSkills;
    // A skill number of 0 ends the loop. Each skill counts once, from its first record that
    // matches the subtype: two skills with 20 and 30 make 150 percent, and a value of 40 then
    // counts as 60.
    for (int32_t e = 0; int32_t skill = glove->GetEquip(e); ++e) {
      for (int32_t k = 0; k < n; ++k) {
        if (data.skills[k].skillno == skill && data.skills[k].itemUp[0] == subtype) {
          percent += data.skills[k].itemUp[1];
          break;
        }
      }
    }
  }
  bool heal = false, boost = false;
  GBCOMBATANT& player = fighters[1];
  const int32_t entries = item->Word(kEntryCount) < 0 ? 0 : item->Word(kEntryCount) > 16 ? 16 : item->Word(kEntryCount);
  for (int32_t i = 0; i < entries; ++i) {
    const int32_t kind = item->Word(At(kKeys, i));
    const int32_t mode = item->Word(At(kModes, i));
    // Only x carries the glove's percentage; kind 8 works from the plain v.
    const int64_t v = int64_t{item->Word(At(kBases, i))} + item->Word(At(kCurrents, i));
    const int32_t x = GB_Cut(percent * v / 100);
    switch (kind) {
      case 1: ChangeHp(1, mode, x); heal = true; break;
      case 2: heal = true; break;
      case 3:
        player.abnormalFlags = 0;
        for (int32_t& d : player.durations) d = 0;
        heal = true;
        break;
      case 4: case 5: case 6: case 7:
        training[kind - 4] = GB_Cut(int64_t{training[kind - 4]} + x);
        boost = true;
        break;
      case 8: {
        // Without a glove this kind changes nothing, though the item is still used up. With v = 10
        // the range is 3, and each training value rises by 8 plus its own draw from MgRandom(3).
        if (!glove) break;
        // A range below 1 draws 0 rather than wrapping.
        const int64_t range = v - 7;
        int64_t sum = 0;
        for (int32_t& t : training) {
          const int32_t rise = 8 + (range >= 1 ? static_cast<int32_t>(MgRandom(static_cast<uint32_t>(range > INT32_MAX ? INT32_MAX : range))) : 0);
          t = GB_Cut(int64_t{t} + rise);
          sum += rise;
        }
        if (sum > 0) boost = true;
        break;
      }
      case 9: for (int32_t& t : training) t = 0; break;
      // Kinds 10 and 11 use mode as data: a skill number here, element bits below.
      case 10: QueueBattleSkill(mode); break;
      case 11: player.pendingElement |= mode; break;
      case 12:
        for (int32_t& g : player.skillGauges) g = GB_Cut(int64_t{g} + x);
        break;
      case 15: player.escape = 1; break;
      case 18:
        if (glove) glove->IncCounter();
        break;
      case 19:
        // The exact comparison spares the equipped glove, whose state holds a further bit. The
        // used item is passed over because it is removed below.
        for (CMgItem* o = MgItem_First(); o; o = MgItem_Next(o))
          if (o != item && (o->categories & MGITEM_CAT2) && o->value2 == GBITEM_CARRIED) o->value2 = GBITEM_STORED;
        break;
      default: break;  // kinds that act while carried
    }
  }
  // Done after the switch, so every item that gets this far ends the satiety state, whatever its
  // kinds.
  player.durations[kSatietyIndex] = 0;
  MgItem_Remove(item);
  SaveTraining();
  if (heal) PlayHealVoice();
  if (boost) PlayBoostVoice();
}

// Item a is improved and b is spent, so the order of the serials matters. Once b has a record it
// is removed even when nothing fits and the result is false. A missing item, the same item twice
// or b without a record changes nothing.
bool CMiniGameGhostBusters::CombineItems(int32_t serialA, int32_t serialB) {
  CMgItem* a = MgItem_Find(MGITEM_CAT2, serialA);
  CMgItem* b = MgItem_Find(MGITEM_CAT2, serialB);
  if (!a || !b || a == b) return false;
  const GBITEM* ra = FindItemRecord(MgItem_Attribute(MGITEM_CAT2, a));
  const int32_t ta = ra ? ra->type : 0;
  const int32_t sa = ta == 2 ? a->Word(kSubtype) : 0;
  const GBITEM* rb = FindItemRecord(MgItem_Attribute(MGITEM_CAT2, b));
  if (!rb) return false;
  if (ta == 0) {
    MgItem_Remove(b);
    return false;
  }
  bool result = false;
  int32_t changes = 0;
  if (ta == 1) {
    // Another glove passes on its own figures plus its record's additions; a material gives the
    // record's additions alone.
    if (rb->type == 1) {
      changes |= a->AddBonus(GB_Cut(int64_t{b->GetHp(2)} + rb->addHp), GB_Cut(int64_t{b->GetAtk(2)} + rb->addAtk),
                             GB_Cut(int64_t{b->GetDef(2)} + rb->addDef), GB_Cut(int64_t{b->GetSpd(2)} + rb->addSpd),
                             b->GetStatus(0) | rb->attribCopy);
      if (rb->skill != 0) changes |= a->AddSkill(rb->skill, 0, rb->attrib, 0);
      result = true;
    } else if (rb->type == 3) {
      changes |= a->AddBonus(rb->addHp, rb->addAtk, rb->addDef, rb->addSpd, rb->attribCopy);
      if (rb->addSlot != 0) changes |= a->IncCounter();
      if (rb->skillCopy != 0) changes |= a->AddSkill(rb->skillCopy, 0, 0, 0);
      if (rb->eraseAttrib != 0) changes |= a->ClearStatus(rb->eraseAttrib);
      result = true;
    }
  } else if (ta == 2) {
    // A consumable is renewed only by a material whose requirement is 3 followed by that
    // consumable's subtype.
    if (rb->type == 3 && rb->workshopRequire[0] == 3 && rb->workshopRequire[1] == sa) {
      changes |= a->Regenerate(rb->addParam);
      result = true;
    }
  }
  bool paid = false;
  // Points and money are paid whatever the two types were, and turn an otherwise failed pairing
  // into a success.
  if (rb->addPoint != 0) {
    PayReward(rb->addPoint);
    paid = result = true;
  }
  if (rb->addMoney != 0) {
    PayMoney(rb->addMoney);
    paid = result = true;
  }
  MgItem_Remove(b);
  // The low five bits take precedence over 0x10000 and a payment; with none of these the
  // combination is silent.
  if (changes & 0x1F) {
    PlayVoice(MgRandom(2) == 0 ? "DUN_S20038" : "DUN_S20039");
  } else if ((changes & 0x10000) || paid) {
    PlayVoice(MgRandom(2) == 0 ? "DUN_S20040" : "DUN_S20041");
  }
  return result;
}

void CMiniGameGhostBusters::ApplyItemCommand(int32_t command, int32_t serial) {
  CMgItem* item = MgItem_Find(MGITEM_CAT2, serial);
  if (!item) return;
  CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
  switch (command) {
    case 1:
      // Clearing first keeps a single glove equipped. It also works when the chosen item is the
      // one already worn, which gets its bit back on the next line.
      if (glove) glove->value2 &= ~GBITEM_EQUIPPED;
      item->value2 |= GBITEM_EQUIPPED;
      break;
    case 2:
      if (glove) glove->value2 &= ~GBITEM_EQUIPPED;
      break;
    case 3: UseItem(serial); break;
    case 4: MgItem_Remove(item); break;
    case 5: Store(item); break;
    // The capacity is not checked here: the pop-up leaves take-out off when the bag is full.
    case 6: item->value2 = (item->value2 & ~GBITEM_STORED) | GBITEM_CARRIED; break;
    default: break;
  }
}

// ---- the items screen ----

void CMiniGameGhostBusters::OpenItems(bool fromWalk) {
  MgBoard_Show(265, !fromWalk);
  if (!fromWalk) ShowMenuBar(true);
  itemList.SetupScrollBar(296, 297, 211.0f, 406.0f);
  itemList.Open(fromWalk ? 2 : 0, 0, CarryCapacity());
  if (!fromWalk) SetBgm(GBBGM_MENU);
  PlayVoice("DUN_S20034");
}

void CMiniGameGhostBusters::CloseItems() {
  for (int32_t s = 266; s <= 270; ++s) MgBoard_Show(s, false);
  itemList.Close();
}

void CMiniGameGhostBusters::ItemListAction(int32_t code) {
  if (code >= GBLIST_EQUIP && code <= GBLIST_TAKEOUT) {
    ApplyItemCommand(code, itemList.selectedSerial);
    itemList.Refresh();
  } else if (code >= GBLIST_MENU_FIRST && code <= GBLIST_MENU_FIRST + 4) {
    CloseItems();
    // Closing the list puts the bar's slots back to their saved visibility, so the bar is hidden
    // after it, not before.
    HideMenuBar();
    // List codes 8-12 less 4 are the menu bar's own codes 4-8.
    state = GB_MenuBarState(code - 4);
  } else if (code == GBLIST_CLOSE) {
    CloseItems();
    state = returnState;
  }
}
