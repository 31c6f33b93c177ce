// Arithmetic and random-number helpers the engine's numbers depend on: they must give the
// same results as on the system the engine was designed for, or ranges, volumes and
// positions built on them drift.
#pragma once

#include <cstdint>

// number * numerator / denominator through a 64-bit product, rounded half away from zero.
// Returns -1 when denominator is 0 or the result does not fit in 32 bits (so -1 is also an
// ordinary result; callers that care check their inputs).
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The C run-time generator: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
// One state per process, starting from seed 1; safe to call from any thread.
constexpr int32_t CRT_RAND_MAX = 32767;
void Crt_Srand(uint32_t seed);
int32_t Crt_Rand();
