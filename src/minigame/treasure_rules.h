// The treasure-hunt game's rules: its data text (places, partners, operations, weathers and
// treasures), the drop table of a place, the chance of a find, the length of an expedition and
// the expedition's progress on the game clock. Pure functions over the caller's records; the
// random draws go through MgRandom.
#pragma once

#include <cstdint>

inline constexpr int kTreasurePlaces = 8;
inline constexpr int kTreasureCharas = 4;
inline constexpr int kTreasureOperations = 4;
inline constexpr int kTreasureWeathers = 5;
inline constexpr int kTreasureDefs = 32;
inline constexpr int kTreasureListEntries = 32;  // entries of one list of a record
inline constexpr int kTreasureDrops = 30;        // entries of the drop table
inline constexpr int kTreasureBookEntries = 30;  // treasures 1 to 30 appear in the book
inline constexpr int32_t kTreasureUpdatesPerMinute = 3600;
inline constexpr int32_t kTreasureUpdatesPerSecond = 60;

struct TREASUREMATCH {
  int32_t key;      // item or place
  int32_t chance;   // chance bonus in per cent
  int32_t minutes;  // minutes bonus
};

// A treasure's extra chance when a partner takes an item along.
struct TREASUREPICK {
  int32_t partner;
  int32_t item;
  int32_t chance;
};

struct TREASUREPLACE {
  int32_t number;
  int32_t minutes;
  int32_t dropCount;
  int32_t drops[kTreasureListEntries][2];  // treasure number, base chance
};

struct TREASURECHARA {
  int32_t number;
  int32_t itemCount;
  int32_t placeCount;
  TREASUREMATCH items[kTreasureListEntries];   // item, chance bonus, minutes bonus
  TREASUREMATCH places[kTreasureListEntries];  // place, chance bonus, minutes bonus
};

struct TREASUREOPERATION {
  int32_t number;
  int32_t addTimeCount;
  int32_t addTime[kTreasureListEntries];
  int32_t addDropCount;
  int32_t addDrop[kTreasureListEntries];
};

struct TREASUREWEATHER {
  int32_t number;
  int32_t placeCount;
  TREASUREMATCH places[kTreasureListEntries];
};

struct TREASUREDEF {
  int32_t number;
  int32_t score;
  int32_t matchCount;
  TREASUREPICK matches[kTreasureListEntries];
};

struct TREASUREDATA {
  int32_t placeCount;
  TREASUREPLACE places[kTreasurePlaces];
  int32_t charaCount;
  TREASURECHARA charas[kTreasureCharas];
  int32_t operationCount;
  TREASUREOPERATION operations[kTreasureOperations];
  int32_t weatherCount;
  TREASUREWEATHER weathers[kTreasureWeathers];
  int32_t treasureCount;
  TREASUREDEF treasures[kTreasureDefs];
};

struct TREASUREDROP {
  int32_t treasure;
  int32_t chance;  // base chance
  int32_t bonus;
  int32_t found;
};

struct TREASUREDROPTABLE {
  int32_t count;
  TREASUREDROP entries[kTreasureDrops];
};

// What the player chose for an expedition.
struct TREASURECHOICE {
  int32_t param;      // partner 1-4
  int32_t weather;    // 1-5
  int32_t operation;  // 1-4
  int32_t item;       // 1-8
  int32_t place;      // 1-6
  int32_t dropIndex;  // which add-drop value of an operation with several counts
};

// Reads the whole data text (NUL-terminated) into data. Sections are told apart by their first
// keyword; others are passed over. False when a section of the five kinds fails to parse (data
// then holds what was read before). Records and list entries past the tables are ignored.
bool Treasure_ParseData(const char* text, TREASUREDATA* data);
// "mg04_ini.txt" from the game's data: false when it cannot be loaded or fails to parse.
bool Treasure_ReadData(TREASUREDATA* data);

// The treasure record of number, or null.
const TREASUREDEF* Treasure_FindDef(const TREASUREDATA& data, int32_t number);

// A new weather (1-5) and drop index for the selection screen.
void Treasure_PrepareSelection(const TREASUREDATA& data, TREASURECHOICE* choice);
// The drops of the first place record of choice.place (at most 30), bonus 0, not found.
void Treasure_BuildDropTable(const TREASUREDATA& data, int32_t place, TREASUREDROPTABLE* table);
// Fills the bonuses of the table's entries and returns the chance of any find in per cent.
int32_t Treasure_ComputeChance(const TREASUREDATA& data, const TREASURECHOICE& choice, TREASUREDROPTABLE* table);
// The length of an expedition in minutes, at least 1 (an operation's add-time drawn anew).
int32_t Treasure_ComputeMinutes(const TREASUREDATA& data, const TREASURECHOICE& choice);
// Marks each entry found or not by its own chance (base + bonus); the number found.
int32_t Treasure_DrawFinds(TREASUREDROPTABLE* table);

// The progress updates credited to a resumed expedition started at startSeconds (the game
// clock, unsigned) when the clock reads nowSeconds: the elapsed time at 60 updates a second,
// in 64 bits, capped at the whole expedition; a clock behind the start counts as complete.
int64_t Treasure_ElapsedUpdates(uint32_t startSeconds, uint32_t nowSeconds, int32_t minutes);
// The per cent done after counter updates of an expedition of minutes (rounded), at most 100.
int32_t Treasure_Percent(int64_t counter, int32_t minutes);
// The share of the book's 30 treasures found at least once (counters 1-30 of the treasure
// game's counter record), in whole per cent.
int32_t Treasure_BookShare(const int32_t* counters);
