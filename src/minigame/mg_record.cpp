/*
 * Keeps scores and counters in two fixed tables in static memory, where key 0 marks an empty
 * record. Adding a score, saving a game's data or adding to a counter first looks for the key's
 * record and otherwise takes the first empty one; when none is left the call reports failure. Save
 * and Load turn both tables into one little-endian block and back. The pointers handed out point
 * into the tables, so Clear and Load change what they show.
 */
#include "minigame/mg_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bytes.h"

namespace {

MGSCORERECORD g_scores[kMgScoreRecords];
MGCOUNTERRECORD g_counters[kMgCounterRecords];

// Both records are runs of 32-bit ints.
void PutInts(uint8_t*& p, const int32_t* ints, size_t n) {
  for (size_t i = 0; i < n; ++i, p += 4) Storage_PutLeI32(p, ints[i]);
}
void GetInts(const uint8_t*& p, int32_t* ints, size_t n) {
  for (size_t i = 0; i < n; ++i, p += 4) ints[i] = Storage_GetLeI32(p);
}

// The field order is the stored format and GetScore must mirror it: 1 + 1 + 5 + 1 + 9 + 32 = 49
// ints, 196 bytes.
void PutScore(uint8_t*& p, const MGSCORERECORD& r) {
  PutInts(p, &r.key, 1);
  PutInts(p, &r.key2, 1);
  PutInts(p, r.best, 5);
  PutInts(p, &r.scratch, 1);
  PutInts(p, r.game, 9);
  PutInts(p, r.saved, kMgSavedInts);
}
void GetScore(const uint8_t*& p, MGSCORERECORD& r) {
  GetInts(p, &r.key, 1);
  GetInts(p, &r.key2, 1);
  GetInts(p, r.best, 5);
  GetInts(p, &r.scratch, 1);
  GetInts(p, r.game, 9);
  GetInts(p, r.saved, kMgSavedInts);
}

MGSCORERECORD* FindOrTake(int32_t key, int32_t key2) {
  if (MGSCORERECORD* r = MgRecord_Find(key, key2)) return r;
  for (MGSCORERECORD& r : g_scores) {
    if (r.key != 0) continue;
    r.key = key;
    r.key2 = key2;
    return &r;
  }
  return nullptr;
}

}  // namespace

void MgRecord_Clear() {
  std::memset(g_scores, 0, sizeof g_scores);
  std::memset(g_counters, 0, sizeof g_counters);
}

int32_t MgRecord_Save(uint8_t* buffer) {
  if (buffer) {
    uint8_t* p = buffer;
    for (const MGSCORERECORD& r : g_scores) PutScore(p, r);
    for (const MGCOUNTERRECORD& r : g_counters) {
      PutInts(p, &r.key, 1);
      PutInts(p, r.counters, kMgCounters);
    }
  }
  return static_cast<int32_t>(kMgRecordBlockBytes);
}

int32_t MgRecord_Load(const uint8_t* buffer, uint32_t size) {
  // Without a buffer the tables stay as they are and only the size is reported.
  if (!buffer) return static_cast<int32_t>(kMgRecordBlockBytes);
  // A damaged or older file may hold less than the whole block: what it lacks reads as zero.
  std::vector<uint8_t> block(kMgRecordBlockBytes, 0);
  std::memcpy(block.data(), buffer, std::min(size, kMgRecordBlockBytes));
  const uint8_t* p = block.data();
  for (MGSCORERECORD& r : g_scores) GetScore(p, r);
  for (MGCOUNTERRECORD& r : g_counters) {
    GetInts(p, &r.key, 1);
    GetInts(p, r.counters, kMgCounters);
  }
  return static_cast<int32_t>(kMgRecordBlockBytes);
}

// With best scores 90, 70, 50, 30, 10, a score of 60 swaps past 10, 30 and 50 and stops below 70:
// the five become 90, 70, 60, 50, 30, the scratch slot holds 10 and the place is 2.
int32_t MgRecord_AddScore(int32_t key, int32_t key2, int32_t score) {
  MGSCORERECORD* r = FindOrTake(key, key2);
  if (!r) return -1;
  // The five best and the scratch slot as one column of six, bubbled up from the bottom.
  int32_t* column[6] = {&r->best[0], &r->best[1], &r->best[2], &r->best[3], &r->best[4], &r->scratch};
  *column[5] = score;
  int32_t place = -1;
  for (int pos = 5; pos >= 1; --pos) {
    // An equal score stops the climb, so the older one keeps the higher place, and a 0 on a fresh
    // record gives -1. Compared unsigned, a negative score ranks above every non-negative one.
    if (static_cast<uint32_t>(*column[pos - 1]) >= static_cast<uint32_t>(*column[pos])) break;
    std::swap(*column[pos - 1], *column[pos]);
    place = pos - 1;
  }
  return place;
}

MGSCORERECORD* MgRecord_Find(int32_t key, int32_t key2) {
  for (MGSCORERECORD& r : g_scores)
    if (r.key == key && r.key2 == key2 && r.key != 0) return &r;
  return nullptr;
}

MGSCORERECORD* MgRecord_FindKey(int32_t key) {
  for (MGSCORERECORD& r : g_scores)
    if (r.key == key && r.key != 0) return &r;
  return nullptr;
}

// Uses the record whose second key is 0. With fewer than 32 ints, the rest of the saved area keeps
// its earlier content.
int32_t MgRecord_SaveData(int32_t key, const int32_t* ints, int32_t n) {
  MGSCORERECORD* r = FindOrTake(key, 0);
  if (!r) return 0;
  if (ints && n > 0) std::memcpy(r->saved, ints, sizeof(int32_t) * static_cast<size_t>(std::min(n, kMgSavedInts)));
  return 1;
}

int32_t MgRecord_LoadData(int32_t key, int32_t* out, int32_t n) {
  const MGSCORERECORD* r = MgRecord_Find(key, 0);
  if (!r) return 0;
  if (out && n > 0) std::memcpy(out, r->saved, sizeof(int32_t) * static_cast<size_t>(std::min(n, kMgSavedInts)));
  return 1;
}

int32_t MgRecord_Write(int32_t key, const MGSCORERECORD& record) {
  for (MGSCORERECORD& r : g_scores) {
    // One pass both finds and takes: it stops at the first record that is empty or has the same
    // pair of keys. This relies on records being taken from the front, so that a match comes
    // before the first empty one.
    if (r.key != 0 && !(r.key == key && r.key2 == record.key2)) continue;
    r = record;
    r.key = key;
    return 1;
  }
  return 0;
}

int32_t MgRecord_AddCounter(int32_t key, int32_t i, int32_t amount) {
  if (i < 0 || i >= kMgCounters) return -1;
  MGCOUNTERRECORD* r = MgRecord_FindCounters(key);
  if (!r) {
    for (MGCOUNTERRECORD& c : g_counters) {
      if (c.key != 0) continue;
      c.key = key;
      r = &c;
      break;
    }
  }
  if (!r) return -1;
  // Adding as unsigned makes an overflow wrap. A counter may itself reach -1, which then looks
  // like the failure result.
  r->counters[i] = static_cast<int32_t>(static_cast<uint32_t>(r->counters[i]) + static_cast<uint32_t>(amount));
  return r->counters[i];
}

MGCOUNTERRECORD* MgRecord_FindCounters(int32_t key) {
  for (MGCOUNTERRECORD& r : g_counters)
    if (r.key == key && r.key != 0) return &r;
  return nullptr;
}
