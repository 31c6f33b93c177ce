#include "platform/crt.h"

#include <atomic>

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // |product| <= 2^62 and |half| < 2^31: no intermediate can overflow 64 bits.
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  int64_t half = divisor / 2;
  // Division truncates towards zero, so adding half in the direction of the sign rounds
  // ties away from zero.
  int64_t q = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

namespace {
std::atomic<uint32_t> g_crtState{1};

uint32_t CrtStep(uint32_t s) { return s * 214013u + 2531011u; }
}  // namespace

void Crt_Srand(uint32_t seed) { g_crtState.store(seed, std::memory_order_relaxed); }

int32_t Crt_Rand() {
  uint32_t s = g_crtState.load(std::memory_order_relaxed);
  uint32_t next = CrtStep(s);
  // Every caller gets a distinct step of the one sequence, whichever thread it is on.
  while (!g_crtState.compare_exchange_weak(s, next, std::memory_order_relaxed)) next = CrtStep(s);
  return static_cast<int32_t>((next >> 16) & 0x7FFF);
}
