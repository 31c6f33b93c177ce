// What the script's commands record of the sound and the screen effects they started, so that a
// save keeps it and a load can start the same again: the music the script last asked for, the
// looping sound effects that level 0 started, and the running weather. The commands write these
// (script/sound_commands.h, script/gfx_commands.h); the saved-state build reads and restores them.
#pragma once

#include <cstdint>

// File number of the music, bit 31 looping, bit 30 paused; 0 = no music.
inline constexpr uint32_t kBgmLooping = 0x80000000u;
inline constexpr uint32_t kBgmPaused = 0x40000000u;
extern uint32_t CurrentBgm;

inline constexpr int kLoopingEffects = 19;
struct LOOPINGEFFECT {
  int32_t file;  // 0: free
  int32_t id;    // -1 when free
};
extern LOOPINGEFFECT LoopingEffects[kLoopingEffects];

// What restarting the running weather after a load needs. Kept in every save as three blocks
// of eight words: the kind words and the falling sprites, the spinning sprites' parameters,
// the streaks' parameters.
struct SCREENEFFECTRECORDS {
  int32_t swayKind;       // the persistent sway's stored kind (written by the sway effect)
  int32_t fallKind;       // 3 while falling sprites were started, else 0
  int32_t spinKind;       // 1-4, 100 or 101 while spinning sprites were started, else 0
  int32_t streakActive;   // 1 while streaks were started, else 0
  int32_t fallDensity;    // density code (100 and up: with fade-in)
  int32_t fallParamA;     // falling-sprite parameter 3
  int32_t fallParamB;     // falling-sprite parameter 7
  int32_t spare;
  int32_t spinParams[8];  // up to seven parameters, in the order the command gave them
  // The values of streak parameter types 3, 5, 9, 10, 7 and 4, then one word saves carry.
  int32_t streakParams[8];
};
static_assert(sizeof(SCREENEFFECTRECORDS) == 96);

extern SCREENEFFECTRECORDS ScreenEffectRecords;
