// The inventory list, the catalogue, the "ItemList" block and the element affinity.
#include "minigame/mg_item.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/seam_trace.h"
#include "minigame/mg_random.h"
#include "core/bytes.h"

namespace {

// Eight characters without a NUL, so sizeof gives exactly the bytes to write.
constexpr char kMagic[8] = {'I', 't', 'e', 'm', 'L', 'i', 's', 't'};

// One category's id table (index 0 gives 0) and its inverse over the ids.
struct CATEGORY {
  // A single bit, so that an item can carry several categories in one mask.
  int32_t bit;
  // Slot 0 stays 0, so index 0 yields the id that means no item.
  std::array<int32_t, 101> ids;  // up to 100 indices
  int32_t count;
  // Holds 0 for an id outside the category, which doubles as the membership test in MgItem_Give.
  std::array<int32_t, kMgItemIds> index;
};

// Numbers the ids from 1 in the order of the ranges. For category 1 the range 1 to 20 takes
// indices 1 to 20, so id 39 becomes index 21. As it runs at compile time, an id or count too large
// for the arrays fails the build.
constexpr CATEGORY MakeCategory(int32_t bit, std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  CATEGORY c{bit, {}, 0, {}};
  for (const auto& [first, last] : ranges)
    for (int32_t id = first; id <= last; ++id) {
      c.ids[static_cast<size_t>(++c.count)] = id;
      c.index[static_cast<size_t>(id)] = c.count;
    }
  return c;
}

// Ranges may overlap: ids 39 to 46 and 48 to 72 belong to both 1 and 2. Reordering or inserting
// ranges shifts the indices that callers pass in.
constexpr std::array<CATEGORY, 4> kCategories = {
    MakeCategory(1, {{1, 20}, {39, 46}, {48, 96}}),
    MakeCategory(2, {{21, 72}, {97, 144}}),
    MakeCategory(4, {{145, 244}}),
    MakeCategory(8, {{245, 274}}),
};
static_assert(kCategories[0].count == 77 && kCategories[1].count == 100 && kCategories[2].count == 100 &&
              kCategories[3].count == 30);
static_assert(kCategories[0].ids[21] == 39 && kCategories[1].index[39] == 19);

// Matches one exact bit. A combined mask such as 3 finds nothing.
const CATEGORY* CategoryOf(int32_t category) {
  for (const CATEGORY& c : kCategories)
    if (c.bit == category) return &c;
  return nullptr;
}

CNodeList<CMgItem>* g_list = nullptr;
// The item MgItem_Iterate looks at next. It must not outlive its item, so FreeList clears it and
// MgItem_Remove moves it on.
CMgItem* g_cursor = nullptr;

void FreeList() {
  delete g_list;
  g_list = nullptr;
  g_cursor = nullptr;
}

// A mask of 0 matches no item; it does not mean any category.
bool Shares(const CMgItem* item, int32_t categories) { return (item->categories & categories) != 0; }

bool InCatalogue(int32_t id) { return id > 0 && id < kMgItemIds; }

}  // namespace

// ---- catalogue -------------------------------------------------------------------------------

int32_t MgItem_IdOf(int32_t category, int32_t index) {
  // Category 0 means the index is already an id. It is passed on without a range check, so callers
  // that need a real item test it with InCatalogue.
  if (category == 0) return index;
  const CATEGORY* c = CategoryOf(category);
  if (!c || index < 0 || index > c->count) return 0;
  return c->ids[static_cast<size_t>(index)];
}

int32_t MgItem_Attribute(int32_t category, const CMgItem* item) {
  const CATEGORY* c = CategoryOf(category);
  if (!c || !item || item->id < 0 || item->id >= kMgItemIds) return 0;
  return c->index[static_cast<size_t>(item->id)];
}

// ---- inventory -------------------------------------------------------------------------------

bool MgItem_ListCreate() {
  // Drops an existing list first, so a successful call leaves an empty one.
  FreeList();
  g_list = new (std::nothrow) CNodeList<CMgItem>();
  if (!g_list) return false;
  g_list->SetCapacity(kMgItemCapacity);
  return true;
}

// Reported to the shutdown trace like every subsystem's teardown.
void MgItem_ListDelete() {
  Seam_Call("MgItem_ListDelete");
  FreeList();
}

bool MgItem_ListExists() { return g_list != nullptr; }

CMgItem* MgItem_First() { return g_list ? g_list->First() : nullptr; }
CMgItem* MgItem_Next(const CMgItem* item) { return g_list ? g_list->Next(item) : nullptr; }

bool MgItem_Give(int32_t category, int32_t index, CMgItem** out) {
  // An unknown category is treated like 0 here, with the index taken as an id, where MgItem_IdOf
  // would return 0.
  const int32_t id = CategoryOf(category) ? MgItem_IdOf(category, index) : index;
  if (!g_list || !InCatalogue(id) || g_list->Count() >= g_list->Capacity()) return false;
  auto* item = new (std::nothrow) CMgItem();
  if (!item) return false;
  // The item gets the bits of each category its id lies in, not just the one asked for. Category
  // 1, index 21 is id 39 and gets 1 | 2 = 3.
  for (const CATEGORY& c : kCategories)
    if (c.index[static_cast<size_t>(id)] != 0) item->categories |= c.bit;
  item->id = id;
  // Finds the first item with a greater id, which keeps the list ascending and puts a new item
  // behind its equals: with ids 5, 39, 97 a second 39 goes before 97.
  CMgItem* before = g_list->First();
  while (before && before->id <= id) before = g_list->Next(before);
  g_list->InsertBefore(before, item);
  if (out) *out = item;
  return true;
}

// Serials follow list order from 1. Giving and removing items do not call this, so the caller must
// renumber before relying on serials in MgItem_Find.
void MgItem_Renumber() {
  int32_t serial = 0;
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) i->serial = ++serial;
}

CMgItem* MgItem_Iterate(int32_t categories, int32_t restart) {
  if (!g_list) return nullptr;
  // A restart just sets the cursor and returns null; the first item comes with the next call.
  // There is one cursor for the whole list, so two walks cannot be nested.
  if (restart != 0) {
    g_cursor = g_list->First();
    return nullptr;
  }
  for (CMgItem* i = g_cursor; i; i = g_list->Next(i)) {
    if (!Shares(i, categories)) continue;
    // The cursor moves on before the item is handed out, so the caller may remove that item and
    // continue.
    g_cursor = g_list->Next(i);
    return i;
  }
  g_cursor = nullptr;
  return nullptr;
}

CMgItem* MgItem_Find(int32_t categories, int32_t serial) {
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i))
    if (Shares(i, categories) && i->serial == serial) return i;
  return nullptr;
}

CMgItem* MgItem_FindEx(int32_t categories, int32_t value1, int32_t mask, int32_t key) {
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) {
    // value1 is compared even when it is 0, unlike in MgItem_CountByCategory, where 0 switches
    // that test off.
    if (!Shares(i, categories) || i->value1 != value1) continue;
    if (mask != 0 && (i->value2 & mask) == 0) continue;
    if (key != 0) {
      // The params hold an entry count at byte 16 and the 4-byte entries from byte 20. The clamp
      // keeps a bad count from reading past the last entry.
      const int32_t n = std::clamp(i->Word(16), 0, kMgItemEntries);
      bool found = false;
      for (int32_t e = 0; e < n && !found; ++e) found = i->Word(20 + 4 * static_cast<uint32_t>(e)) == key;
      if (!found) continue;
    }
    return i;
  }
  return nullptr;
}

void MgItem_Remove(CMgItem* item) {
  if (!g_list || !item) return;
  // Must run before the removal, as the next item can no longer be asked for afterwards.
  if (g_cursor == item) g_cursor = g_list->Next(item);
  g_list->Remove(item);
}

int32_t MgItem_RemoveById(int32_t category, int32_t index, int32_t n) {
  const int32_t id = MgItem_IdOf(category, index);
  if (!g_list || !InCatalogue(id)) return 0;
  // A count of 0 or less sets the limit to 9999 instead of removing nothing.
  const int32_t limit = n <= 0 ? 9999 : n;
  int32_t removed = 0;
  // Walks from the end, so of several items with the same id the last one goes first. The previous
  // item is fetched before the current one may be removed.
  for (CMgItem* i = g_list->Last(); i && removed < limit;) {
    CMgItem* prev = g_list->Prev(i);
    if (i->id == id) {
      MgItem_Remove(i);
      ++removed;
    }
    i = prev;
  }
  return removed;
}

int32_t MgItem_Count(int32_t category, int32_t index) {
  if (!g_list) return 0;
  // Index 0 counts the whole list whatever the category, whereas MgItem_Has returns false for it.
  if (index == 0) return g_list->Count();
  const int32_t id = MgItem_IdOf(category, index);
  if (!InCatalogue(id)) return 0;
  int32_t n = 0;
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) n += i->id == id;
  return n;
}

bool MgItem_Has(int32_t category, int32_t index) {
  const int32_t id = MgItem_IdOf(category, index);
  if (!InCatalogue(id)) return false;
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i))
    if (i->id == id) return true;
  return false;
}

int32_t MgItem_CountByCategory(int32_t categories, int32_t value1, int32_t mask) {
  int32_t n = 0;
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) {
    if (!Shares(i, categories)) continue;
    if (mask != 0 && (i->value2 & mask) == 0) continue;
    if (value1 != 0 && i->value1 != value1) continue;
    ++n;
  }
  return n;
}

// ---- the "ItemList" block --------------------------------------------------------------------

uint32_t MgItem_ListSave(uint8_t* buffer, uint32_t capacity) {
  const uint32_t count = g_list ? static_cast<uint32_t>(g_list->Count()) : 0u;
  const uint32_t size = count * kMgItemRecordBytes + kMgItemHeaderBytes;
  // With a null buffer the call just reports the size needed, so callers can ask first and
  // allocate.
  if (!buffer) return size;
  if (capacity < size) return 0;
  std::memcpy(buffer, kMagic, sizeof kMagic);
  Storage_PutLe32(buffer + 8, count);
  Storage_PutLe32(buffer + 12, size);
  uint8_t* p = buffer + kMgItemHeaderBytes;
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i), p += kMgItemRecordBytes) {
    // Seven 32-bit words at bytes 0 to 24, then the params from byte 28. MgItem_ListLoad reads the
    // same order, so both must change together.
    const int32_t words[7] = {i->categories, i->serial, i->id, i->value1, i->value2, i->value3, i->mark};
    for (int k = 0; k < 7; ++k) Storage_PutLeI32(p + 4 * k, words[k]);
    std::memcpy(p + 28, i->params, kMgItemParamBytes);
  }
  return size;
}

uint32_t MgItem_ListLoad(const uint8_t* block, uint32_t size) {
  // The old list is replaced before the block is checked, so a refused block leaves an empty list.
  if (!MgItem_ListCreate()) return 0;
  if (!block || size < kMgItemHeaderBytes) return 0;
  const uint32_t count = Storage_GetLe32(block + 8);
  // The smaller of the stated and the real size bounds the records. Subtracting at most that value
  // keeps the unsigned result from wrapping when it is below the header size.
  const uint32_t stated = Storage_GetLe32(block + 12);
  // Only whole records inside the block as stored: a count that claims more is cut.
  const uint32_t room = (std::min(stated, size) - std::min(std::min(stated, size), kMgItemHeaderBytes)) /
                        kMgItemRecordBytes;
  const uint32_t records = std::min(count, room);
  const uint8_t* p = block + kMgItemHeaderBytes;
  for (uint32_t r = 0; r < records && g_list->Count() < g_list->Capacity(); ++r, p += kMgItemRecordBytes) {
    auto* item = new (std::nothrow) CMgItem();
    if (!item) break;
    int32_t* words[7] = {&item->categories, &item->serial, &item->id,  &item->value1,
                         &item->value2,     &item->value3, &item->mark};
    for (int k = 0; k < 7; ++k) *words[k] = Storage_GetLeI32(p + 4 * k);
    std::memcpy(item->params, p + 28, kMgItemParamBytes);
    g_list->Append(item);
  }
  // The stored serials are overwritten with 1, 2, 3 and so on in stored order.
  MgItem_Renumber();
  return std::min(stated, size);
}

// ---- elements --------------------------------------------------------------------------------

int32_t MgItem_PickRandomBit(int32_t bits) {
  // Without one of the five element bits the loop below would not end.
  if ((bits & 31) == 0) return 0;
  for (;;) {
    // Draws until a bit of the mask comes up: for 5 it repeats until it gets 1 or 4.
    const int32_t bit = 1 << MgRandom(5);
    if (bits & bit) return bit;
  }
}

namespace {

constexpr int32_t kFire = 1, kWater = 2, kThunder = 4, kLight = 8, kDark = 16;

bool Single(int32_t e) { return e == 0 || e == kFire || e == kWater || e == kThunder || e == kLight || e == kDark; }

// Cuts a mixed attack down to one element. Light goes before dark, and either before the basic
// three.
int32_t ReduceAttack(int32_t attack, int32_t defence) {
  if (Single(attack)) return attack;
  if (attack & (kLight | kDark)) return (attack & kLight) ? kLight : kDark;
  // Against a purely basic defence the attack takes an element that gives 150 percent, tested in
  // this fixed order. Otherwise one of its elements is drawn at random.
  if (!(defence & (kLight | kDark))) {
    if ((defence & kFire) && (attack & kWater)) return kWater;
    if ((defence & kWater) && (attack & kThunder)) return kThunder;
    if ((defence & kThunder) && (attack & kFire)) return kFire;
  }
  return MgItem_PickRandomBit(attack);
}

int32_t ReduceDefence(int32_t defence, int32_t attack) {
  if (Single(defence)) return defence;
  const int32_t basic = defence & (kFire | kWater | kThunder);
  // Against light or dark a basic element of the defence comes first: fire with dark under a light
  // attack becomes fire and gives 110, not 130.
  if ((attack == kLight || attack == kDark) && basic) return MgItem_PickRandomBit(basic);
  if (defence & kLight) return kLight;
  if (defence & kDark) return kDark;
  auto first = [defence](std::initializer_list<int32_t> order) {
    for (int32_t e : order)
      if (defence & e) return e;
    return 0;
  };
  // The orders run from the defender's best element to its worst. Under a fire attack water gives
  // 50 percent, fire 100 and thunder 150.
  switch (attack) {
    case kFire: return first({kWater, kFire, kThunder});
    case kWater: return first({kThunder, kWater, kFire});
    case kThunder: return first({kFire, kThunder, kWater});
    default: return defence;
  }
}

}  // namespace

int32_t MgItem_ElementAffinity(int32_t attack, int32_t defence, int32_t* out) {
  // The attack is reduced first, against the whole defence, because ReduceDefence needs the one
  // element chosen. Attack 3 (fire and water) against fire becomes water, so the result is 150 and
  // out receives 2.
  const int32_t a = ReduceAttack(attack, defence);
  const int32_t d = ReduceDefence(defence, a);
  int32_t percent = 100;
  const bool basic = d == kFire || d == kWater || d == kThunder;
  if (a == kFire) percent = d == kWater ? 50 : d == kThunder ? 150 : 100;
  if (a == kWater) percent = d == kFire ? 150 : d == kThunder ? 50 : 100;
  if (a == kThunder) percent = d == kFire ? 50 : d == kWater ? 150 : 100;
  if (a == kLight) percent = basic ? 110 : d == kDark ? 130 : 100;
  if (a == kDark) percent = basic ? 110 : d == kLight ? 130 : 100;
  if (out) *out = a;
  return percent;
}

// ---- action list -----------------------------------------------------------------------------

int32_t CActionList::Add(int32_t a, int32_t b, int32_t c, int32_t d, int32_t mode) {
  auto* node = new (std::nothrow) MGACTIONNODE();
  if (!node) return 0;
  node->state = 1;
  node->a = a;
  node->b = b;
  node->c = c;
  node->d = d;
  // Mode 1 puts the node in front, mode 2 right behind the first, other modes at the end. With A,
  // B in the list, mode 2 gives A, X, B; in an empty list it appends.
  if (mode == 1)
    list_.InsertBefore(list_.First(), node);
  else if (mode == 2 && list_.First())
    list_.InsertBefore(list_.Next(list_.First()), node);
  else
    list_.Append(node);
  return 1;
}

void CActionList::PopLast() {
  // An empty list is left as it is.
  if (MGACTIONNODE* last = list_.Last()) list_.Remove(last);
}
