// The one random source of the mini-games: a number in 0 .. n-1 from the engine's generator
// (Util_Random), and the C run-time generator where a game's rules ask for it. Tests script
// the answers through the hook.
#pragma once

#include <cstdint>
#include <functional>

uint32_t MgRandom(uint32_t n);
int32_t MgRandom_Crt();

// With a hook, every draw asks it instead: (n, crt) where crt is true for a C run-time draw
// (n is then 32768). Null restores the generators.
void MgRandom_SetHook(std::function<uint32_t(uint32_t n, bool crt)> hook);
