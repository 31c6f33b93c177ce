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

// --- vector versions: P pixels per step, written once with the compiler's vector types

template <int P>
struct Vec {
  typedef uint8_t V8 __attribute__((vector_size(4 * P)));
  typedef uint16_t V16 __attribute__((vector_size(8 * P)));
  typedef uint32_t V32 __attribute__((vector_size(4 * P)));
};

template <int P>
inline __attribute__((always_inline)) void SelectBlendAlphaBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                                 uint32_t mask, uint32_t fill, bool opaque) {
  using V8 = typename Vec<P>::V8;
  using V16 = typename Vec<P>::V16;
  using V32 = typename Vec<P>::V32;
  const uint32_t force = opaque ? 0xFF000000u : 0u;
  size_t i = 0;
  for (; i + P <= n; i += P) {
    V32 s32 = {};
    if (texels) std::memcpy(&s32, texels + i, sizeof s32);
    s32 = (s32 & mask) | fill;
    V32 a32 = s32 >> 24;
    a32 |= a32 << 8;
    a32 |= a32 << 16;
    V32 d32;
    std::memcpy(&d32, dst + i, sizeof d32);
    V16 s = __builtin_convertvector((V8)s32, V16);
    V16 a = __builtin_convertvector((V8)a32, V16);
    V16 d = __builtin_convertvector((V8)d32, V16);
    V16 x = s * a + d * (255 - a);
    V16 y = x + 128;
    V16 o = (y + (y >> 8)) >> 8;
    V32 out = (V32)__builtin_convertvector(o, V8);
    out |= force;
    std::memcpy(dst + i, &out, sizeof out);
  }
  SelectBlendAlphaScalar(dst + i, texels ? texels + i : nullptr, n - i, mask, fill, opaque);
}

template <int P>
inline __attribute__((always_inline)) void SelectCopyBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                           uint32_t mask, uint32_t fill, bool opaque) {
  using V32 = typename Vec<P>::V32;
  const uint32_t add = fill | (opaque ? 0xFF000000u : 0u);
  size_t i = 0;
  for (; i + P <= n; i += P) {
    V32 s32 = {};
    if (texels) std::memcpy(&s32, texels + i, sizeof s32);
    s32 = (s32 & mask) | add;
    std::memcpy(dst + i, &s32, sizeof s32);
  }
  SelectCopyScalar(dst + i, texels ? texels + i : nullptr, n - i, mask, fill, opaque);
}

template <int P>
inline __attribute__((always_inline)) void LerpCopyBody(uint32_t* dst, const uint32_t* t0, const uint32_t* t1,
                                                         size_t n, uint32_t p, bool opaque) {
  using V8 = typename Vec<P>::V8;
  using V16 = typename Vec<P>::V16;
  using V32 = typename Vec<P>::V32;
  const uint32_t force = opaque ? 0xFF000000u : 0u;
  V32 p32 = {};
  p32 += p;
  const V16 pv = __builtin_convertvector((V8)p32, V16);
  const V16 qv = 255 - pv;
  size_t i = 0;
  for (; i + P <= n; i += P) {
    V32 a32, b32;
    std::memcpy(&a32, t0 + i, sizeof a32);
    std::memcpy(&b32, t1 + i, sizeof b32);
    V16 a = __builtin_convertvector((V8)a32, V16);
    V16 b = __builtin_convertvector((V8)b32, V16);
    V16 x = pv * a + qv * b;
    V16 y = x + 128;
    V16 r = x + ((y + (y >> 8)) >> 8);
    V16 o = (r + 128) >> 8;
    V32 out = (V32)__builtin_convertvector(o, V8);
    out |= force;
    std::memcpy(dst + i, &out, sizeof out);
  }
  LerpCopyScalar(dst + i, t0 + i, t1 + i, n - i, p, opaque);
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
