// The mini-games' item inventory (kept in the play data as the "ItemList" block), the item
// catalogue by category, the element affinity of the dungeon battles and their action list.
// Every inventory operation does nothing (0, false, null) while the list does not exist. A
// category index outside its table and an id outside the catalogue give, count and remove
// nothing. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/node_list.h"

inline constexpr int32_t kMgItemIds = 276;           // ids 0 to 275
inline constexpr int32_t kMgItemCapacity = 8192;
inline constexpr uint32_t kMgItemParamBytes = 2100;
inline constexpr uint32_t kMgItemRecordBytes = 2128;  // seven words and the parameter block
inline constexpr uint32_t kMgItemHeaderBytes = 16;
inline constexpr int32_t kMgItemMaxSkills = 127;
inline constexpr int32_t kMgItemEntries = 16;         // entries view

// Category bits.
enum : int32_t { MGITEM_CAT1 = 1, MGITEM_CAT2 = 2, MGITEM_CAT4 = 4, MGITEM_CAT8 = 8 };

struct CMgItem {
  CMgItem* prev = nullptr;
  CMgItem* next = nullptr;
  int32_t categories = 0;
  int32_t serial = 0;
  int32_t id = 0;
  int32_t value1 = 0, value2 = 0, value3 = 0;
  int32_t mark = 0;  // 0 an item, -1 a sentinel
  // Two views over the same little-endian words (offsets in bytes): stats (0 attack, 4 defence,
  // 8 hit points, 12 speed, 16 own status, 20 bonus count, 24-36 the four bonuses, 40 bonus
  // status, 44 skill capacity, 48 skill count, from 52 entries of four words: key, -, status, -)
  // and entries (16 count n, 20 keys, 84 modes, 148 base values, 212 current values).
  uint8_t params[kMgItemParamBytes] = {};

  int32_t Word(uint32_t offset) const;
  void SetWord(uint32_t offset, int32_t value);

  void SetBase(int32_t hp, int32_t atk, int32_t def, int32_t spd, int32_t status);
  void Init(int32_t def, int32_t hp, int32_t spd, int32_t a, int32_t b);
  int32_t AddBonus(int32_t hp, int32_t atk, int32_t def, int32_t spd, int32_t status);
  bool SetExtra(int32_t key, int32_t spare, int32_t value, int32_t spare2);
  int32_t AddSkill(int32_t key, int32_t spare, int32_t value, int32_t spare2);
  int32_t IncCounter();
  int32_t GetHp(int32_t mode) const;
  int32_t GetAtk(int32_t mode) const;
  int32_t GetDef(int32_t mode) const;
  int32_t GetSpd(int32_t mode) const;
  int32_t GetStatus(int32_t mode) const;
  int32_t ClearStatus(int32_t bits);
  int32_t GetEquip(int32_t n) const;
  int32_t SetEntry(int32_t i, int32_t key, int32_t mode, int32_t value);
  int32_t Regenerate(int32_t percent);
  int32_t SumByKey(int32_t key) const;
};

// ---- catalogue ----
// The item id of index within a category: category 0 gives index itself; 1, 2, 4, 8 their
// table entry (0 outside the table); any other category 0.
int32_t MgItem_IdOf(int32_t category, int32_t index);
// The id's index within the category (0 when it is not in it, for a null item or another
// category).
int32_t MgItem_Attribute(int32_t category, const CMgItem* item);

// ---- inventory ----
bool MgItem_ListCreate();
void MgItem_ListDelete();
bool MgItem_ListExists();
bool MgItem_Give(int32_t category, int32_t index, CMgItem** out);
void MgItem_Renumber();
CMgItem* MgItem_Iterate(int32_t categories, int32_t restart);
CMgItem* MgItem_Find(int32_t categories, int32_t serial);
CMgItem* MgItem_FindEx(int32_t categories, int32_t value1, int32_t mask, int32_t key);
void MgItem_Remove(CMgItem* item);
int32_t MgItem_RemoveById(int32_t category, int32_t index, int32_t n);
int32_t MgItem_Count(int32_t category, int32_t index);
bool MgItem_Has(int32_t category, int32_t index);
int32_t MgItem_CountByCategory(int32_t categories, int32_t value1, int32_t mask);
// The items in list order (for tests and the dungeon game's lists).
CMgItem* MgItem_First();
CMgItem* MgItem_Next(const CMgItem* item);

// The "ItemList" block: with a null buffer its size; else it is written (capacity bytes at
// least) and its size returned, 0 when it does not fit.
uint32_t MgItem_ListSave(uint8_t* buffer, uint32_t capacity);
// Replaces the list by the stored block of size bytes: whole records only, within the block and
// up to the capacity. The bytes taken (the block's size as stored, at most size); 0 without a
// list.
uint32_t MgItem_ListLoad(const uint8_t* block, uint32_t size);

// ---- elements ----
int32_t MgItem_PickRandomBit(int32_t bits);
// The percentage of an attack's element against a defence's (fire 1, water 2, thunder 4,
// light 8, dark 16); out receives the attack element used.
int32_t MgItem_ElementAffinity(int32_t attack, int32_t defence, int32_t* out);

// ---- the dungeon battles' action list ----
struct MGACTIONNODE {
  MGACTIONNODE* prev = nullptr;
  MGACTIONNODE* next = nullptr;
  int32_t state = 0;  // 0 free, 1 in use, -1 sentinel
  int32_t a = 0, b = 0, c = 0, d = 0;
};

class CActionList {
 public:
  // mode 1: at the front; 2: after the first node (at the back when empty); other: at the back.
  int32_t Add(int32_t a, int32_t b, int32_t c, int32_t d, int32_t mode);
  MGACTIONNODE* First() const { return list_.First(); }
  MGACTIONNODE* Last() const { return list_.Last(); }
  MGACTIONNODE* Next(const MGACTIONNODE* node) const { return list_.Next(node); }
  int32_t Count() const { return list_.Count(); }
  void Remove(MGACTIONNODE* node) { list_.Remove(node); }
  void PopLast();
  void Clear() { list_.Clear(); }

 private:
  CNodeList<MGACTIONNODE> list_;
};
