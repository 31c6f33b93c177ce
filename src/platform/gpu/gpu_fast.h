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

// Level of the vector code in use: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512. Tests may force a
// lower level (a level the processor lacks falls back to the best it has).
int GpuFast_Level();
void GpuFast_ForceLevel(int level);  // -1: choose by the processor
