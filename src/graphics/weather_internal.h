// Shared pieces of the weather effects (weather_*.cpp); not for other modules.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/util.h"
#include "platform/crt.h"

inline constexpr float kWeatherPerspective = 0.0044999998062849045f;
inline constexpr float kWeatherFarClass = -700.0f;

// u in [0, 1) from the C run-time generator.
inline float Weather_U() { return static_cast<float>(Crt_Rand()) * 3.0517578125e-05f; }

// Util_Random over a range that may be below 1 (which draws 0).
inline int32_t Weather_Random(int32_t n) { return n < 1 ? 0 : static_cast<int32_t>(Util_Random(static_cast<uint32_t>(n))); }

// The tilt of the shared perspective, from tenths of a degree.
struct WEATHERTILT {
  float c, s;
  explicit WEATHERTILT(int32_t tenths) {
    const float phi = static_cast<float>(tenths) * 6.28000020980835f / 3600.0f;
    c = std::cos(phi);
    s = std::sin(phi);
  }
  // The scale of a point at height y and depth z; 0 behind the viewer.
  float Scale(float y, float z) const {
    const float depth = -c * z - s * y;
    return depth > 0.0f ? 1.0f / (depth * kWeatherPerspective) : 0.0f;
  }
  // The projected height before scaling.
  float Height(float y, float z) const { return c * y - s * z; }
};

// A fade of 1 dropped by 0.1 a frame reaches 0 on the tenth step (and raised, 1 on the tenth).
inline float Weather_FadeOut(float f) {
  f -= 0.1f;
  return f < 1e-4f ? 0.0f : f;
}
inline float Weather_FadeIn(float f) {
  f += 0.1f;
  return f > 1.0f - 1e-4f ? 1.0f : f;
}

inline int32_t Weather_Trunc(float v) {
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// One item: a strip of two triangles through the scratch vertices (positions mapped when map).
struct SCREENVERTEX;
void Weather_DrawStrip(const float x[4], const float y[4], const float u[4], const float v[4], uint32_t colour,
                       bool map);
