// Pixel shaders inside the device: the checked program that CreatePixelShader makes from
// code, and the interpreter that runs it for one pixel in the fixed-point colour steps.
#pragma once

#include "platform/gpu/gpu_internal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum GpuShaderOpcode : uint8_t {
  GPU_SOP_DEF = 1,
  GPU_SOP_TEX,
  GPU_SOP_MOV,
  GPU_SOP_ADD,
  GPU_SOP_SUB,
  GPU_SOP_MUL,
  GPU_SOP_MAD,
  GPU_SOP_LRP,
  GPU_SOP_DP3,
};

enum GpuShaderRegType : uint8_t {
  GPU_SREG_NONE = 0,
  GPU_SREG_TEMP,     // r0, r1
  GPU_SREG_TEXTURE,  // t0-t3
  GPU_SREG_CONST,    // c0-c7
  GPU_SREG_COLOR,    // v0
};

inline constexpr uint32_t GPU_SHADER_MAGIC = 0x5350474Du;
inline constexpr uint32_t GPU_SHADER_VERSION = 0x0101u;
inline constexpr uint32_t GPU_SHADER_RECORD_WORDS = 9;
inline constexpr uint32_t GPU_SHADER_MAX_RECORDS = 64;
inline constexpr uint32_t GPU_SHADER_MASK_ALL = 0xF;  // channel bits in B, G, R, A order
inline constexpr uint32_t GPU_SHADER_MASK_RGB = 0x7;
inline constexpr uint32_t GPU_SHADER_MASK_A = 0x8;

// Shapes that a fast drawing path recognises.
enum class GpuShaderKind {
  Generic,
  LerpV0T0T1,  // r0 = lrp(v0, t0, t1) on all channels, nothing else
};

struct GPUSHADERSRC {
  uint8_t type, index;
  bool alpha;  // .a replicate
};

struct GPUSHADEROP {
  uint8_t op;
  uint8_t dstIndex;  // temp register
  uint8_t mask;
  bool sat;
  GPUSHADERSRC src[3];
};

struct GpuShaderProgram {
  int32_t constants[8][4] = {};
  uint8_t texMask = 0;  // the stages that tex samples
  std::vector<GPUSHADEROP> ops;
  GpuShaderKind kind = GpuShaderKind::Generic;
};

// Checks code and builds the program; null with the failing record's index (or -1 for
// the header) and a message when the code breaks a rule.
std::unique_ptr<GpuShaderProgram> GpuShader_Load(const std::vector<uint32_t>& tokens, int* badRecord,
                                                 std::string* error);

// Runs the program for one pixel: v0 the diffuse colour, t the samples of stages 0-3
// (only the stages in texMask are read), out the saturated result; all in steps.
void GpuShader_Run(const GpuShaderProgram& program, const int32_t* v0, const int32_t (*t)[4], int32_t* out);
