// The fishing game's data: the fish, place and request-message records read from
// "mg03_ini.txt", the bob motion of the float and the splashes, and the pure steps of a cast
// (weights, bite draw, fight value, reel gain). No board or sound here but the bob's slot moves.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr const char* kFishingDataFile = "mg03_ini.txt";
inline constexpr int32_t kFishingOwner = 5;
inline constexpr int32_t kFishingPlaces = 7;
inline constexpr int32_t kFishingStageFish = 128;
inline constexpr int32_t kFishingMessages = 256;
inline constexpr int32_t kFishingMessageBytes = 128;
inline constexpr int32_t kFishingFightTop = 10000;
// The reel: its centre in board coordinates and the square of its radius.
inline constexpr int32_t kFishingReelX = 185;
inline constexpr int32_t kFishingReelY = 310;
inline constexpr int32_t kFishingReelRadius2 = 5928;

// One fish: twelve words.
struct FISHINGFISH {
  int32_t fishno;   // 1 to 100 in the fish book
  int32_t appear;   // appearance weight at the place
  int32_t start;    // fight value at the bite = start * 10
  int32_t power;    // fight value lost per frame
  int32_t weight;   // divisor of the reel's gain
  int32_t score;    // points of a catch
  int32_t zero;     // stays 0: the adjust of choice 0
  int32_t adjust[5];
};
static_assert(sizeof(FISHINGFISH) == 48);

// One fishing place.
struct FISHINGSTAGE {
  int32_t stageno;
  int32_t fishCount;
  int32_t blankMin;  // bite wait in frames
  int32_t blankMax;
  int32_t nohit;     // weight of drawing no fish
  int32_t total;     // nohit + the adjusted appearance weights (PrepareCast)
  FISHINGFISH fish[kFishingStageFish];
};

struct FISHINGMESSAGE {
  int32_t fishno;
  char text[kFishingMessageBytes];  // Shift-JIS, zero-terminated
};

struct FISHINGMESSAGES {
  int32_t count;
  int32_t current;  // chosen each time the menu opens
  FISHINGMESSAGE entries[kFishingMessages];
};

// A bob motion: the slot moves up and down around where it stood when the motion started.
struct FISHINGBOB {
  int32_t slot;
  float x0, y0;
  float offset;
  int32_t kind;     // 1, 2: +-10 px in 30-frame segments; 3, 4: +-30 px in 12-frame segments
  int32_t soundId;  // the looping splash of kind 2, 0 when none
  int32_t active;
  float step;
  int32_t counter;
  int32_t length;
};

// ---- readers (every record is zeroed first; 1 read, 0 failed) ----------------------------
// A fish by section name.
int32_t Fishing_ReadFish(const char* section, FISHINGFISH* fish);
// Place 1 to 7 ("STAGE01" ...); spare is not used.
int32_t Fishing_ReadStage(int32_t place, int32_t spare, FISHINGSTAGE* stage);
// The request messages of section "COMMON".
int32_t Fishing_ReadMessages(FISHINGMESSAGES* messages);

// The same over a section body already loaded (NUL-terminated). The stage's fish lines are
// looked up through readFish.
using FishingFishLookup = std::function<int32_t(const char* section, FISHINGFISH* fish)>;
int32_t Fishing_ParseFish(const char* body, FISHINGFISH* fish);
int32_t Fishing_ParseStage(const char* body, FISHINGSTAGE* stage, const FishingFishLookup& readFish);
int32_t Fishing_ParseMessages(const char* body, FISHINGMESSAGES* messages);

// ---- the steps of a cast -------------------------------------------------------------------
// Adds each fish's adjust of choice k (0 adds nothing; a negative adjust a adds a random
// 0 to |a| - 1) to its appearance weight and sums the total with the nothing weight.
void Fishing_AdjustWeights(FISHINGSTAGE* stage, int32_t choice);
// One frame's bite draw after the wait: the index of the fish that bites, or -1.
int32_t Fishing_DrawBite(const FISHINGSTAGE& stage);
// One frame of the fight: 0, 1 (the value reached the top: caught) or 2 (ran out: lost); the
// value is clamped, then loses power.
int32_t Fishing_StepFightValue(int32_t* value, int32_t power);
// The gain of a crank from the previous pointer vector to this one (centre-relative):
// |dy * pdx - dx * pdy| * 5 / weight, with a weight below 1 counting as 1.
int32_t Fishing_CrankGain(int32_t pdx, int32_t pdy, int32_t dx, int32_t dy, int32_t weight);
// The handle's angle of a centre-relative vector, in radians.
float Fishing_CrankAngle(int32_t dx, int32_t dy);

// ---- bob motions ---------------------------------------------------------------------------
void FishingBob_Start(FISHINGBOB* bob, int32_t kind, int32_t slot);
void FishingBob_Stop(FISHINGBOB* bob);
void FishingBob_Step(FISHINGBOB* bob);
