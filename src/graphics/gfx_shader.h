// The seven pixel shaders behind the shader byte of a draw mode, kept as ps_1_1 texts and
// assembled when the device starts and after every restore. Registers: v0 the diffuse
// colour, t0-t3 the textures of stages 0-3, r0 the result.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

// Positions in GfxDevice.shaders, which is also the order of creation.
enum GfxShaderId {
  GFX_SHADER_CROSSFADE = 0,   // v0 * t0 + (1 - v0) * t1, per channel
  GFX_SHADER_MASK4,           // diffuse colour; alpha from four masks weighted by v0.a
  GFX_SHADER_ALPHACOLOUR,     // t0 * (v0.a * t0.a), opaque
  GFX_SHADER_ALPHACOLOURINV,  // 1 - (1 - t0) * (v0.a * t0.a), opaque
  GFX_SHADER_GREY,            // luminance in r, g, b; t0.a
  GFX_SHADER_SEPIA,           // luminance toned brown; alpha the luminance
  GFX_SHADER_ADDCOLOUR,       // t0 + v0 saturated; t0.a
};

// The assembly text of a shader (nullptr for an id out of range).
const char* GfxShader_Text(int id);
// The shader a draw mode's shader byte selects and the vertex format it needs; -1 (and
// format Tex1) for bytes without a shader.
int GfxShader_ForByte(uint32_t shaderByte, GpuVertexFormat* format);

// Assembles and creates all seven in order. False at the first failure; the ones made before
// it stay until GfxDevice_ReleaseShaders.
bool GfxDevice_CreateShaders();
// Resets the device state first (when there is a device), then releases the seven shaders.
void GfxDevice_ReleaseShaders();
