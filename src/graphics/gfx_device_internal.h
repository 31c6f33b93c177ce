// Inside the device layer: every state change goes through these calls, so a test can watch
// what is sent. Each does nothing (and reports nothing) without a device.
#pragma once

#include <cstdint>

#include "graphics/gfx_device.h"

GpuResult GfxCall_SetRenderState(GpuRenderState state, uint32_t value);
GpuResult GfxCall_SetStageState(uint32_t stage, GpuStageState state, uint32_t value);
GpuResult GfxCall_SetSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value);
GpuResult GfxCall_SetTexture(uint32_t stage, const GpuTexturePtr& texture);
GpuResult GfxCall_SetPixelShader(const GpuShaderPtr& shader);
GpuResult GfxCall_SetVertexFormat(GpuVertexFormat format);

template <class E>
GpuResult GfxCall_SetRenderState(GpuRenderState state, E value) {
  return GfxCall_SetRenderState(state, static_cast<uint32_t>(value));
}
template <class E>
GpuResult GfxCall_SetStageState(uint32_t stage, GpuStageState state, E value) {
  return GfxCall_SetStageState(stage, state, static_cast<uint32_t>(value));
}
template <class E>
GpuResult GfxCall_SetSamplerState(uint32_t sampler, GpuSamplerState state, E value) {
  return GfxCall_SetSamplerState(sampler, state, static_cast<uint32_t>(value));
}

// Releases the staging textures from the largest down.
void GfxDevice_ReleaseStaging();
// Makes the five staging textures (failures are left for the transfers to find).
void GfxDevice_CreateStaging();
