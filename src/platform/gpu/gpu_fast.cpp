// Span kernels over whole 8-bit inputs (see gpu_fast.h).
//
// With 8-bit source S, destination D and factors (all multiples of 256 steps) the colour
// rule's blend reduces to out = min(255, floor(x / 255 + 1/2)) with x = S*Fs + D*Fd in
// 8-bit units; the constant-colour lrp of the cross-fade reduces to
// r = x + round(x / 255) with x = p*t0 + (255 - p)*t1 (r in steps) and out = (r + 128) >> 8.
// For x <= 65535, round(x / 255) = (y + (y >> 8)) >> 8 with y = x + 128.
#include "platform/gpu/gpu_fast.h"

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_internal.h"

#include <atomic>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>

namespace {

// Adding y >> 8 before the final shift turns a division by 256 into one by 255, and the 128 makes
// it round to nearest. With x = 38300 (150.2 * 255), y = 38428, y >> 8 = 150, and 38578 >> 8 =
// 150. The largest product, 255 * 255 = 65025, gives exactly 255.
inline uint32_t Div255Round(uint32_t x) {  // x <= 65535
  uint32_t y = x + 128;
  return (y + (y >> 8)) >> 8;
}

// Gives the weight, 0 to 255, that a blend mode applies to channel k of one pixel, where k counts
// bytes from the low end and 3 is alpha. The colour modes read byte k itself, so for k = 3 they
// act like the alpha modes.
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
  // A value that matches none of the cases weighs the channel with 0, the same as Zero.
  return 0;
}

// --- scalar versions (also the tails of the vector ones)

void SelectBlendAlphaScalar(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t mask, uint32_t fill,
                            bool opaque) {
  for (size_t i = 0; i < n; ++i) {
    // The mask chooses which texel bits survive and fill supplies the rest. Mask 0x00FFFFFF with
    // fill 0x80000000 keeps the texel's colour under a constant alpha of 128. Null texels count as
    // 0, so the whole span gets the single colour fill.
    uint32_t s = ((texels ? texels[i] : 0u) & mask) | fill;
    uint32_t d = dst[i];
    // Alpha is taken after mask and fill, so a constant alpha placed in fill drives the blend.
    uint32_t a = s >> 24, out = 0;
    for (int k = 0; k < 4; ++k) {
      // The two weights add up to 255, so x is at most 65025. That stays within the range of
      // Div255Round and needs no clamp. Source 200 over target 100 at alpha 128 gives 25600 +
      // 12700 = 38300, which rounds to 150.
      uint32_t x = ((s >> (8 * k)) & 0xFF) * a + ((d >> (8 * k)) & 0xFF) * (255 - a);
      out |= Div255Round(x) << (8 * k);
    }
    // The loop blends the alpha byte like a colour. An opaque target drops that result and stores
    // 255 instead.
    dst[i] = opaque ? (out | 0xFF000000u) : out;
  }
}

// The target is only written here, never read, so its earlier contents do not matter.
void SelectCopyScalar(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t mask, uint32_t fill, bool opaque) {
  uint32_t force = opaque ? 0xFF000000u : 0u;
  for (size_t i = 0; i < n; ++i) dst[i] = (((texels ? texels[i] : 0u) & mask) | fill) | force;
}

// Each byte of p is the weight of its own channel: 255 takes t0, 0 takes t1. Both texel pointers
// are read without a null test, and dst is only written.
void LerpCopyScalar(uint32_t* dst, const uint32_t* t0, const uint32_t* t1, size_t n, uint32_t p, bool opaque) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t pk = (p >> (8 * k)) & 0xFF;
      uint32_t x = pk * ((t0[i] >> (8 * k)) & 0xFF) + (255 - pk) * ((t1[i] >> (8 * k)) & 0xFF);
      // This widens the 0..65025 range of x to steps of 1/256, 0..65280, so the last rounding is a
      // plain shift. With p = 128, t0 = 200 and t1 = 100, x = 38300, r = 38300 + 150 = 38450, and
      // (38450 + 128) >> 8 = 150.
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
  // vector_size counts bytes, so V16 has 2 * P lanes and V32 has P lanes in the same 4 * P bytes.
  // A cast between the two reinterprets the bits and converts nothing, which the kernels use to
  // move between whole pixels and pairs of channels.
  typedef uint16_t V16 __attribute__((vector_size(4 * P)));
  typedef uint32_t V32 __attribute__((vector_size(4 * P)));
  typedef int32_t VI32 __attribute__((vector_size(4 * P)));
  // Twice as wide as the others, because it holds P texture coordinates of 64 bits each for
  // FetchIndex.
  typedef int64_t VI64 __attribute__((vector_size(8 * P)));
};

// x = round(x / 255) per 16-bit lane, x <= 65535 - 128. (In place: vectors passed by
// value would change the calling convention between instruction sets.)
template <class V16>
inline __attribute__((always_inline)) void Div255RoundV(V16& x) {
  // Lanes stay 16 bits wide, without the promotion to int that scalar code would get, so every sum
  // has to fit. The callers pass at most 65025, which makes y at most 65153 and y + (y >> 8) at
  // most 65407.
  V16 y = x + 128;
  x = (y + (y >> 8)) >> 8;
}

// True when every lane of v is zero.
template <int P>
inline __attribute__((always_inline)) bool AllZero(const typename Vec<P>::V32& v) {
  // The vector is read as pairs of pixels, so P has to be even and at least 2.
  uint64_t w[P / 2];
  std::memcpy(w, &v, sizeof w);
  uint64_t any = 0;
  for (int i = 0; i < P / 2; ++i) any |= w[i];
  return any == 0;
}

// Runs body(dst, texels) over whole steps of P pixels. A span of P or more ends with one
// more step over its last P pixels, made on their values before the others are written
// and kept only for the pixels no whole step covered; a shorter span goes through padded
// copies. So every pixel takes the same arithmetic once.
template <int P, class Body>
inline __attribute__((always_inline)) void ForSteps(uint32_t* dst, const uint32_t* texels, const uint32_t* texels2,
                                                     size_t n, Body body) {
  // The zeroed arrays let the body load a full vector without reading past the caller's span, and
  // only n results are copied back. Null texel pointers are passed on as null, because the body
  // treats them differently from texels that are zero. An n of 0 ends here too and changes
  // nothing.
  if (n < P) {
    uint32_t d[P] = {}, t[P] = {}, t2[P] = {};
    std::memcpy(d, dst, n * 4);
    if (texels) std::memcpy(t, texels, n * 4);
    if (texels2) std::memcpy(t2, texels2, n * 4);
    body(d, texels ? t : nullptr, texels2 ? t2 : nullptr);
    std::memcpy(dst, d, n * 4);
    return;
  }
  // With n = 10 and P = 4, rest is 2 and last is 6: the whole steps cover pixels 0 to 7 and the
  // extra step covers 6 to 9.
  const size_t rest = n % P, last = n - P;
  uint32_t tail[P];
  // The extra step works on a copy because it overlaps pixels that the whole steps also handle.
  // Run directly on dst, it would blend those pixels twice.
  if (rest) {
    std::memcpy(tail, dst + last, sizeof tail);
    body(tail, texels ? texels + last : nullptr, texels2 ? texels2 + last : nullptr);
  }
  for (size_t i = 0; i + P <= n; i += P) body(dst + i, texels ? texels + i : nullptr, texels2 ? texels2 + i : nullptr);
  if (rest) {
    uint32_t* d = dst + last;
    // Only the last rest pixels are taken from the copy. In the example of 10 pixels, k runs over
    // 2 and 3 and stores pixels 8 and 9, while 6 and 7 keep the result of their whole step.
    for (size_t k = P - rest; k < P; ++k) d[k] = tail[k];
  }
}

template <int P>
inline __attribute__((always_inline)) void SelectBlendAlphaBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                                 uint32_t mask, uint32_t fill, bool opaque) {
  using V16 = typename Vec<P>::V16;
  using V32 = typename Vec<P>::V32;
  const uint32_t force = opaque ? 0xFF000000u : 0u;
  // Inlined by force: out of line the step would be built without the caller's vector set.
  auto step = [&](uint32_t* d, const uint32_t* t, const uint32_t*) __attribute__((always_inline)) {
    V32 s = {};
    if (t) std::memcpy(&s, t, sizeof s);
    s = (s & mask) | fill;
    // Alpha 0 everywhere keeps the target, 255 everywhere takes the source: the rounding
    // below gives exactly that. An opaque step never reads the target.
    const V32 sa = s & 0xFF000000u;
    // The XOR clears the alpha byte exactly where it is 255, so this tests for a fully opaque
    // step. A step with mixed alphas goes on to the arithmetic below, which yields the same values
    // for its 0 and 255 pixels. The two early exits therefore save work without changing results.
    if (AllZero<P>(sa ^ 0xFF000000u)) {
      const V32 out = s | force;
      std::memcpy(d, &out, sizeof out);
      return;
    }
    V32 dd;
    std::memcpy(&dd, d, sizeof dd);
    if (AllZero<P>(sa)) {
      const V32 out = dd | force;
      std::memcpy(d, &out, sizeof out);
      return;
    }
    V32 a = s >> 24;
    // Copies alpha into both 16-bit halves of the pixel, so one multiplication weighs two
    // channels: alpha 0x80 becomes 0x00800080.
    a |= a << 16;
    // Each half of a is at most 255, so the subtraction never borrows from one half into the
    // other: 0x00FF00FF - 0x00800080 = 0x007F007F.
    const V16 a16 = (V16)a, inv = (V16)(0x00FF00FFu - a);
    // lo carries blue and red, hi green and alpha. The weights in each lane add up to 255, so the
    // sum is at most 65025 and cannot wrap in 16 bits.
    V16 lo = (V16)(s & 0x00FF00FFu) * a16 + (V16)(dd & 0x00FF00FFu) * inv;
    V16 hi = (V16)((s >> 8) & 0x00FF00FFu) * a16 + (V16)((dd >> 8) & 0x00FF00FFu) * inv;
    Div255RoundV(lo);
    Div255RoundV(hi);
    // After the division every lane is at most 255, so its upper byte is zero. Shifting hi by 8
    // drops green and alpha into those gaps.
    V32 out = (V32)lo | ((V32)hi << 8);
    out |= force;
    std::memcpy(d, &out, sizeof out);
  };
  ForSteps<P>(dst, texels, nullptr, n, step);
}

template <int P>
inline __attribute__((always_inline)) void SelectCopyBody(uint32_t* dst, const uint32_t* texels, size_t n,
                                                           uint32_t mask, uint32_t fill, bool opaque) {
  using V32 = typename Vec<P>::V32;
  // The forced alpha can be merged with fill once for the span, since both are only ORed into the
  // masked texel.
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
  // Adding a scalar to a zero vector puts p in every lane. The weights depend only on p, so they
  // are prepared once here and not again in each step.
  pv += p;
  const V16 pLo = (V16)(pv & 0x00FF00FFu), pHi = (V16)((pv >> 8) & 0x00FF00FFu);
  // The complements 255 - p are formed for two channels at once. No half exceeds 255, so nothing
  // borrows across the halves.
  const V16 qLo = (V16)(0x00FF00FFu - (pv & 0x00FF00FFu)), qHi = (V16)(0x00FF00FFu - ((pv >> 8) & 0x00FF00FFu));
  // The two source spans travel through the texels and texels2 arguments of ForSteps. Both must be
  // non-null, because the step loads them without a test.
  ForSteps<P>(dst, t0, t1, n, [&](uint32_t* d, const uint32_t* a, const uint32_t* b) {
    V32 av, bv;
    std::memcpy(&av, a, sizeof av);
    std::memcpy(&bv, b, sizeof bv);
    V16 xLo = pLo * (V16)(av & 0x00FF00FFu) + qLo * (V16)(bv & 0x00FF00FFu);
    V16 xHi = pHi * (V16)((av >> 8) & 0x00FF00FFu) + qHi * (V16)((bv >> 8) & 0x00FF00FFu);
    // Div255RoundV overwrites its argument, and x itself is still needed for r = x + round(x /
    // 255), hence the copies.
    V16 rLo = xLo, rHi = xHi;
    Div255RoundV(rLo);
    Div255RoundV(rHi);
    // The sum is at most 65025 + 255 = 65280. The 128 added for rounding brings it to 65408, which
    // still fits a 16-bit lane.
    rLo += xLo;
    rHi += xHi;
    V32 out = (V32)((rLo + 128) >> 8) | ((V32)((rHi + 128) >> 8) << 8);
    out |= force;
    std::memcpy(d, &out, sizeof out);
  });
}


// --- steps kernels (see gpu_fast.h): one vector of P pixels per channel.

// The colour rule's MODULATE in place: t = (m * t + 32640) / 65280 rounded down, m, t <=
// 65280. With y = (m * t + 32640) >> 8 < 2^24, floor(y / 255) is estimated low by at most
// one and corrected. m is one value or one per lane. (Vectors go by reference: by value
// they would change the calling convention between instruction sets.)
template <class V, class M>
inline __attribute__((always_inline)) void MulUnitV(V& t, const M& m) {
  // With both factors at 65280 the sum is 4261511040, just below 2^32. Larger factors could wrap,
  // so the limit on m and t is a real precondition. A factor of 65280 is neutral: m = 32768 with t
  // = 65280 gives y = 8355967 and a quotient of 32768.
  const V y = (t * m + 32640u) >> 8;
  // Shifts and adds stand in for a division by 255. The estimate can fall one short: t = 32640 and
  // m = 1 give y = 255 and q = 0, although the quotient is 1.
  const V q = (y + (y >> 8) + (y >> 16)) >> 8;
  // (q << 8) - q is 255 * q, so r is what remains of y. A remainder of 255 or more shows that the
  // estimate was low; in the case above r = 255 and q becomes 1.
  const V r = y - ((q << 8) - q);
  t = q - (V)(r >= 255u);  // a true lane compares as all ones
}

// One blended channel ORed into out at the shift: (s * fs + d8 * 256 * fd + 65280 * 128)
// / (65280 * 256) rounded down, at most 255. The sum stays below 2^32; the quotient is
// floor(floor(x / 65536) / 255), and for z < 65536 floor(z / 255) = (z * 0x8081) >> 23.
template <class V>
inline __attribute__((always_inline)) void BlendChannelV(V& out, const V& s, const V& fs, const V& d8, const V& fd,
                                                          int shift) {
  // 8355840 is half the divisor and makes the result round to nearest. The callers pass weights
  // that add up to 65280, so with s at most 65280 the sum is at most 4269834240. For s = 65280, fs
  // = 32640 and d8 = 0, x >> 16 is 32640 and the result is 128, the half of 127.5 rounded up.
  const V x = s * fs + (d8 << 8) * fd + 8355840u;
  V o = ((x >> 16) * 0x8081u) >> 23;
  // The comparison selects per lane. x >> 16 can reach 65535, whose quotient is 257, and without
  // the limit that would spill into the neighbouring channel.
  o = o > 255u ? (V){} + 255u : o;
  // The result is ORed in, so the bits of this channel in out must still be zero.
  out |= o << shift;
}

// Chosen as a template argument, so each kernel is compiled with just one of the two blends and
// does not test for it per pixel.
enum { STEPS_ALPHA, STEPS_COPY };

// Computes P pixels: for each channel the source is t * m + f in steps of 1/256 (65280 is full),
// then it is blended or copied into d. Channel k of planes and of cols starts at k * planeStride,
// so the same code serves the caller's arrays and the packed copies made for short spans.
template <int P, int kBlend>
inline __attribute__((always_inline)) void StepsStep(uint32_t* d, const uint32_t* tx, const uint32_t* planes,
                                                      const uint32_t* cols, size_t planeStride,
                                                      const GPUSTEPSOURCE& src, bool opaque) {
  using V = typename Vec<P>::V32;
  V texel = {}, dd;
  std::memcpy(&dd, d, sizeof dd);
  if (tx) std::memcpy(&texel, tx, sizeof texel);
  V s[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    V t = {};
    // Texels win over planes when both are given, and with neither the channel starts from 0. The
    // shift brings a byte to steps: 255 becomes 65280, the unit the planes already use.
    if (tx) t = ((texel >> (8 * k)) & 0xFFu) << 8;
    else if (planes) std::memcpy(&t, planes + k * planeStride, sizeof t);
    // Without per-pixel colours the contents of colourTo are ignored, so src.m and src.f apply to
    // every channel.
    const uint8_t use = cols ? src.colourTo[k] : static_cast<uint8_t>(GPU_FAST_COLOUR_NONE);
    V c = {};
    if (use != GPU_FAST_COLOUR_NONE) std::memcpy(&c, cols + k * planeStride, sizeof c);
    // Here the per-pixel colour takes the place of src.m, while src.f is still added. In the other
    // case, GPU_FAST_COLOUR_F, the colour takes the place of src.f and src.m still multiplies.
    if (use == GPU_FAST_COLOUR_M) {
      MulUnitV(t, c);
      s[k] = t + src.f[k];
      continue;
    }
    const uint32_t m = src.m[k];
    if (m == 0) t = (V){};
    else if (m != 65280u) MulUnitV(t, m);  // 65280 keeps t
    s[k] = use == GPU_FAST_COLOUR_F ? t + c : t + src.f[k];
  }
  // The forced alpha goes in first. The alpha channel must then be left out of the blend below,
  // since ORing over these bits could not change them.
  V out = (V){} + (opaque ? 0xFF000000u : 0u);
  if constexpr (kBlend == STEPS_ALPHA) {
    // The source alpha weighs all channels, its own included. It must not exceed 65280, or inv
    // would wrap around to a huge weight.
    const V a = s[3], inv = 65280u - a;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) BlendChannelV(out, s[k], a, (dd >> (8 * k)) & 0xFFu, inv, 8 * k);
    if (!opaque) BlendChannelV(out, s[3], a, dd >> 24, inv, 24);
  } else {
#pragma GCC unroll 4
    // Rounds steps to bytes: 65280 + 128 = 65408, and >> 8 gives 255. Nothing clamps here, so s[k]
    // has to stay at or below 65407; 65408 would give 256 and set a bit of the next channel.
    for (int k = 0; k < 4; ++k) out |= ((s[k] + 128u) >> 8) << (8 * k);
  }
  std::memcpy(d, &out, sizeof out);
}

// Whole steps of P pixels, the last partial one as in ForSteps: over the last P pixels
// before the others are written, kept for the pixels no whole step covered.
template <int P, int kBlend>
inline __attribute__((always_inline)) void StepsBody(uint32_t* dst, const GPUSTEPSOURCE& src, size_t n, bool opaque) {
  // Moving by at pixels shifts all sources equally, and the stride stays the same because each
  // channel is an array of its own. A span may hold at most GPU_FAST_CHUNK pixels when planes or
  // colours are used, since beyond that the reads run into the next channel.
  auto step = [&](uint32_t* d, size_t at, const uint32_t* planes, size_t stride) __attribute__((always_inline)) {
    StepsStep<P, kBlend>(d, src.texels ? src.texels + at : nullptr, planes ? planes + at : nullptr,
                         src.colours ? src.colours + at : nullptr, stride, src, opaque);
  };
  if (n < P) {
    uint32_t d[P] = {}, t[P] = {}, pl[4 * P] = {}, co[4 * P] = {};
    std::memcpy(d, dst, n * 4);
    // The copy carries m, f and colourTo along unchanged; only the texel pointer is redirected to
    // the padded array.
    GPUSTEPSOURCE padded = src;
    if (src.texels) {
      std::memcpy(t, src.texels, n * 4);
      padded.texels = t;
    }
    for (int k = 0; k < 4; ++k) {
      // The padded planes are packed P values apart instead of GPU_FAST_CHUNK, which is why the
      // call below passes P as the stride.
      if (src.planes) std::memcpy(pl + k * P, src.planes + k * GPU_FAST_CHUNK, n * 4);
      if (src.colours) std::memcpy(co + k * P, src.colours + k * GPU_FAST_CHUNK, n * 4);
    }
    StepsStep<P, kBlend>(d, padded.texels, src.planes ? pl : nullptr, src.colours ? co : nullptr, P, padded, opaque);
    std::memcpy(dst, d, n * 4);
    return;
  }
  const size_t rest = n % P, last = n - P;
  uint32_t tail[P];
  // Works on a copy for the same reason as in ForSteps: the overlap with the last whole step must
  // not be blended twice. With P = 1 there is never a rest, so this part is skipped.
  if (rest) {
    std::memcpy(tail, dst + last, sizeof tail);
    step(tail, last, src.planes, GPU_FAST_CHUNK);
  }
  for (size_t i = 0; i + P <= n; i += P) step(dst + i, i, src.planes, GPU_FAST_CHUNK);
  if (rest) {
    uint32_t* d = dst + last;
    for (size_t k = P - rest; k < P; ++k) d[k] = tail[k];
  }
}

// Handles any pair of blend modes, one pixel at a time. It builds the same t * m + f source as
// StepsStep and leaves the product to Gpu_MulUnit and the blend to Gpu_BlendPixel.
void StepsAnyScalar(uint32_t* dst, const GPUSTEPSOURCE& src, size_t n, bool opaque, uint32_t srcBlend,
                    uint32_t dstBlend) {
  for (size_t i = 0; i < n; ++i) {
    int32_t s[4];
    for (int k = 0; k < 4; ++k) {
      uint32_t t = 0;
      if (src.texels) t = ((src.texels[i] >> (8 * k)) & 0xFFu) << 8;
      else if (src.planes) t = src.planes[k * GPU_FAST_CHUNK + i];
      uint32_t m = src.m[k], f = src.f[k];
      // A per-pixel colour replaces either the factor or the addend of a channel, never both,
      // because colourTo holds one value per channel.
      if (src.colours && src.colourTo[k] == GPU_FAST_COLOUR_M) m = src.colours[k * GPU_FAST_CHUNK + i];
      if (src.colours && src.colourTo[k] == GPU_FAST_COLOUR_F) f = src.colours[k * GPU_FAST_CHUNK + i];
      s[k] = Gpu_MulUnit(static_cast<int32_t>(m), static_cast<int32_t>(t)) + static_cast<int32_t>(f);
    }
    dst[i] = Gpu_BlendPixel(srcBlend, dstBlend, s, dst[i], opaque);
  }
}

// Stamps out the three span kernels for one vector width. ATTR sets the instruction set of the
// wrapper, and since the bodies are inlined by force, they are compiled for that set too. Code for
// a newer set thus stays inside functions that are called only after the level check.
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

// The same scheme for the steps kernels, with the blend mode fixed in each generated function.
#define MORVA_GPU_STEPS_KERNELS(SUFFIX, ATTR, P)                                                            \
  ATTR void StepsAlpha##SUFFIX(uint32_t* d, const GPUSTEPSOURCE& s, size_t n, bool o) {                    \
    StepsBody<P, STEPS_ALPHA>(d, s, n, o);                                                                \
  }                                                                                                      \
  ATTR void StepsCopy##SUFFIX(uint32_t* d, const GPUSTEPSOURCE& s, size_t n, bool o) {                     \
    StepsBody<P, STEPS_COPY>(d, s, n, o);                                                                 \
  }

// The version with P = 1 serves level 0. It and the Vec4 kernels take no target attribute and
// stand outside the x86-64 guard, so they exist on every platform.
MORVA_GPU_STEPS_KERNELS(Scalar1, , 1)
MORVA_GPU_STEPS_KERNELS(Vec4, , 4)
MORVA_GPU_KERNELS(Vec4, , 4)
#if defined(__x86_64__)
MORVA_GPU_KERNELS(Avx2, __attribute__((target("avx2"))), 8)
MORVA_GPU_KERNELS(Avx512, __attribute__((target("avx512bw"))), 16)
MORVA_GPU_STEPS_KERNELS(Avx2, __attribute__((target("avx2"))), 8)
MORVA_GPU_STEPS_KERNELS(Avx512, __attribute__((target("avx512bw"))), 16)
#endif


// --- samples inside the texture

void FetchInsideScalar(const uint32_t* pixels, size_t pitch, bool linear, int64_t s, int64_t t, int64_t ds,
                       int64_t dt, size_t n, uint32_t* planes) {
  // s and t are texel coordinates with 24 fraction bits, advanced by ds and dt for each pixel.
  for (size_t i = 0; i < n; ++i, s += ds, t += dt) {
    // Rounds to 8 fraction bits. A coordinate of 2.5 texels is 41943040 and becomes s8 = 640:
    // texel 2 (640 >> 8) with weight 128 (640 & 255).
    const int64_t s8 = (s + 32768) >> 16, t8 = (t + 32768) >> 16;
    uint32_t out[4];
    if (linear) {
      const uint32_t fx = static_cast<uint32_t>(s8 & 255), fy = static_cast<uint32_t>(t8 & 255);
      // There is no wrapping or clamping, so the coordinates must not be negative. The linear
      // filter also reads the texel to the right and the row below, whatever the weights, so those
      // have to exist as well.
      const uint32_t* ra = pixels + static_cast<size_t>(t8 >> 8) * pitch + static_cast<size_t>(s8 >> 8);
      const uint32_t* rb = ra + pitch;
      for (int k = 0; k < 4; ++k) {
        // The weights add up to 256, which leaves a row in steps: texels 100 and 200 with fx = 64
        // give 19200 + 12800 = 32000, that is 125 * 256. The row sums are then weighed the same
        // way and shifted back by 8, so the result is at most 65280.
        const uint32_t top = ((ra[0] >> (8 * k)) & 0xFF) * (256 - fx) + ((ra[1] >> (8 * k)) & 0xFF) * fx;
        const uint32_t bot = ((rb[0] >> (8 * k)) & 0xFF) * (256 - fx) + ((rb[1] >> (8 * k)) & 0xFF) * fx;
        out[k] = (top * (256 - fy) + bot * fy + 128) >> 8;
      }
    } else {
      // The added 128 picks the nearest texel, with halves going up: s8 = 640 becomes 768 >> 8 =
      // 3.
      const uint32_t c = pixels[static_cast<size_t>((t8 + 128) >> 8) * pitch + static_cast<size_t>((s8 + 128) >> 8)];
      for (int k = 0; k < 4; ++k) out[k] = ((c >> (8 * k)) & 0xFF) << 8;
    }
    // One array per channel, GPU_FAST_CHUNK apart, is the layout that the steps kernels read as
    // planes.
    for (int k = 0; k < 4; ++k) planes[k * GPU_FAST_CHUNK + i] = out[k];
  }
}


#if defined(__x86_64__)
// P pixels of FetchInsideScalar with gathered texels (the gathers are the callers', in
// code built for their instruction set): the texel indices and weights, then the sums.
// The two texels of a row are weighed blue with red and green with alpha in 16-bit halves
// (each at most 255 * 256), then the rows in 32 bits: the scalar code's sums.
// Lanes from count on repeat the first pixel (inside too); their results go past the span in
// the planes, which hold GPU_FAST_CHUNK values each.
template <int P>
inline __attribute__((always_inline)) void FetchIndex(size_t pitch, bool linear, int64_t s, int64_t t, int64_t ds,
                                                       int64_t dt, size_t count, typename Vec<P>::VI32& idx,
                                                       typename Vec<P>::V32& fx, typename Vec<P>::V32& fy) {
  using V = typename Vec<P>::V32;
  using VI = typename Vec<P>::VI32;
  using VL = typename Vec<P>::VI64;
  VL iota;
  // With 10 pixels and P = 8, the second step has count = 2 and its lanes are 0, 1, 0, 0, 0, 0, 0,
  // 0. Going on counting instead would make the gathers read texels outside the span, possibly
  // outside the texture.
  for (int i = 0; i < P; ++i) iota[i] = static_cast<size_t>(i) < count ? i : 0;
  // Computed in 64 bits because the coordinates carry 24 fraction bits. Only after the shift are
  // they narrowed to the 32-bit lanes that the gathers use as indices.
  const VL sv = (iota * ds + s + 32768) >> 16, tv = (iota * dt + t + 32768) >> 16;
  const VI s8 = __builtin_convertvector(sv, VI), t8 = __builtin_convertvector(tv, VI);
  const VI p = (VI){} + static_cast<int32_t>(pitch);
  if (linear) {
    // The index counts texels from the base pointer. All four linear gathers share it and differ
    // only in their base: px, px + 1, px + pitch and px + pitch + 1.
    idx = (t8 >> 8) * p + (s8 >> 8);
    fx = (V)(s8 & 255);
    fy = (V)(t8 & 255);
  } else {
    // fx and fy are left unset for point sampling, and the caller goes on to the next step before
    // using them.
    idx = ((t8 + 128) >> 8) * p + ((s8 + 128) >> 8);
  }
}

template <int P>
inline __attribute__((always_inline)) void FetchPoint(const typename Vec<P>::V32& c, uint32_t* planes) {
  using V = typename Vec<P>::V32;
  // Stores bytes as steps, the same unit that FetchLinear produces. Each channel receives a full P
  // values.
  for (int k = 0; k < 4; ++k) {
    const V out = ((c >> (8 * k)) & 0xFFu) << 8;
    std::memcpy(planes + k * GPU_FAST_CHUNK, &out, sizeof out);
  }
}

template <int P>
inline __attribute__((always_inline)) void FetchLinear(const typename Vec<P>::V32* c, const typename Vec<P>::V32& fx,
                                                        const typename Vec<P>::V32& fy, uint32_t* planes) {
  using V = typename Vec<P>::V32;
  const V gx = 256u - fx, gy = 256u - fy;
  for (int h = 0; h < 2; ++h) {  // blue and red, then green and alpha
    // One 32-bit multiplication weighs two channels. The weights add up to 256, so the low half is
    // at most 65280 and never carries into the high one.
    const V top = ((c[0] >> (8 * h)) & 0x00FF00FFu) * gx + ((c[1] >> (8 * h)) & 0x00FF00FFu) * fx;
    const V bot = ((c[2] >> (8 * h)) & 0x00FF00FFu) * gx + ((c[3] >> (8 * h)) & 0x00FF00FFu) * fx;
    // The second weighting needs up to 24 bits, more than a half offers, so the two channels are
    // separated before it.
    const V lo = ((top & 0xFFFFu) * gy + (bot & 0xFFFFu) * fy + 128u) >> 8;
    const V hi = ((top >> 16) * gy + (bot >> 16) * fy + 128u) >> 8;
    std::memcpy(planes + h * GPU_FAST_CHUNK, &lo, sizeof lo);
    // The low halves are channels 0 and 1, the high halves channels 2 and 3, so the high result
    // lands two planes further on.
    std::memcpy(planes + (h + 2) * GPU_FAST_CHUNK, &hi, sizeof hi);
  }
}

// Steps through the span P pixels at a time, computing each start directly from s and t. The final
// step still stores P values per channel, so the planes are overwritten up to n rounded up to a
// multiple of P, and that must fit in GPU_FAST_CHUNK. Point sampling needs one gather per step,
// linear filtering four.
#define MORVA_GPU_FETCH(SUFFIX, ATTR, P, GATHER)                                                             \
  ATTR void FetchInside##SUFFIX(const uint32_t* px, size_t pitch, bool linear, int64_t s, int64_t t, int64_t ds, \
                                int64_t dt, size_t n, uint32_t* planes) {                                  \
    using V = Vec<P>::V32;                                                                                 \
    size_t i = 0;                                                                                          \
    for (; i < n; i += P) {                                                                                \
      const int64_t at = static_cast<int64_t>(i);                                                          \
      Vec<P>::VI32 idx;                                                                                    \
      V fx, fy, c[4];                                                                                      \
      FetchIndex<P>(pitch, linear, s + ds * at, t + dt * at, ds, dt, n - i, idx, fx, fy);                  \
      c[0] = (V)GATHER(px, idx);                                                                           \
      if (!linear) {                                                                                       \
        FetchPoint<P>(c[0], planes + i);                                                                   \
        continue;                                                                                          \
      }                                                                                                    \
      c[1] = (V)GATHER(px + 1, idx);                                                                       \
      c[2] = (V)GATHER(px + pitch, idx);                                                                   \
      c[3] = (V)GATHER(px + pitch + 1, idx);                                                               \
      FetchLinear<P>(c, fx, fy, planes + i);                                                               \
    }                                                                                                      \
  }

// The scale of 4 turns texel indices into byte offsets.
#define MORVA_GATHER8(BASE, IDX) _mm256_i32gather_epi32(reinterpret_cast<const int*>(BASE), (__m256i)(IDX), 4)
// All 16 mask bits are set, so every lane is loaded and the zero vector never shows in the result.
#define MORVA_GATHER16(BASE, IDX) _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, (__m512i)(IDX), (BASE), 4)
MORVA_GPU_FETCH(Avx2, __attribute__((target("avx2"))), 8, MORVA_GATHER8)
MORVA_GPU_FETCH(Avx512, __attribute__((target("avx512f,avx512bw"))), 16, MORVA_GATHER16)
#undef MORVA_GATHER8
#undef MORVA_GATHER16
#endif

#if defined(__x86_64__)
// The fading picture: texels with a colour white on red, green and blue (m 65280, no fill)
// and any alpha A (in steps), blended SRCALPHA, INVSRCALPHA. A colour channel is
// floor(z / 255) with z = floor(N / 256), N = A * t + (65280 - A) * D + 32640 the colour
// rule's blend numerator over 65280 (t, D the texel's and the target's bytes); z <= 65152,
// so all of it is done in 16-bit lanes, two channels of a pixel per pair of lanes:
//   z = floor((A * (t - D + 256) + 32640) / 256) - A + 255 * D
// where P = A * (t - D + 256) < 2^25 is taken as its high and low halves, floor((P + 32640)
// / 256) = 256 * high + (avg(low, 32639) >> 7), and the sum is exact modulo 2^16 because z
// fits in 16 bits. floor(z / 255) = (z * 0x8081) >> 23 for z < 66052. (Checked against the
// blend formula for every A <= 65280, t and D.) Alpha takes the general formula.
template <int P>
inline __attribute__((always_inline)) void FadeAlpha(const typename Vec<P>::V32& tx, uint32_t m3,
                                                      typename Vec<P>::V32& a) {
  using V = typename Vec<P>::V32;
  // Gives A, the texel's alpha times m3 in steps. The factors 0 and 65280 skip the multiplication,
  // as they do in StepsStep.
  a = (tx >> 24) << 8;
  if (m3 == 0) a = (V){};
  else if (m3 != 65280u) MulUnitV(a, m3);
}

// Example: t = 200, D = 100, A = 32768. up = 356, A * up has high 178 and low 0, c = 127, and z =
// 45568 + 127 - 32768 + 25500 = 38427, whose quotient by 255 is 150. The 256 in up keeps it
// positive for the unsigned multiplication, and subtracting a16 takes it out again. The alpha
// lanes of q are meaningless and masked off. Short spans and remainders work as in ForSteps.
#define MORVA_GPU_FADE(SUFFIX, ATTR, P, VT, MULHI, AVG)                                                     \
  ATTR inline __attribute__((always_inline)) void FadeStep##SUFFIX(uint32_t* d, const uint32_t* tx, uint32_t m3, \
                                                                    bool opaque) {                         \
    using V = Vec<P>::V32;                                                                                  \
    using H = Vec<P>::V16;                                                                                  \
    V texel, dd, a;                                                                                         \
    std::memcpy(&texel, tx, sizeof texel);                                                                  \
    std::memcpy(&dd, d, sizeof dd);                                                                         \
    const V ta = texel & 0xFF000000u;                                                                       \
    if (AllZero<P>(ta) || m3 == 0) { /* A = 0: the target stays */                                          \
      const V out = dd | (opaque ? 0xFF000000u : 0u);                                                       \
      std::memcpy(d, &out, sizeof out);                                                                     \
      return;                                                                                               \
    }                                                                                                       \
    if (AllZero<P>(ta ^ 0xFF000000u)) { /* A = m3 */                                                        \
      if (m3 == 65280u) {                                                                                   \
        std::memcpy(d, &texel, sizeof texel);                                                               \
        return;                                                                                             \
      }                                                                                                     \
      a = (V){} + m3;                                                                                       \
    } else {                                                                                                \
      FadeAlpha<P>(texel, m3, a);                                                                           \
    }                                                                                                       \
    const H a16 = (H)(a | (a << 16));                                                                       \
    H q[2];                                                                                                 \
    _Pragma("GCC unroll 2") for (int h = 0; h < 2; ++h) {                                                  \
      const H t = (H)((texel >> (8 * h)) & 0x00FF00FFu), dst = (H)((dd >> (8 * h)) & 0x00FF00FFu);         \
      const H up = t - dst + 256;                                                                           \
      const H high = (H)MULHI((VT)a16, (VT)up), low = a16 * up;                                             \
      const H c = (H)AVG((VT)low, (VT)((H){} + 32639)) >> 7;                                                \
      const H z = (high << 8) + c - a16 + (dst << 8) - dst;                                                 \
      q[h] = (H)MULHI((VT)z, (VT)((H){} + 0x8081)) >> 7;                                                    \
    }                                                                                                       \
    V out = ((V)q[0] | ((V)q[1] << 8)) & 0x00FFFFFFu;                                                       \
    if (opaque) out |= 0xFF000000u;                                                                         \
    else BlendChannelV(out, a, a, dd >> 24, 65280u - a, 24);                                                \
    std::memcpy(d, &out, sizeof out);                                                                       \
  }                                                                                                         \
  ATTR void Fade##SUFFIX(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t m3, bool opaque) {         \
    if (n < P) {                                                                                            \
      uint32_t d[P] = {}, t[P] = {};                                                                        \
      std::memcpy(d, dst, n * 4);                                                                           \
      std::memcpy(t, texels, n * 4);                                                                        \
      FadeStep##SUFFIX(d, t, m3, opaque);                                                                   \
      std::memcpy(dst, d, n * 4);                                                                           \
      return;                                                                                               \
    }                                                                                                       \
    const size_t rest = n % P, last = n - P;                                                                \
    uint32_t tail[P];                                                                                       \
    if (rest) {                                                                                             \
      std::memcpy(tail, dst + last, sizeof tail);                                                           \
      FadeStep##SUFFIX(tail, texels + last, m3, opaque);                                                    \
    }                                                                                                       \
    for (size_t i = 0; i + P <= n; i += P) FadeStep##SUFFIX(dst + i, texels + i, m3, opaque);               \
    if (rest)                                                                                               \
      for (size_t k = P - rest; k < P; ++k) dst[last + k] = tail[k];                                        \
  }

// The four-pixel version needs no target attribute because SSE2 belongs to the x86-64 baseline.
MORVA_GPU_FADE(Sse2, , 4, __m128i, _mm_mulhi_epu16, _mm_avg_epu16)
MORVA_GPU_FADE(Avx2, __attribute__((target("avx2"))), 8, __m256i, _mm256_mulhi_epu16, _mm256_avg_epu16)
MORVA_GPU_FADE(Avx512, __attribute__((target("avx512f,avx512bw"))), 16, __m512i, _mm512_mulhi_epu16,
               _mm512_avg_epu16)
#endif

int DetectLevel() {
#if defined(__x86_64__)
  // Prepares the feature data that the queries below read.
  __builtin_cpu_init();
  // The widest set is asked for first, since a processor with AVX-512BW also reports AVX2.
  if (__builtin_cpu_supports("avx512bw")) return 3;
  if (__builtin_cpu_supports("avx2")) return 2;
#endif
  // Level 1 is the lowest that detection returns. The scalar level 0 is reached by forcing it.
  return 1;
}

// Set during static initialization. A kernel called from another file's static initializer may run
// earlier and would then see 0, the scalar level.
const int g_cpuLevel = DetectLevel();
// A negative value means that no level is forced.
std::atomic<int> g_forcedLevel{-1};

}  // namespace

// Forcing can only lower the level: 3 on a processor of level 2 still gives 2, so no kernel runs
// with instructions the processor lacks. Relaxed order is enough because no other data depends on
// this number.
int GpuFast_Level() {
  int forced = g_forcedLevel.load(std::memory_order_relaxed);
  return forced >= 0 && forced < g_cpuLevel ? forced : g_cpuLevel;
}

// Takes effect at the next level query, on any thread. A negative level returns to the detected
// one.
void GpuFast_ForceLevel(int level) { g_forcedLevel.store(level, std::memory_order_relaxed); }

// Blends a masked and filled span by its source alpha. The default case takes level 1, and on
// platforms other than x86-64 every level except 0.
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

// Overwrites the span with the masked and filled texels, or with fill alone when texels is null.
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

// Cross-fades two texel spans into dst with the per-channel weights in p.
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

// The general form for any pair of blend modes. It has no vector version and does not look at the
// level.
void GpuFast_SelectBlend(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                         bool opaqueTarget, uint32_t srcBlend, uint32_t dstBlend) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = ((texels ? texels[i] : 0u) & texelMask) | fill;
    // An opaque target counts as alpha 255 whatever its top byte holds, so the modes that read the
    // target see 255 in channel 3.
    uint32_t d = opaqueTarget ? (dst[i] | 0xFF000000u) : dst[i];
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t x = ((s >> (8 * k)) & 0xFF) * Factor8(srcBlend, s, d, k) +
                   ((d >> (8 * k)) & 0xFF) * Factor8(dstBlend, s, d, k);
      // The two weights can add up to 510 here, which takes x beyond the range of Div255Round, so
      // this divides directly and then clamps. With One and One, 200 over 100 gives x = 76500, o =
      // 300, and 255 is stored.
      uint32_t o = (2 * x + 255) / 510;
      out |= (o > 255 ? 255u : o) << (8 * k);
    }
    dst[i] = opaqueTarget ? (out | 0xFF000000u) : out;
  }
}

// Chooses the cheapest kernel that covers the request: the fade kernel for plain texels under a
// constant alpha factor, the steps kernels for alpha blending and copying, and the pixel loop for
// all other modes.
void GpuFast_StepsBlend(uint32_t* dst, const GPUSTEPSOURCE& src, size_t n, bool opaqueTarget, uint32_t srcBlend,
                        uint32_t dstBlend) {
  const uint32_t one = static_cast<uint32_t>(GpuBlend::One), zero = static_cast<uint32_t>(GpuBlend::Zero);
  const bool alpha = srcBlend == static_cast<uint32_t>(GpuBlend::SrcAlpha) &&
                     dstBlend == static_cast<uint32_t>(GpuBlend::InvSrcAlpha);
  const bool copy = srcBlend == one && dstBlend == zero;
  // Other blend pairs take this path at every level, since the vector kernels know just these two.
  if (!alpha && !copy) {
    StepsAnyScalar(dst, src, n, opaqueTarget, srcBlend, dstBlend);
    return;
  }
#if defined(__x86_64__)
  const int level = GpuFast_Level();
  // The fade kernels take only texels and the alpha factor, so everything else must be neutral:
  // colour factors of 65280, no addends and no per-pixel colours. The planes need no test, because
  // texels take precedence over them anyway. Level 0 is excluded so that forcing it really runs
  // the scalar kernel.
  if (alpha && level >= 1 && src.texels && !src.colours && src.m[0] == 65280u && src.m[1] == 65280u && src.m[2] == 65280u &&
      !(src.f[0] | src.f[1] | src.f[2] | src.f[3])) {
    if (level == 1) FadeSse2(dst, src.texels, n, src.m[3], opaqueTarget);
    else if (level == 2) FadeAvx2(dst, src.texels, n, src.m[3], opaqueTarget);
    else FadeAvx512(dst, src.texels, n, src.m[3], opaqueTarget);
    return;
  }
#endif
  switch (GpuFast_Level()) {
    case 0:
      alpha ? StepsAlphaScalar1(dst, src, n, opaqueTarget) : StepsCopyScalar1(dst, src, n, opaqueTarget);
      return;
#if defined(__x86_64__)
    case 2: alpha ? StepsAlphaAvx2(dst, src, n, opaqueTarget) : StepsCopyAvx2(dst, src, n, opaqueTarget); return;
    case 3: alpha ? StepsAlphaAvx512(dst, src, n, opaqueTarget) : StepsCopyAvx512(dst, src, n, opaqueTarget); return;
#endif
    default: alpha ? StepsAlphaVec4(dst, src, n, opaqueTarget) : StepsCopyVec4(dst, src, n, opaqueTarget); return;
  }
}

void GpuFast_FetchInside(const uint32_t* pixels, size_t pitch, bool linear, int64_t s, int64_t t, int64_t ds,
                         int64_t dt, size_t n, uint32_t* planes) {
  // Levels 0 and 1 share the scalar loop, as there is no gather version four pixels wide. The
  // scalar loop writes exactly n values per channel, while the other two may write beyond them, so
  // callers must not keep data behind the span.
  switch (GpuFast_Level()) {
#if defined(__x86_64__)
    case 2: FetchInsideAvx2(pixels, pitch, linear, s, t, ds, dt, n, planes); return;
    case 3: FetchInsideAvx512(pixels, pitch, linear, s, t, ds, dt, n, planes); return;
#endif
    default: FetchInsideScalar(pixels, pitch, linear, s, t, ds, dt, n, planes); return;
  }
}
