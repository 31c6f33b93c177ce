// Arithmetic the ANM players share. Stream values are outside data: integer sums wrap as the
// 32-bit engine's did, and a float that leaves the int32 range truncates to its nearest end.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t Anm_Sum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Anm_Diff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Anm_Trunc(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}
