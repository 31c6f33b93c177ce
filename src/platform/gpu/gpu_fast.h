// Span kernels for the common draws whose inputs are whole 8-bit values: a texture row
// read one texel per pixel with a constant vertex colour. Each gives exactly what the
// general colour rule gives for those inputs (see gpu.h); the vector versions are chosen
// by what the processor offers.
//
// Source of a pixel: S = (texel & texelMask) | fill, channel by channel, so each channel
// is either the texel's or a constant. A null texel row reads as zero texels.
#pragma once

#include <cstddef>
#include <cstdint>

// Blend SRCALPHA, INVSRCALPHA.
void GpuFast_SelectBlendAlpha(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask,
                              uint32_t fill, bool opaqueTarget);
// Blend ONE, ZERO: the source replaces the target.
void GpuFast_SelectCopy(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                        bool opaqueTarget);
// Any other pair of blend factors, one pixel at a time.
void GpuFast_SelectBlend(uint32_t* dst, const uint32_t* texels, size_t n, uint32_t texelMask, uint32_t fill,
                         bool opaqueTarget, uint32_t srcBlend, uint32_t dstBlend);
// out = lrp(p, t0, t1) per channel (p the constant colour, packed ARGB), blend ONE, ZERO.
void GpuFast_LerpCopy(uint32_t* dst, const uint32_t* t0, const uint32_t* t1, size_t n, uint32_t p,
                      bool opaqueTarget);

// Steps kernels: the source of each pixel is carried in steps of 1/65280 (see gpu.h), so
// a colour that is not whole bytes, a filtered sample or a product keeps its exact value
// until the blend rounds it to 8 bits.
//
// Source channel k: S = mul(m[k], t) + f[k], with mul the colour rule's MODULATE and t the
// input: from a texel row (t = byte * 256), from planes of samples in steps (one plane per
// channel, B, G, R, A, GPU_FAST_CHUNK apart), or 0 when both are null. So m = 65280, f = 0
// keeps the input, m = 0, f = c gives the constant c and m = c, f = 0 modulates.
//
// A colour that changes along the span (a ramp of colour or alpha) comes as planes of one
// colour in steps per pixel (B, G, R, A, GPU_FAST_CHUNK apart); colourTo[k] says which of
// m[k] and f[k] channel k takes from them instead of the constant.
inline constexpr size_t GPU_FAST_CHUNK = 256;  // pixels in one plane of samples
enum : uint8_t { GPU_FAST_COLOUR_NONE, GPU_FAST_COLOUR_M, GPU_FAST_COLOUR_F };
struct GPUSTEPSOURCE {
  const uint32_t* texels;  // or null
  const uint32_t* planes;  // or null: 4 * GPU_FAST_CHUNK values
  uint32_t m[4], f[4];
  const uint32_t* colours;  // or null: 4 * GPU_FAST_CHUNK colour values
  uint8_t colourTo[4];
};
// Blends n pixels (n <= GPU_FAST_CHUNK when planes or colours are read) with any blend factors;
// SRCALPHA/INVSRCALPHA and ONE/ZERO go through vector code.
void GpuFast_StepsBlend(uint32_t* dst, const GPUSTEPSOURCE& src, size_t n, bool opaqueTarget, uint32_t srcBlend,
                        uint32_t dstBlend);

// Samples of n <= 16 pixels along a span, every texel read lying inside the texture: s, t
// the texel position in 1/2^24 texel at the first pixel (centre-based, as the rasteriser
// keeps it), stepped by ds, dt per pixel; linear or point. Written to planes of steps
// (GPU_FAST_CHUNK apart), exactly the rasteriser's samples. May write up to 16 values of
// each plane: the planes must have room for them.
void GpuFast_FetchInside(const uint32_t* pixels, size_t pitch, bool linear, int64_t s, int64_t t, int64_t ds,
                         int64_t dt, size_t n, uint32_t* planes);

// Level of the vector code in use: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512. Tests may force a
// lower level (a level the processor lacks falls back to the best it has).
int GpuFast_Level();
void GpuFast_ForceLevel(int level);  // -1: choose by the processor
