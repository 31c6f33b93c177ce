// The parameter block of an item: the stats view and the entries view.
#include <algorithm>

#include "minigame/mg_item.h"
#include "core/bytes.h"

namespace {

// Stats view.
constexpr uint32_t kAtk = 0, kDef = 4, kHp = 8, kSpd = 12, kOwnStatus = 16, kBonusCount = 20;
constexpr uint32_t kAtkBonus = 24, kDefBonus = 28, kHpBonus = 32, kSpdBonus = 36, kBonusStatus = 40;
constexpr uint32_t kSkillCapacity = 44, kSkillCount = 48, kEntries = 52, kEntryBytes = 16;
// In the entries view these are the first two words past the current values: 212 + 16 * 4 = 276.
constexpr uint32_t kInitA = 276, kInitB = 280;
// Entries view.
constexpr uint32_t kCount = 16, kKeys = 20, kModes = 84, kBases = 148, kCurrents = 212;

// Entry 0 belongs to SetExtra and the skills start at entry 1. The last one, entry 127, has its
// status word at 52 + 127 * 16 + 8 = 2092, still inside the block.
uint32_t EntryKey(int32_t e) { return kEntries + static_cast<uint32_t>(e) * kEntryBytes; }
uint32_t EntryStatus(int32_t e) { return EntryKey(e) + 8; }

// Mode 0 adds base and bonus, 1 gives the base, 2 the bonus. The sum goes through unsigned so that
// an overflow wraps instead of being undefined.
int32_t Pick(int32_t base, int32_t bonus, int32_t mode) {
  switch (mode) {
    case 0: return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(bonus));
    case 1: return base;
    case 2: return bonus;
    default: return 0;
  }
}

uint32_t Slot(uint32_t array, int32_t i) { return array + 4 * static_cast<uint32_t>(i); }

}  // namespace

int32_t CMgItem::Word(uint32_t offset) const {
  // 2096 is the last offset that passes. A word reaching past the block reads as 0, and SetWord
  // drops such a write.
  return offset + 4 <= kMgItemParamBytes ? Storage_GetLeI32(params + offset) : 0;
}

void CMgItem::SetWord(uint32_t offset, int32_t value) {
  if (offset + 4 <= kMgItemParamBytes) Storage_PutLeI32(params + offset, value);
}

namespace {

// The skill count as stored, kept within the block (a loaded block may hold anything).
int32_t Skills(const CMgItem& item) { return std::clamp(item.Word(kSkillCount), 0, kMgItemMaxSkills); }
// This count shares its word with the stats view's own status, so SetEntry and SetBase on one item
// overwrite each other. A stored 40 counts as 16.
int32_t EntryCount(const CMgItem& item) { return std::clamp(item.Word(kCount), 0, kMgItemEntries); }

void Add(CMgItem& item, uint32_t offset, int32_t delta) {
  item.SetWord(offset, static_cast<int32_t>(static_cast<uint32_t>(item.Word(offset)) + static_cast<uint32_t>(delta)));
}

}  // namespace

void CMgItem::SetBase(int32_t hp, int32_t atk, int32_t def, int32_t spd, int32_t status) {
  SetWord(kHp, hp);
  SetWord(kAtk, atk);
  SetWord(kDef, def);
  SetWord(kSpd, spd);
  SetWord(kOwnStatus, status);
}

void CMgItem::Init(int32_t def, int32_t hp, int32_t spd, int32_t a, int32_t b) {
  SetWord(kAtk, 2);
  SetWord(kDef, def);
  SetWord(kHp, hp);
  SetWord(kSpd, spd);
  SetWord(kInitA, a);
  SetWord(kInitB, b);
}

// Bonuses pile up over calls. The result is 1 for a non-zero stat argument plus 2 for a status bit
// not yet held: hp 5 and status 3 on a bonus status of 1 give 3. AddSkill's 4, IncCounter's 8 and
// Regenerate's 16 use other bits, so the results can be combined.
int32_t CMgItem::AddBonus(int32_t hp, int32_t atk, int32_t def, int32_t spd, int32_t status) {
  Add(*this, kHpBonus, hp);
  Add(*this, kAtkBonus, atk);
  Add(*this, kDefBonus, def);
  Add(*this, kSpdBonus, spd);
  const int32_t before = Word(kBonusStatus);
  SetWord(kBonusStatus, before | status);
  Add(*this, kBonusCount, 1);
  return ((hp | atk | def | spd) != 0 ? 1 : 0) + ((status & ~before) != 0 ? 2 : 0);
}

bool CMgItem::SetExtra(int32_t key, int32_t, int32_t value, int32_t) {
  SetWord(EntryKey(0), key);
  SetWord(EntryStatus(0), value);
  return true;
}

int32_t CMgItem::AddSkill(int32_t key, int32_t, int32_t value, int32_t) {
  const int32_t count = Skills(*this);
  if (count >= Word(kSkillCapacity) || count >= kMgItemMaxSkills) return 0;
  // Starting at entry 0 also refuses a key that SetExtra has placed there.
  for (int32_t e = 0; e <= count; ++e)
    if (Word(EntryKey(e)) == key) return 0;
  SetWord(EntryKey(count + 1), key);
  SetWord(EntryStatus(count + 1), value);
  SetWord(kSkillCount, count + 1);
  return 4;
}

// Raises the limit that AddSkill checks, by one up to 127; a new skill needs this room first.
int32_t CMgItem::IncCounter() {
  if (Word(kSkillCapacity) >= kMgItemMaxSkills) return 0;
  Add(*this, kSkillCapacity, 1);
  return 8;
}

int32_t CMgItem::GetHp(int32_t mode) const { return Pick(Word(kHp), Word(kHpBonus), mode); }
int32_t CMgItem::GetAtk(int32_t mode) const { return Pick(Word(kAtk), Word(kAtkBonus), mode); }
int32_t CMgItem::GetDef(int32_t mode) const { return Pick(Word(kDef), Word(kDefBonus), mode); }
int32_t CMgItem::GetSpd(int32_t mode) const { return Pick(Word(kSpd), Word(kSpdBonus), mode); }

// Mode 0 joins everything but skips entries with key 0; mode 1 is the item's own status with entry
// 0, mode 2 the bonus status with the skill entries.
int32_t CMgItem::GetStatus(int32_t mode) const {
  const int32_t count = Skills(*this);
  int32_t bits = 0;
  switch (mode) {
    case 0:
      bits = Word(kOwnStatus) | Word(kBonusStatus);
      for (int32_t e = 0; e <= count; ++e)
        if (Word(EntryKey(e)) != 0) bits |= Word(EntryStatus(e));
      return bits;
    case 1: return Word(kOwnStatus) | Word(EntryStatus(0));
    case 2:
      bits = Word(kBonusStatus);
      for (int32_t e = 1; e <= count; ++e) bits |= Word(EntryStatus(e));
      return bits;
    default: return 0;
  }
}

int32_t CMgItem::ClearStatus(int32_t bits) {
  if (value1 != 1) return 0;
  bool hit = false;
  SetWord(kOwnStatus, Word(kOwnStatus) & ~bits);
  const int32_t count = Skills(*this);
  for (int32_t e = 0; e <= count; ++e) {
    const int32_t word = Word(EntryStatus(e));
    // Must test the word before the bits are cleared below. Bits found in the own status are
    // cleared too but do not count as a hit.
    hit = hit || (word & bits) != 0;
    SetWord(EntryStatus(e), word & ~bits);
  }
  hit = hit || (Word(kBonusStatus) & bits) != 0;
  SetWord(kBonusStatus, Word(kBonusStatus) & ~bits);
  return hit ? 0x10000 : 0;
}

// Counts only entries with a key, from entry 0 on: with keys 0, 7, 9 and two skills, n = 1 gives 9
// and n = 2 gives 0.
int32_t CMgItem::GetEquip(int32_t n) const {
  const int32_t count = Skills(*this);
  if (n < 0 || n > count) return 0;
  int32_t seen = 0;
  for (int32_t e = 0; e <= count; ++e) {
    const int32_t key = Word(EntryKey(e));
    if (key == 0) continue;
    if (seen++ == n) return key;
  }
  return 0;
}

// The count grows by one per call whatever i is, and Regenerate and SumByKey visit only the first
// count slots, so slots must be filled from 0 up, once each. The current value is left as it was.
int32_t CMgItem::SetEntry(int32_t i, int32_t key, int32_t mode, int32_t value) {
  if (i < 0 || i >= kMgItemEntries) return EntryCount(*this);
  SetWord(Slot(kKeys, i), key);
  SetWord(Slot(kModes, i), mode);
  SetWord(Slot(kBases, i), value);
  const int32_t n = std::min(EntryCount(*this) + 1, kMgItemEntries);
  SetWord(kCount, n);
  return n;
}

int32_t CMgItem::Regenerate(int32_t percent) {
  const int32_t n = EntryCount(*this);
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    if (Word(Slot(kKeys, i)) == 0) continue;
    any = true;
    const int32_t mode = Word(Slot(kModes, i));
    if (mode != 0 && mode != 1) continue;
    // 64 bits keep the product from overflowing, and the division cuts toward zero: base 50 at 15
    // percent gains 7.
    const int64_t gain = static_cast<int64_t>(Word(Slot(kBases, i))) * percent / 100;
    Add(*this, Slot(kCurrents, i), static_cast<int32_t>(gain));
  }
  return any ? 0x10 : 0;
}

int32_t CMgItem::SumByKey(int32_t key) const {
  const int32_t n = EntryCount(*this);
  int64_t sum = 0;
  for (int32_t i = 0; i < n; ++i)
    if (Word(Slot(kKeys, i)) == key) sum += static_cast<int64_t>(Word(Slot(kBases, i))) + Word(Slot(kCurrents, i));
  return static_cast<int32_t>(sum);
}
