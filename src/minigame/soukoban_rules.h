// The box-pushing game's stage data: cell kinds, the stage record, the stage reader of
// "mg01_map.txt" and the generator of random stages. Pure rules: no board, no sound.
#pragma once

#include <cstdint>

inline constexpr int32_t kSoukobanMapSize = 128;
inline constexpr int32_t kSoukobanCargos = 128;
inline constexpr const char* kSoukobanDataFile = "mg01_map.txt";

enum : int32_t {
  kSoukobanNothing = 0,  // ends a row of a drawn map
  kSoukobanOutside = 1,
  kSoukobanFloor = 2,
  kSoukobanWall = 3,
  kSoukobanBlock = 4,
  kSoukobanInvisible = 5,  // looks like floor, stops like a block
  kSoukobanExit = 6,
};

struct SOUKOBANCARGO {
  int32_t state;  // 0 free entry, 1 on the board, 2 delivered and waiting for removal
  int32_t slot;   // the board slot that shows it
  int32_t x;
  int32_t y;
};

struct SOUKOBANSTAGE {
  int32_t width;  // 0: a drawn map
  int32_t height;
  int32_t cargoCount;      // generated stages
  int32_t invisibleCount;  // generated stages
  int32_t startX;          // drawn maps
  int32_t startY;
  int32_t smashAllowance[8];  // entry 0 is never read from the text
  int32_t timeLimit;          // seconds
  int32_t cargoPoint;
  int32_t timePoint;
  int32_t clearPoint;
  int32_t cargoScore;  // run time
  int32_t clearScore;  // run time
  int32_t map[kSoukobanMapSize * kSoukobanMapSize];  // cell (x, y) at y * 128 + x
  SOUKOBANCARGO cargos[kSoukobanCargos];             // as read, in file order
};

// Reads section "STAGE%02d"-style name of mg01_map.txt into *stage (zeroed first): 1, or 0
// when the section is missing or a known keyword has no value.
int32_t Soukoban_ReadStage(const char* section, SOUKOBANSTAGE* stage);
// The same over a section body already loaded (NUL-terminated).
int32_t Soukoban_ParseStage(const char* body, SOUKOBANSTAGE* stage);

// Generates a w x h stage into map (128 x 128 cells) and appends its cargos to cargos (128
// entries): the exit side (1 left, 2 right, 4 bottom), or 0 when w or h is below 5 or above 128,
// or when no layout was found within the tries (nothing usable is written then).
int32_t Soukoban_GenerateStage(int32_t* map, SOUKOBANCARGO* cargos, int32_t width, int32_t height,
                               int32_t cargoCount, int32_t invisibleCount);
// The reachability test of a generated map in working codes: every free cell can be reached
// from the exit without crossing a cargo.
bool Soukoban_IsOpen(const int32_t* map, int32_t width, int32_t height);
// Marks the cells reachable from (x, y) as visited (working codes).
void Soukoban_FloodFill(int32_t* map, int32_t width, int32_t height, int32_t x, int32_t y);
