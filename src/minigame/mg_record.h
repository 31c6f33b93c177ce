// The mini-games' score and counter records: two fixed tables kept in the play data, found by
// the owner id of the game as key. Records are taken in table order from the first empty one and
// never freed one by one.
#pragma once

#include <cstdint>

inline constexpr int kMgScoreRecords = 100;
inline constexpr int kMgCounterRecords = 100;
inline constexpr int kMgCounters = 768;
inline constexpr int kMgSavedInts = 32;
inline constexpr uint32_t kMgScoreRecordBytes = 196;
inline constexpr uint32_t kMgCounterRecordBytes = 3076;
inline constexpr uint32_t kMgRecordBlockBytes =
    kMgScoreRecords * kMgScoreRecordBytes + kMgCounterRecords * kMgCounterRecordBytes;  // 327,200

struct MGSCORERECORD {
  int32_t key;       // owner id; 0 = empty
  int32_t key2;      // a second key the game chooses
  int32_t best[5];   // best first, compared unsigned
  int32_t scratch;   // the score that just dropped out of (or missed) the five
  int32_t game[9];   // each game's own
  int32_t saved[kMgSavedInts];
};
static_assert(sizeof(MGSCORERECORD) == kMgScoreRecordBytes);

struct MGCOUNTERRECORD {
  int32_t key;  // owner id; 0 = empty
  int32_t counters[kMgCounters];
};
static_assert(sizeof(MGCOUNTERRECORD) == kMgCounterRecordBytes);

void MgRecord_Clear();
// Writes the block (scores, then counters) when buffer is not null; kMgRecordBlockBytes.
int32_t MgRecord_Save(uint8_t* buffer);
// Takes the tables back from a stored block of size bytes: what the block holds is copied and
// the rest zeroed. kMgRecordBlockBytes.
int32_t MgRecord_Load(const uint8_t* buffer, uint32_t size);
// The place 0-4 the score reached, or -1 (also when the table is full).
int32_t MgRecord_AddScore(int32_t key, int32_t key2, int32_t score);
MGSCORERECORD* MgRecord_Find(int32_t key, int32_t key2);
MGSCORERECORD* MgRecord_FindKey(int32_t key);
// n above 32 copies 32; n below 0 copies nothing.
int32_t MgRecord_SaveData(int32_t key, const int32_t* ints, int32_t n);
int32_t MgRecord_LoadData(int32_t key, int32_t* out, int32_t n);
int32_t MgRecord_Write(int32_t key, const MGSCORERECORD& record);
// The new value of counter i of key; -1 when i is outside 0-767 or the table is full.
int32_t MgRecord_AddCounter(int32_t key, int32_t i, int32_t amount);
MGCOUNTERRECORD* MgRecord_FindCounters(int32_t key);
