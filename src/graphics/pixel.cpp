// HSV packing, colour filters, border helpers, the rule-image cross-fade and Pixel_Blend.
#include "graphics/pixel.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/gpu/gpu_fast.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Shift 16 gives red, 8 green and 0 blue. The mask drops the higher channels.
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }
// Nothing is masked here, so an argument above 255 would spill into the next channel. The top byte
// comes out 0, which lets callers OR an alpha in.
inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Row lengths are in bytes, so the step is taken on a byte pointer and cast back, keeping the
// constness of T. The product is formed in ptrdiff_t, so large images do not overflow 32 bits and
// negative rows or row lengths step backwards.
template <typename T>
T* RowAt(T* base, int32_t rowBytes, int32_t row) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) +
                              static_cast<ptrdiff_t>(rowBytes) * row);
}

// A zero or negative side counts as an empty image, which the callers use as their early exit.
// Both sides are widened before the multiplication.
size_t PixelCount(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Table of 256 progress rows by 256 rule values, built once for the program's life.
const std::array<uint8_t, 256 * 256>& RuleRamp() {
  // A function-local static is filled on the first call, and C++ makes that initialisation happen
  // once even with several threads.
  static const std::array<uint8_t, 256 * 256> table = [] {
    std::array<uint8_t, 256 * 256> t{};
    for (int r = 0; r < 256; ++r) {
      // The range 0 to 383 is 255 plus the ramp's width of 128, so row 0 is all 0 and row 255 is
      // all 255, even for rule value 255: (383 - 255) * 255 / 128 = 255.
      const int base = 383 * r / 255;
      for (int i = 0; i < 256; ++i) {
        // Each rule value ramps over 128 units of base. For progress 128 base is 192: rule value
        // 64 gives 255 (done), 128 gives 127 (partway) and 192 gives 0 (not begun).
        const int g = (base - i) * 255 / 128;
        uint8_t v;
        if (g >= 255) {
          v = 255;
        } else if (g <= 0) {
          v = 0;
        } else {
          // A quarter cosine wave makes the change start slowly and speed up: g = 127 gives a
          // weight of 74, not 127.
          v = static_cast<uint8_t>((1.0 - std::cos(g * 1.57079632675 / 255)) * 255);
        }
        t[r * 256 + i] = v;
      }
    }
    return t;
  }();
  return table;
}

// Source over destination, the shared arithmetic of the normal and half-normal kinds.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t sa) {
  const uint32_t da = d >> 24;
  // The combined alpha is never below either input, so it is 0 only when both are 0.
  const uint32_t a = sa + da - sa * da / 255;
  // With no alpha to divide by, the colours are averaged. Clearing each channel's low bit first
  // keeps the shift from pushing it into the channel below.
  if (a == 0) return ((s & 0xFEFEFEu) + (d & 0xFEFEFEu)) >> 1;
  // The destination's share is what the source leaves uncovered. With sa = 128 and da = 255, a is
  // 255 and k is 127, so source 255 over destination 0 gives 128. The sum k + sa never exceeds a,
  // so each quotient fits its byte.
  const uint32_t k = (255 - sa) * da / 255;
  uint32_t out = a << 24;
  for (int sh = 0; sh <= 16; sh += 8) out |= (Ch(d, sh) * k + Ch(s, sh) * sa) / a << sh;
  return out;
}

// Kind is a compile-time constant, so each instantiation holds just its own branch and the pixel
// loop makes no choice of kind.
template <int Kind>
inline uint32_t BlendOne(uint32_t s, uint32_t d) {
  const uint32_t sa = s >> 24, da = d >> 24;
  if constexpr (Kind == PIXEL_BLEND_NORMAL) {
    return Over(s, d, sa);
  } else if constexpr (Kind == PIXEL_BLEND_HALF_NORMAL) {
    // Full source alpha 255 becomes 127 here, and the result's alpha is worked out from the halved
    // value too.
    return Over(s, d, sa >> 1);
  } else if constexpr (Kind == PIXEL_BLEND_BEHIND) {
    const uint32_t a = sa + da - sa * da / 255;
    if (a == 0) return ((s & 0xFEFEFEu) + (d & 0xFEFEFEu)) >> 1;
    // The roles of Over are swapped: the source gets only what the destination leaves open. With
    // da = 255, k is 0 and the destination pixel comes out unchanged.
    const uint32_t k = (255 - da) * sa / 255;
    uint32_t out = a << 24;
    for (int sh = 0; sh <= 16; sh += 8) out |= (Ch(d, sh) * da + Ch(s, sh) * k) / a << sh;
    return out;
  } else if constexpr (Kind == PIXEL_BLEND_WRITE) {
    return s;
  } else if constexpr (Kind == PIXEL_BLEND_ALPHA_WRITE) {
    return (d & 0xFFFFFFu) | (sa << 24);
  } else if constexpr (Kind == PIXEL_BLEND_ALPHA_MULTIPLY) {
    // The alphas multiply as fractions of 255: 128 and 128 give 64. The colour is the
    // destination's.
    return (d & 0xFFFFFFu) | (sa * da / 255) << 24;
  } else {
    // The remaining kinds work channel by channel and keep the destination alpha. The source alpha
    // plays no part, so a source pixel with alpha 0 still changes the colour.
    uint32_t out = da << 24;
    for (int sh = 0; sh <= 16; sh += 8) {
      const uint32_t sc = Ch(s, sh), dc = Ch(d, sh);
      uint32_t v;
      if constexpr (Kind == PIXEL_BLEND_MULTIPLY) {
        v = sc * dc / 255;
      } else if constexpr (Kind == PIXEL_BLEND_SCREEN) {
        v = sc + dc - sc * dc / 255;
        if (v > 255) v = 255;
      } else if constexpr (Kind == PIXEL_BLEND_DODGE) {
        // A source of 255 is handled apart because the divisor would be 0. Otherwise the
        // destination is brightened: sc = 128 and dc = 100 give 25500 / 127 = 200.
        v = sc == 255 ? 255 : dc * 255 / (255 - sc);
        if (v > 255) v = 255;
      } else if constexpr (Kind == PIXEL_BLEND_SUBTRACT) {
        // The values are unsigned, so a plain subtraction below 0 would wrap to a huge number and
        // spoil the other channels.
        v = dc > sc ? dc - sc : 0;
      } else {  // add, true add
        // The sum can reach 510, so it is capped before being shifted into place: 200 + 100 gives
        // 255.
        v = sc + dc;
        if (v > 255) v = 255;
      }
      out |= v << sh;
    }
    return out;
  }
}

template <int Kind>
void BlendRect(uint32_t* dst, int32_t dstRowBytes, const uint32_t* src, int32_t srcRowBytes,
               int32_t width, int32_t height) {
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* d = RowAt(dst, dstRowBytes, row);
    if constexpr (Kind == PIXEL_BLEND_INVERT) {
      // XOR with 24 set bits turns each colour channel c into 255 - c and leaves alpha alone; a
      // second pass restores the picture.
      for (int32_t i = 0; i < width; ++i) d[i] ^= 0xFFFFFFu;  // the source is not read
    } else {
      const uint32_t* s = RowAt(src, srcRowBytes, row);
      for (int32_t i = 0; i < width; ++i) d[i] = BlendOne<Kind>(s[i], d[i]);
    }
  }
}

}  // namespace

uint32_t Pixel_RgbToHsv(uint32_t colour) {
  const int r = static_cast<int>(Ch(colour, 16)), g = static_cast<int>(Ch(colour, 8)),
            b = static_cast<int>(Ch(colour, 0));
  // Which channel counts as the largest decides the hue formula; ties follow this order.
  int max;
  // Blue wins every tie it is part of, and green wins a tie with red. Yellow (255, 255, 0)
  // therefore uses the green formula: 120 + 60 * -255 / 255 = 60.
  char channel;
  if (r > g) {
    if (r > b) {
      max = r;
      channel = 'r';
    } else {
      max = b;
      channel = 'b';
    }
  } else if (g > b) {
    max = g;
    channel = 'g';
  } else {
    max = b;
    channel = 'b';
  }
  int min = r < g ? r : g;
  if (b < min) min = b;
  // Greys have no hue, so only the value is packed. Leaving here also keeps d, and max for black,
  // from being a divisor of 0 below.
  if (max == min) return static_cast<uint32_t>(max);
  const int d = max - min;
  const int s = d * 255 / max;
  if (s == 0) return static_cast<uint32_t>(max);
  int h;
  if (channel == 'r') {
    // Multiplying by 60 before dividing keeps the fraction that integer division would lose. The
    // result is negative when blue exceeds green: (255, 0, 128) gives -30, which the wrap below
    // turns into 330.
    h = 60 * (g - b) / d;
  } else if (channel == 'g') {
    h = 120 + 60 * (b - r) / d;
  } else {
    h = 240 + 60 * (r - g) / d;
  }
  if (h < 0) h += 360;
  return static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(s) << 8 |
         static_cast<uint32_t>(max);
}

uint32_t Pixel_HsvToRgb(uint32_t hsv) {
  const uint32_t h = hsv >> 16, s = Ch(hsv, 8), v = Ch(hsv, 0);
  if (s == 0) return Rgb(v, v, v);
  // This is the position inside the 60-degree sector, scaled to 0-354 in steps of 6. Hue 90 gives
  // f = 180 in sector 1, halfway through.
  const uint32_t f = (6 * h) % 360;
  const uint32_t i = h / 60;
  // p is the lowest channel, q falls across the sector and t rises. For hue 90, saturation 255 and
  // value 200 they are 0, 100 and 100, so case 1 returns (100, 200, 0).
  const uint32_t p = v * (255 - s) / 255;
  const uint32_t q = v * (255 - s * f / 360) / 255;
  const uint32_t t = v * (255 - s * (360 - f) / 360) / 255;
  switch (i) {
    case 0: return Rgb(v, t, p);
    case 1: return Rgb(q, v, p);
    case 2: return Rgb(p, v, t);
    case 3: return Rgb(p, q, v);
    case 4: return Rgb(t, p, v);
    // Hues from 300 up come here, the sector from magenta back to red.
    default: return Rgb(v, p, q);
  }
}

void Pixel_Colourise(uint32_t colour, const uint32_t* src, int32_t width, int32_t height,
                     uint32_t* dst) {
  const size_t n = PixelCount(width, height);
  if (!n || !src || !dst) return;
  // Only the hue bits are kept. A grey colour packs hue 0, so it tints towards red.
  const uint32_t hue = Pixel_RgbToHsv(colour) & 0xFFFF0000u;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = src[i];
    const uint32_t hsv = hue | (Pixel_RgbToHsv(p) & 0xFFFFu);
    // Grey pixels have saturation 0, for which Pixel_HsvToRgb ignores the hue, so they stay grey.
    // It returns a zero top byte, ready to take the pixel's own alpha.
    dst[i] = Pixel_HsvToRgb(hsv) | (p & 0xFF000000u);
  }
}

void Pixel_Mono(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst) {
  const size_t n = PixelCount(width, height);
  if (!n || !src || !dst) return;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = src[i];
    // The weights for green, red and blue add up to 256, so the shift by 8 maps white to exactly
    // 255.
    const uint32_t grey = (154 * Ch(p, 8) + 77 * Ch(p, 16) + 25 * Ch(p, 0)) >> 8;
    dst[i] = (p & 0xFF000000u) | Rgb(grey, grey, grey);
  }
}

void Pixel_Sepia(const uint32_t* src, int32_t width, int32_t height, uint32_t* dst) {
  const size_t n = PixelCount(width, height);
  if (!n || !src || !dst) return;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = src[i];
    const float y = 0.299f * static_cast<float>(Ch(p, 16)) +
                    0.587f * static_cast<float>(Ch(p, 8)) +
                    0.114f * static_cast<float>(Ch(p, 0));
    // The three factors are below 1, so no channel can pass 255. White becomes (220, 195, 164).
    const auto r = static_cast<uint32_t>(0.866f * y);
    const auto g = static_cast<uint32_t>(0.768f * y);
    const auto b = static_cast<uint32_t>(0.647f * y);
    dst[i] = (p & 0xFF000000u) | Rgb(r, g, b);
  }
}

void Pixel_ClearEdgeAlpha(uint32_t* pixels, int32_t width, int32_t height) {
  if (!PixelCount(width, height) || !pixels) return;
  const size_t w = static_cast<size_t>(width);
  // Rows are taken as packed, width pixels apart. With a height of 1 this is the first row again,
  // and masking twice does no harm.
  uint32_t* last = pixels + w * static_cast<size_t>(height - 1);
  for (size_t i = 0; i < w; ++i) {
    pixels[i] &= 0xFFFFFFu;
    last[i] &= 0xFFFFFFu;
  }
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* p = pixels + w * static_cast<size_t>(row);
    p[0] &= 0xFFFFFFu;
    p[w - 1] &= 0xFFFFFFu;
  }
}

uint32_t* Pixel_AddBorder(const uint32_t* pixels, int32_t width, int32_t height) {
  if (!PixelCount(width, height) || !pixels) return nullptr;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t ow = w + 2;
  // The block comes from the C allocator and passes to the caller.
  auto* out = static_cast<uint32_t*>(std::calloc(ow * (h + 2), sizeof(uint32_t)));
  if (!out) return nullptr;
  for (size_t row = 0; row < h; ++row) {
    const uint32_t* s = pixels + row * w;
    uint32_t* d = out + (row + 1) * ow;
    // The side pixels must be in place before the top and bottom rows are copied, because the
    // corners come along with those copies.
    d[0] = s[0];
    std::memcpy(d + 1, s, w * sizeof(uint32_t));
    d[w + 1] = s[w - 1];
  }
  std::memcpy(out, out + ow, ow * sizeof(uint32_t));
  std::memcpy(out + (h + 1) * ow, out + h * ow, ow * sizeof(uint32_t));
  return out;
}

bool Pixel_SpreadBorder(uint32_t* pixels, int32_t width, int32_t height) {
  if (!PixelCount(width, height) || !pixels) return false;
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  const size_t ow = w + 2;
  uint32_t* out = pixels;
  // From the last row up: each row lands past the end of where it was read, and past every
  // row still to move.
  for (size_t row = h; row-- > 0;) {
    // For a 3 x 2 image the output rows are 5 wide: row 1 moves from pixels 3-5 to 11-13, then row
    // 0 from 0-2 to 6-8. Going downwards instead, row 0 with its border would overwrite row 1
    // before it was read.
    uint32_t* d = out + (row + 1) * ow;
    std::memmove(d + 1, out + row * w, w * sizeof(uint32_t));
    d[0] = d[1];
    d[w + 1] = d[w];
  }
  // This must wait for the loop, since the top border row lies over the place where the first
  // image row was stored.
  std::memcpy(out, out + ow, ow * sizeof(uint32_t));
  std::memcpy(out + (h + 1) * ow, out + h * ow, ow * sizeof(uint32_t));
  return true;
}

uint8_t Pixel_RuleRamp(int32_t progress, int32_t ruleValue) {
  if (progress < 0) progress = 0;
  if (progress > 255) progress = 255;
  // Only the low byte of the rule value counts, so 256 acts as 0 and -1 as 255.
  return RuleRamp()[static_cast<size_t>(progress) * 256 + (static_cast<uint32_t>(ruleValue) & 0xFF)];
}

namespace {

// One pixel of the rule blend: B, G and R mixed by the weight k; the output's alpha byte
// stays as it was.
inline void RulePixel(uint32_t op, uint32_t np, uint32_t* dst, uint32_t k) {
  // Each half is shifted down on its own before adding, exactly as in RuleRowAvx2; both must
  // change together or pixels would differ between the two paths. New 200 and old 100 at k = 128
  // give 100 + 49 = 149.
  uint32_t mixed = 0;
  for (int sh = 0; sh <= 16; sh += 8)
    mixed |= (((Ch(np, sh) * k) >> 8) + ((Ch(op, sh) * (255 - k)) >> 8)) << sh;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(dst);
  // Three single-byte writes leave the fourth byte, alpha, unwritten. This relies on the B, G, R,
  // A order in memory.
  bytes[0] = static_cast<uint8_t>(mixed);
  bytes[1] = static_cast<uint8_t>(mixed >> 8);
  bytes[2] = static_cast<uint8_t>(mixed >> 16);
}

// count pixels whose rule values are the bytes r[i * kStep] (or 0 when r is null): the first
// byte of 32-bit rule pixels (kStep 4) or a rule of one byte a pixel (kStep 1).
template <int kStep>
void RuleRowScalar(const uint32_t* o, const uint32_t* n, const uint8_t* r, uint32_t* dst, int32_t count,
                   const uint8_t* ramp) {
  // Without a rule every pixel takes the weight of rule value 0, which reaches 255 at progress 86,
  // so such a fade ends well before progress 255.
  for (int32_t i = 0; i < count; ++i) RulePixel(o[i], n[i], dst + i, ramp[r ? r[i * kStep] : 0]);
}

#if defined(__x86_64__)
// Eight pixels a step in 16-bit lanes: every product n * k and o * (255 - k) is at most
// 255 * 255, so it fits a lane, and the two halves shifted by 8 add up to at most 254.
// weights[v] holds the weight of rule value v in both 16-bit halves.
template <int kStep>
__attribute__((target("avx2"))) void RuleRowAvx2(const uint32_t* o, const uint32_t* n, const uint8_t* r,
                                                  uint32_t* dst, int32_t count, const uint8_t* ramp,
                                                  const uint32_t* weights) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i fixedWeight = _mm256_set1_epi32(static_cast<int>(weights[0]));
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i k = fixedWeight;
    if (r) {
      __m256i idx;
      // Four-byte rules load eight whole pixels and mask out the first byte of each. One-byte
      // rules load just 8 bytes, so the read does not run past the group.
      if constexpr (kStep == 4)
        idx = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 4 * i)), byteMask);
      else
        idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + i)));
      k = _mm256_i32gather_epi32(reinterpret_cast<const int*>(weights), idx, 4);
    }
    // Each weight is doubled to cover its pixel's four 16-bit channels. Unpacking works within
    // 128-bit halves, so the low part holds pixels 0, 1, 4 and 5, the same split as the byte
    // unpacking of the images below.
    const __m256i kLo = _mm256_unpacklo_epi32(k, k), kHi = _mm256_unpackhi_epi32(k, k);
    const __m256i np = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i));
    const __m256i op = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
    const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(np, zero), kLo), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(op, zero), _mm256_sub_epi16(full, kLo)), 8));
    const __m256i hi = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(np, zero), kHi), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(op, zero), _mm256_sub_epi16(full, kHi)), 8));
    // Packing also works within 128-bit halves, which undoes the unpacking and restores the pixel
    // order.
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    // The mixed alpha is thrown away and the output's old alpha put back, which is why dst is
    // loaded first.
    const __m256i out = _mm256_or_si256(_mm256_andnot_si256(alphaMask, mixed), _mm256_and_si256(dp, alphaMask));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
  }
  // The last 0 to 7 pixels go through the scalar code, with the rule pointer advanced by its own
  // step.
  RuleRowScalar<kStep>(o + i, n + i, r ? r + i * kStep : nullptr, dst + i, count - i, ramp);
}
#endif

// The rule blend of both public forms: rule values are bytes kStep apart within a rule row.
template <int kStep>
void RuleBlend(const uint32_t* oldImage, const uint32_t* newImage, int32_t imageRowBytes, const uint8_t* rule,
               int32_t ruleWidth, int32_t ruleHeight, int32_t ruleRowBytes, uint32_t* out, int32_t outRowBytes,
               int32_t x, int32_t y, int32_t width, int32_t height, int32_t progress) {
  if (!oldImage || !newImage || !out || width <= 0 || height <= 0) return;
  if (progress < 0) progress = 0;
  if (progress > 255) progress = 255;
  const uint8_t* ramp = RuleRamp().data() + static_cast<size_t>(progress) * 256;
  const bool haveRule = rule && ruleWidth > 0 && ruleHeight > 0;
  // Columns inside the rule image read it in place; those left and right of it take its
  // first or last pixel of the row.
  const int32_t end = x + width;
  // Without a rule the whole span counts as inside and the edge loops are skipped.
  int32_t inFrom = x, inTo = end;
  if (haveRule) {
    // With x = 3, width 10 and a rule 8 wide, columns 3-7 read the rule and 8-12 repeat its pixel
    // 7. If the rectangle lies wholly to one side, inFrom equals inTo and the middle part is
    // empty.
    inFrom = x < 0 ? (end < 0 ? end : 0) : x;
    inTo = end > ruleWidth ? (ruleWidth > inFrom ? ruleWidth : inFrom) : end;
  }
#if defined(__x86_64__)
  // RuleRowAvx2 is compiled for AVX2 and would fault on a processor without it, so it is reached
  // only through this test.
  const bool vector = GpuFast_Level() >= 2;
  // The multiplier 0x10001 copies a weight into both 16-bit halves, so 74 becomes 0x004A004A. This
  // is done once per call, not per row.
  uint32_t weights[256];
  if (vector)
    for (int v = 0; v < 256; ++v) weights[v] = static_cast<uint32_t>(ramp[v]) * 0x10001u;
#endif
  for (int32_t row = y; row < y + height; ++row) {
    const uint32_t* o = RowAt(oldImage, imageRowBytes, row);
    const uint32_t* n = RowAt(newImage, imageRowBytes, row);
    uint32_t* dst = RowAt(out, outRowBytes, row);
    const uint8_t* r = nullptr;
    if (haveRule) {
      // Rows above or below the rule repeat its first or last row.
      const int32_t ry = row < 0 ? 0 : row >= ruleHeight ? ruleHeight - 1 : row;
      r = RowAt(rule, ruleRowBytes, ry);
      for (int32_t col = x; col < inFrom; ++col) RulePixel(o[col], n[col], dst + col, ramp[r[0]]);
      for (int32_t col = inTo; col < end; ++col)
        RulePixel(o[col], n[col], dst + col, ramp[r[static_cast<ptrdiff_t>(ruleWidth - 1) * kStep]]);
    }
    const uint8_t* ruleRow = r ? r + static_cast<ptrdiff_t>(inFrom) * kStep : nullptr;
#if defined(__x86_64__)
    if (vector) {
      RuleRowAvx2<kStep>(o + inFrom, n + inFrom, ruleRow, dst + inFrom, inTo - inFrom, ramp, weights);
      continue;
    }
#endif
    RuleRowScalar<kStep>(o + inFrom, n + inFrom, ruleRow, dst + inFrom, inTo - inFrom, ramp);
  }
}

}  // namespace

void Pixel_RuleBlend(const uint32_t* oldImage, const uint32_t* newImage, const uint32_t* rule,
                     int32_t ruleWidth, int32_t ruleHeight, int32_t ruleRowBytes, uint32_t* out,
                     int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowBytes,
                     int32_t progress) {
  // Seen as bytes, each 32-bit rule pixel gives its blue value as the rule value.
  RuleBlend<4>(oldImage, newImage, rowBytes, reinterpret_cast<const uint8_t*>(rule), ruleWidth, ruleHeight,
               ruleRowBytes, out, rowBytes, x, y, width, height, progress);
}

void Pixel_RuleBlendBytes(const uint32_t* oldImage, const uint32_t* newImage, int32_t imageRowBytes,
                          const uint8_t* rule, int32_t ruleWidth, int32_t ruleHeight, int32_t ruleRowBytes,
                          uint32_t* out, int32_t outRowBytes, int32_t width, int32_t height, int32_t progress) {
  RuleBlend<1>(oldImage, newImage, imageRowBytes, rule, ruleWidth, ruleHeight, ruleRowBytes, out, outRowBytes, 0,
               0, width, height, progress);
}

void Pixel_Blend(uint32_t* dst, int32_t x, int32_t y, int32_t dstRowBytes, const uint32_t* src,
                 int32_t srcX, int32_t srcY, int32_t srcRowBytes, int32_t width, int32_t height,
                 int32_t kind) {
  if (!dst || width <= 0 || height <= 0) return;
  // The row offset is in bytes but x is in pixels, so x is added after the cast back. Nothing is
  // clipped: the caller must keep the rectangle inside both images.
  uint32_t* d = RowAt(dst, dstRowBytes, y) + x;
  // Invert is settled before the source check because it works with a null src.
  if (kind == PIXEL_BLEND_INVERT) {
    BlendRect<PIXEL_BLEND_INVERT>(d, dstRowBytes, nullptr, 0, width, height);
    return;
  }
  if (!src) return;
  const uint32_t* s = RowAt(src, srcRowBytes, srcY) + srcX;
  // The kind is resolved once per call into a BlendRect instantiation. A new kind needs a case
  // here as well as a branch in BlendOne, whose last branch treats unlisted kinds as add.
  switch (kind) {
    case PIXEL_BLEND_NORMAL: BlendRect<PIXEL_BLEND_NORMAL>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_MULTIPLY: BlendRect<PIXEL_BLEND_MULTIPLY>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_SCREEN: BlendRect<PIXEL_BLEND_SCREEN>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_DODGE: BlendRect<PIXEL_BLEND_DODGE>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_ADD:
    case PIXEL_BLEND_TRUE_ADD: BlendRect<PIXEL_BLEND_ADD>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_SUBTRACT: BlendRect<PIXEL_BLEND_SUBTRACT>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_BEHIND: BlendRect<PIXEL_BLEND_BEHIND>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_WRITE: BlendRect<PIXEL_BLEND_WRITE>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_ALPHA_WRITE: BlendRect<PIXEL_BLEND_ALPHA_WRITE>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_ALPHA_MULTIPLY: BlendRect<PIXEL_BLEND_ALPHA_MULTIPLY>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    case PIXEL_BLEND_HALF_NORMAL: BlendRect<PIXEL_BLEND_HALF_NORMAL>(d, dstRowBytes, s, srcRowBytes, width, height); break;
    default: break;
  }
}
