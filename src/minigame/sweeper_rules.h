// The cleaning game's rules: the phase table read from "mg02_ini.txt", the 54 overlapping spots
// of the field, one piece of dirt and how a stroke wipes it, the dealing of a phase's dirt and
// the ranks of a score. The board is touched only through the slots a piece names (an empty
// slot ignores every change), so the rules run without graphics.
#pragma once

#include <cstdint>

inline constexpr uint32_t kSweeperOwner = 2;
inline constexpr const char* kSweeperDataFile = "mg02_ini.txt";
inline constexpr int32_t kSweeperSpotCount = 54;
inline constexpr int32_t kSweeperRows = 9;
inline constexpr int32_t kSweeperColumns = 6;
inline constexpr int32_t kSweeperLayers = 3;
inline constexpr int32_t kSweeperKinds = 5;  // dirt kinds and tools
inline constexpr int32_t kSweeperMaxDirt = 100;
inline constexpr int32_t kSweeperMaxPhases = 128;
inline constexpr int32_t kSweeperStar = 256;  // the kind of a star, and the tool of star power
inline constexpr int32_t kSweeperNewHitPoints = 255;
inline constexpr int32_t kSweeperStarHitPoints = 256;
inline constexpr int32_t kSweeperScoreLimit = 9999999;
inline constexpr int32_t kSweeperTopRank = 750000;
inline constexpr int32_t kSweeperMiddleRank = 500000;
inline constexpr int32_t kSweeperLastPhase = 100;
inline constexpr int32_t kSweeperMaxTime = 99;
inline constexpr int32_t kSweeperDirtSlot = 4;     // first dirt slot (layer 2, the back)
inline constexpr int32_t kSweeperLookSlot = 247;   // 247 + kind: the look of each dirt kind

// One `stagesetting` line: phases first..last deal `dirt` pieces, at most `layers` to a spot.
struct SWEEPERPHASE {
  int32_t first;
  int32_t last;
  int32_t dirt;
  int32_t layers;
  int32_t points;
  int32_t timeBonus;
};

struct SWEEPERSETTINGS {
  int32_t startTime = 99;
  int32_t startPhase = 0;
  int32_t count = 0;
  SWEEPERPHASE phases[kSweeperMaxPhases] = {};
};

struct SWEEPERSPOT {
  uint8_t used;
  uint8_t touched;  // wiped in the current sweep
  int32_t layers;   // pieces dealt to it this phase
  int32_t left, top, right, bottom;  // right and bottom excluded
  int32_t slots[kSweeperLayers];     // layer 0 is dealt first and drawn in front
};

// The field's spots: 9 rows of 6, row-major. Each phase's dealing changes used and layers,
// each sweep the touched flags.
extern SWEEPERSPOT SweeperSpots[kSweeperSpotCount];

struct SWEEPERDIRT {
  bool active = false;
  bool appearing = false;  // a star whose appear animation still runs
  bool tracking = false;   // the pointer was inside the spot at the previous stroke
  int32_t lastX = 0, lastY = 0;
  int32_t kind = 0;  // 0-4, or kSweeperStar
  int32_t hitPoints = 0;
  SWEEPERSPOT* spot = nullptr;
  int32_t slot = 0;
  bool shown = false;  // its pop-in has started
};

// Reads the data text. False when a starttime, startphase or stagesetting line has no "=";
// values that do not parse leave the defaults, and a stagesetting line whose five values do
// not all parse is skipped. A line's values end at its line end. Lines past the 128th are
// ignored; each line's dirt count is kept to 0-100 and its layers to 1-3.
bool Sweeper_ReadSettings(const char* text, SWEEPERSETTINGS* out);
// The entry for a phase: the first line whose range holds it, the last line from phase 100 on,
// else null.
const SWEEPERPHASE* Sweeper_FindPhase(const SWEEPERSETTINGS& settings, int32_t phase);
// Dirt count and layers of a phase: the entry's (a deal never exceeds 54 x layers), else the
// built-in counts.
void Sweeper_PhaseCounts(const SWEEPERPHASE* entry, int32_t phase, int32_t* dirt, int32_t* layers);

// Every spot unused, no layers, untouched.
void Sweeper_ClearSpots();
void Sweeper_ClearTouched();
// A spot with room below the layer limit, drawn with MgRandom(54); null when none has room.
SWEEPERSPOT* Sweeper_PickSpot(int32_t layers);
// The hit points a stroke of d pixels takes off.
int32_t Sweeper_WipeAmount(int32_t tool, int32_t kind, int32_t d);
// One stroke of the tool at (x, y) on a piece: -1 when it is cleaned, else the hit points it
// lost (0 when nothing happened). Marks the spot touched when the point lies inside it.
int32_t SweeperDirt_Wipe(SWEEPERDIRT* dirt, int32_t tool, int32_t x, int32_t y);
// True while any animation player of the slot's object still runs a track.
bool Sweeper_AnimationRuns(int32_t slot);

// 0 top (750,000 or more), 1 middle (500,000 or more), 2 low; compared unsigned.
int32_t Sweeper_Rank(int32_t score);
