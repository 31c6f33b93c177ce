// The script's sound bookkeeping that a save keeps and a load replays: the music the script
// last asked for and the looping sound effects that level 0 started.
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

// No music, every looping entry free, no effect loads remembered (a new game).
void SoundCommands_Reset();
