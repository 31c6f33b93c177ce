// Span kernels over whole 8-bit inputs (see gpu_fast.h).
//
// With 8-bit source S, destination D and factors (all multiples of 256 steps) the colour
// rule's blend reduces to out = min(255, floor(x / 255 + 1/2)) with x = S*Fs + D*Fd in
// 8-bit units; the constant-colour lrp of the cross-fade reduces to
// r = x + round(x / 255) with x = p*t0 + (255 - p)*t1 (r in steps) and out = (r + 128) >> 8.
// For x <= 65535, round(x / 255) = (y + (y >> 8)) >> 8 with y = x + 128.
#include "platform/gpu/gpu_fast.h"

#include "platform/gpu/gpu.h"

#include <atomic>
#include <cstring>

namespace {

inline uint32_t Div255Round(uint32_t x) {  // x <= 65535
  uint32_t y = x + 128;
  return (y + (y >> 8)) >> 8;
}

inline uint32_t Factor8(uint32_t blend, uint32_t s, uint32_t d, int k) {
  uint32_t sk = (s >> (8 * k)) & 0xFF, sa = s >> 24, dk = (d >> (8 * k)) & 0xFF;
  switch (static_cast<GpuBlend>(blend)) {
    case GpuBlend::Zero: return 0;
    case GpuBlend::One: return 255;
    case GpuBlend::SrcColor: return sk;
    case GpuBlend::InvSrcColor: return 255 - sk;
    case GpuBlend::SrcAlpha: return sa;
    case GpuBlend::InvSrcAlpha: return 255 - sa;
    case GpuBlend::DestColor: return dk;
    case GpuBlend::InvDestColor: return 255 - dk;
  }
  return 0;
}

// --- scalar versions (also the tails of the vector ones)

void SelectBlendAlphaScalar(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t mask, uint32_t fill,
                            bool opaque) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = ((texels ? texels[i] : 0u) & mask) | fill;
    uint32_t d = dst[i];
    uint32_t a = s >> 24, out = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t x = ((s >> (8 * k)) & 0xFF) * a + ((d >> (8 * k)) & 0xFF) * (255 - a);
      out |= Div255Round(x) << (8 * k);
    }
    dst[i] = opaque ? (out | 0xFF000000u) : out;
  }
}

void SelectCopyScalar(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t mask, uint32_t fill, bool opaque) {
  uint32_t force = opaque ? 0xFF000000u : 0u;
  for (size_t i = 0; i < n; ++i) dst[i] = (((texels ? texels[i] : 0u) & mask) | fill) | force;
}

void LerpCopyScalar(uint32_t* dst, const uint32_t* t0, const uint32_t* t1, size_t n, uint32_t p, bool opaque) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t pk = (p >> (8 * k)) & 0xFF;
      uint32_t x = pk * ((t0[i] >> (8 * k)) & 0xFF) + (255 - pk) * ((t1[i] >> (8 * k)) & 0xFF);
      uint32_t r = x + Div255Round(x);
      out |= ((r + 128) >> 8) << (8 * k);
    }
    dst[i] = opaque ? (out | 0xFF000000u) : out;
  }
}

// --- vector versions: P pixels per step, written once with the compiler's vector types.
// A pixel's channels are split into two 16-bit lanes each (blue and red, green and alpha)
// so that no lane ever crosses a pixel; the arithmetic is the scalar one, lane by lane.

template <int P>
struct Vec {
  typedef uint16_t V16 __attribute__((vector_size(4 * P)));
  typedef uint32_t V32 __attribute__((vector_size(4 * P)));
};

// x = round(x / 255) per 16-bit lane, x <= 65535 - 128. (In place: vectors passed by
// value would change the calling convention between instruction sets.)
template <class V16>
inline __attribute__((always_inline)) void Div255RoundV(V16& x) {
  V16 y = x + 128;
  x = (y + (y >> 8)) >> 8;
}

// Runs body(dst, texels) over whole steps of P pixels; the last partial step goes through
// a padded copy so that every pixel takes the same arithmetic.
template <int P, class Body>
inline __attribute__((always_inline)) void ForSteps(uint32_t* dst, const uint32_t* texels, const uint32_t* texels2,
                                                     size_t n, Body body) {
  size_t i = 0;
  for (; i + P <= n; i += P) body(dst + i, texels ? texels + i : nullptr, texels2 ? texels2 + i : nullptr);
  if (i == n) return;
  uint32_t d[P] = {}, t[P] = {}, t2[P] = {};
  size_t rest = n - i;
  std::memcpy(d, dst + i, rest * 4);
  if (texels) std::memcpy(t, texels + i, rest * 4);
  if (texels2) std::memcpy(t2, texels2 + i, rest * 4);
  body(d, texels ? t : nullptr, texels2 ? t2 : nullptr);
  std::memcpy(dst + i, d, rest * 4);
}

template <int P>
inline __attribute__((always_inline)) void SelectBlendAlphaBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                                 uint32_t mask, uint32_t fill, bool opaque) {
  using V16 = typename Vec<P>::V16;
  using V32 = typename Vec<P>::V32;
  const uint32_t force = opaque ? 0xFF000000u : 0u;
  ForSteps<P>(dst, texels, nullptr, n, [&](uint32_t* d, const uint32_t* t, const uint32_t*) {
    V32 s = {};
    if (t) std::memcpy(&s, t, sizeof s);
    s = (s & mask) | fill;
    V32 dd;
    std::memcpy(&dd, d, sizeof dd);
    V32 a = s >> 24;
    a |= a << 16;
    const V16 a16 = (V16)a, inv = (V16)(0x00FF00FFu - a);
    V16 lo = (V16)(s & 0x00FF00FFu) * a16 + (V16)(dd & 0x00FF00FFu) * inv;
    V16 hi = (V16)((s >> 8) & 0x00FF00FFu) * a16 + (V16)((dd >> 8) & 0x00FF00FFu) * inv;
    Div255RoundV(lo);
    Div255RoundV(hi);
    V32 out = (V32)lo | ((V32)hi << 8);
    out |= force;
    std::memcpy(d, &out, sizeof out);
  });
}

template <int P>
inline __attribute__((always_inline)) void SelectCopyBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                           uint32_t mask, uint32_t fill, bool opaque) {
  using V32 = typename Vec<P>::V32;
  const uint32_t add = fill | (opaque ? 0xFF000000u : 0u);
  ForSteps<P>(dst, texels, nullptr, n, [&](uint32_t* d, const uint32_t* t, const uint32_t*) {
    V32 s = {};
    if (t) std::memcpy(&s, t, sizeof s);
    s = (s & mask) | add;
    std::memcpy(d, &s, sizeof s);
  });
}

template <int P>
inline __attribute__((always_inline)) void LerpCopyBody(uint32_t* dst, const uint32_t* t0, const uint32_t* t1,
                                                         size_t n, uint32_t p, bool opaque) {
  using V16 = typename Vec<P>::V16;
  using V32 = typename Vec<P>::V32;
  const uint32_t force = opaque ? 0xFF000000u : 0u;
  V32 pv = {};
  pv += p;
  const V16 pLo = (V16)(pv & 0x00FF00FFu), pHi = (V16)((pv >> 8) & 0x00FF00FFu);
  const V16 qLo = (V16)(0x00FF00FFu - (pv & 0x00FF00FFu)), qHi = (V16)(0x00FF00FFu - ((pv >> 8) & 0x00FF00FFu));
  ForSteps<P>(dst, t0, t1, n, [&](uint32_t* d, const uint32_t* a, const uint32_t* b) {
    V32 av, bv;
    std::memcpy(&av, a, sizeof av);
    std::memcpy(&bv, b, sizeof bv);
    V16 xLo = pLo * (V16)(av & 0x00FF00FFu) + qLo * (V16)(bv & 0x00FF00FFu);
    V16 xHi = pHi * (V16)((av >> 8) & 0x00FF00FFu) + qHi * (V16)((bv >> 8) & 0x00FF00FFu);
    V16 rLo = xLo, rHi = xHi;
    Div255RoundV(rLo);
    Div255RoundV(rHi);
    rLo += xLo;
    rHi += xHi;
    V32 out = (V32)((rLo + 128) >> 8) | ((V32)((rHi + 128) >> 8) << 8);
    out |= force;
    std::memcpy(d, &out, sizeof out);
  });
}

#define MORVA_GPU_KERNELS(SUFFIX, ATTR, P)                                                                  \
  ATTR void SelectBlendAlpha##SUFFIX(uint32_t* d, const uint32_t* t, size_t n, uint32_t m, uint32_t f, bool o) { \
    SelectBlendAlphaBody<P>(d, t, n, m, f, o);                                                            \
  }                                                                                                      \
  ATTR void SelectCopy##SUFFIX(uint32_t* d, const uint32_t* t, size_t n, uint32_t m, uint32_t f, bool o) {   \
    SelectCopyBody<P>(d, t, n, m, f, o);                                                                  \
  }                                                                                                      \
  ATTR void LerpCopy##SUFFIX(uint32_t* d, const uint32_t* a, const uint32_t* b, size_t n, uint32_t p, bool o) { \
    LerpCopyBody<P>(d, a, b, n, p, o);                                                                    \
  }

MORVA_GPU_KERNELS(Vec4, , 4)
#if defined(__x86_64__)
MORVA_GPU_KERNELS(Avx2, __attribute__((target("avx2"))), 8)
MORVA_GPU_KERNELS(Avx512, __attribute__((target("avx512bw"))), 16)
#endif

int DetectLevel() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return 3;
  if (__builtin_cpu_supports("avx2")) return 2;
#endif
  return 1;
}

const int g_cpuLevel = DetectLevel();
std::atomic<int> g_forcedLevel{-1};

}  // namespace

int GpuFast_Level() {
  int forced = g_forcedLevel.load(std::memory_order_relaxed);
  return forced >= 0 && forced < g_cpuLevel ? forced : g_cpuLevel;
}

void GpuFast_ForceLevel(int level) { g_forcedLevel.store(level, std::memory_order_relaxed); }

void GpuFast_SelectBlendAlpha(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                              bool opaqueTarget) {
  switch (GpuFast_Level()) {
    case 0: SelectBlendAlphaScalar(dst, texels, n, texelMask, fill, opaqueTarget); return;
#if defined(__x86_64__)
    case 2: SelectBlendAlphaAvx2(dst, texels, n, texelMask, fill, opaqueTarget); return;
    case 3: SelectBlendAlphaAvx512(dst, texels, n, texelMask, fill, opaqueTarget); return;
#endif
    default: SelectBlendAlphaVec4(dst, texels, n, texelMask, fill, opaqueTarget); return;
  }
}

void GpuFast_SelectCopy(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                        bool opaqueTarget) {
  switch (GpuFast_Level()) {
    case 0: SelectCopyScalar(dst, texels, n, texelMask, fill, opaqueTarget); return;
#if defined(__x86_64__)
    case 2: SelectCopyAvx2(dst, texels, n, texelMask, fill, opaqueTarget); return;
    case 3: SelectCopyAvx512(dst, texels, n, texelMask, fill, opaqueTarget); return;
#endif
    default: SelectCopyVec4(dst, texels, n, texelMask, fill, opaqueTarget); return;
  }
}

void GpuFast_LerpCopy(uint32_t* dst, const uint32_t* t0, const uint32_t* t1, size_t n, uint32_t p,
                      bool opaqueTarget) {
  switch (GpuFast_Level()) {
    case 0: LerpCopyScalar(dst, t0, t1, n, p, opaqueTarget); return;
#if defined(__x86_64__)
    case 2: LerpCopyAvx2(dst, t0, t1, n, p, opaqueTarget); return;
    case 3: LerpCopyAvx512(dst, t0, t1, n, p, opaqueTarget); return;
#endif
    default: LerpCopyVec4(dst, t0, t1, n, p, opaqueTarget); return;
  }
}

void GpuFast_SelectBlend(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                         bool opaqueTarget, uint32_t srcBlend, uint32_t dstBlend) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = ((texels ? texels[i] : 0u) & texelMask) | fill;
    uint32_t d = opaqueTarget ? (dst[i] | 0xFF000000u) : dst[i];
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t x = ((s >> (8 * k)) & 0xFF) * Factor8(srcBlend, s, d, k) +
                   ((d >> (8 * k)) & 0xFF) * Factor8(dstBlend, s, d, k);
      uint32_t o = (2 * x + 255) / 510;
      out |= (o > 255 ? 255u : o) << (8 * k);
    }
    dst[i] = opaqueTarget ? (out | 0xFF000000u) : out;
  }
}
