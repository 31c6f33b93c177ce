// The DRAWMODE word: one 32-bit value that selects the blending, pixel shader, texture-stage
// set-up and sampling of a draw. GfxDevice_SetDrawMode applies a word to the device and sends
// only the states that differ from the last word applied; texture binding goes through a
// one-entry cache. Main thread.
//
//   bits  0-7   blend byte: source and destination blend factors
//   bits  8-15  shader byte: pixel shader (0 and unlisted values: the texture stages apply)
//   bits 16-19  stage-0 operation
//   bits 20-23  extra stages: texture stages in use minus one
//   bit  24     point magnification (clear: linear)
//   bit  25     point minification (clear: linear)
//   bit  26     wrap addressing (clear: clamp)
//   bit  27     carried, no effect
//   bits 28-31  object class: 0 image, 1 coloured quad or polygon, 2 movie (read by the
//               display objects only)
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

inline constexpr uint32_t DRAWMODE_RESET = 0xFFFFFFFFu;  // resets the whole device state

inline constexpr uint32_t DRAWMODE_POINT_MAG = 1u << 24;
inline constexpr uint32_t DRAWMODE_POINT_MIN = 1u << 25;
inline constexpr uint32_t DRAWMODE_WRAP = 1u << 26;
inline constexpr uint32_t DRAWMODE_SAMPLER_MASK = 0x0F000000u;

// Diffuse colour only, point sampling: the border bars.
inline constexpr uint32_t DRAWMODE_COLOURED_POINT = 0x13010000u;

// Shader bytes.
inline constexpr uint32_t DRAWMODE_SHADER_ALPHACOLOUR = 0x01;  // 0x03 too
inline constexpr uint32_t DRAWMODE_SHADER_ALPHACOLOURINV = 0x02;
inline constexpr uint32_t DRAWMODE_SHADER_GREY = 0x05;
inline constexpr uint32_t DRAWMODE_SHADER_SEPIA = 0x06;
inline constexpr uint32_t DRAWMODE_SHADER_ADDCOLOUR = 0x07;
inline constexpr uint32_t DRAWMODE_SHADER_CROSSFADE = 0x80;  // two texture coordinate pairs
inline constexpr uint32_t DRAWMODE_SHADER_MASK4 = 0x81;      // four texture coordinate pairs

inline constexpr uint32_t DrawMode_Blend(uint32_t mode) { return mode & 0xFF; }
inline constexpr uint32_t DrawMode_Shader(uint32_t mode) { return (mode >> 8) & 0xFF; }
inline constexpr uint32_t DrawMode_StageOp(uint32_t mode) { return (mode >> 16) & 0x0F; }
inline constexpr uint32_t DrawMode_StageCount(uint32_t mode) { return ((mode >> 20) & 0x0F) + 1; }
inline constexpr uint32_t DrawMode_Class(uint32_t mode) { return mode >> 28; }

// Applies a draw mode; DRAWMODE_RESET resets the whole device state (render states, stages,
// sampler 0, no shader, vertex format 0x1C4) and makes 0 the cached word. Nothing happens
// without a device.
void GfxDevice_SetDrawMode(uint32_t mode);
// Sets samplers 0 to n - 1 from a word's bits 24-27 (flags) and disables filtering on sampler
// n, sending only what differs from the cached flags and count. DRAWMODE_RESET as flags:
// sampler 0 linear and clamped, cache 0 and one stage.
void GfxDevice_SetSamplerStates(uint32_t flags, uint32_t n);
// Binds a texture (or null) to stage 0 unless it is the one bound already.
void GfxDevice_SetStageTexture(const GpuTexturePtr& texture);
