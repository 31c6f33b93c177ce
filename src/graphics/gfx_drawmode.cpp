// Applying draw modes: blend factors, shader, texture stages and samplers, each sent only
// when it differs from the last word applied.
#include "graphics/gfx_drawmode.h"

#include <utility>

#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_shader.h"

namespace {

// Empty until a test installs a function, in which case Report hands it a record of each call.
std::function<void(const GFXDEVICECALL&)> g_spy;

// Runs before the device is called, so the spy sees calls in the order they are sent, whatever
// result the device then gives.
void Report(GfxCallKind kind, uint32_t index, uint32_t state, uint32_t value, const void* object) {
  if (g_spy) g_spy(GFXDEVICECALL{kind, index, state, value, object});
}

constexpr uint32_t kDiffuse = static_cast<uint32_t>(GpuTextureArg::Diffuse);
constexpr uint32_t kTexture = static_cast<uint32_t>(GpuTextureArg::Texture);

// Changes the two operations only. The arguments stay as SetStageFull left them at the last reset,
// so SelectArg1 means the diffuse colour and SelectArg2 the texture.
void SetStageOps(uint32_t stage, GpuTextureOp colour, GpuTextureOp alpha) {
  GfxCall_SetStageState(stage, GpuStageState::ColorOp, colour);
  GfxCall_SetStageState(stage, GpuStageState::AlphaOp, alpha);
}

// Stage operation and both arguments (DIFFUSE, TEXTURE) for colour and alpha.
void SetStageFull(uint32_t stage, GpuTextureOp op) {
  GfxCall_SetStageState(stage, GpuStageState::ColorOp, op);
  GfxCall_SetStageState(stage, GpuStageState::ColorArg1, kDiffuse);
  GfxCall_SetStageState(stage, GpuStageState::ColorArg2, kTexture);
  GfxCall_SetStageState(stage, GpuStageState::AlphaOp, op);
  GfxCall_SetStageState(stage, GpuStageState::AlphaArg1, kDiffuse);
  GfxCall_SetStageState(stage, GpuStageState::AlphaArg2, kTexture);
}

// Brings the device to what word 0 describes: source-alpha blending, stage 0 modulating, one
// stage, linear and clamped sampling, no shader. The cached word can then be 0, and later words
// are compared with a known state.
void ResetDeviceState() {
  GfxCall_SetRenderState(GpuRenderState::CullMode, GPU_CULL_NONE);
  GfxCall_SetRenderState(GpuRenderState::SpecularEnable, 0u);
  GfxCall_SetRenderState(GpuRenderState::Lighting, 0u);
  GfxCall_SetRenderState(GpuRenderState::AntialiasedLineEnable, GfxDevice.lineAntialias);
  GfxCall_SetRenderState(GpuRenderState::ZEnable, 0u);
  GfxCall_SetRenderState(GpuRenderState::StencilEnable, 0u);
  GfxCall_SetRenderState(GpuRenderState::AlphaBlendEnable, 1u);
  GfxCall_SetRenderState(GpuRenderState::SrcBlend, GpuBlend::SrcAlpha);
  GfxCall_SetRenderState(GpuRenderState::DestBlend, GpuBlend::InvSrcAlpha);
  SetStageFull(0, GpuTextureOp::Modulate);
  // A disabled stage ends the texture chain, so the Modulate set in stages 2 and 3 has no effect
  // while stage 1 is off. The arguments are set even so, because later mode changes send
  // operations only.
  SetStageFull(1, GpuTextureOp::Disable);
  SetStageFull(2, GpuTextureOp::Modulate);
  SetStageFull(3, GpuTextureOp::Modulate);
  GfxDevice_SetSamplerStates(DRAWMODE_RESET, 1);
  GfxCall_SetPixelShader(nullptr);
  GfxCall_SetVertexFormat(GpuVertexFormat::Tex1);
  GfxDevice.drawMode = 0;
}

void ApplyShader(uint32_t oldByte, uint32_t newByte) {
  // Leaving a shader byte first restores the plain state. A new byte without a shader can then
  // return early below and leave the texture stages in charge.
  if (oldByte != 0) {
    GfxCall_SetPixelShader(nullptr);
    GfxCall_SetVertexFormat(GpuVertexFormat::Tex1);
  }
  // Tex1 is already in force here, so the format is sent only when the lookup picks another one.
  GpuVertexFormat format = GpuVertexFormat::Tex1;
  int id = GfxShader_ForByte(newByte, &format);
  if (id < 0) return;
  // A shader that failed to be made binds as null: the texture stages then apply.
  GfxCall_SetPixelShader(GfxDevice.shaders[id]);
  if (format != GpuVertexFormat::Tex1) GfxCall_SetVertexFormat(format);
}

void ApplyBlend(uint32_t blend) {
  GpuBlend src, dst;
  // With the usual additive blend operation the result is source * src + destination * dst. For
  // source 0.5 over destination 0.5, case 1 gives 0.25 (multiply), case 2 gives 0.5 * 0.5 + 0.5 =
  // 0.75 (screen), and case 7 gives 1.0 (add).
  switch (blend) {
    case 0: src = GpuBlend::SrcAlpha, dst = GpuBlend::InvSrcAlpha; break;
    case 1: src = GpuBlend::Zero, dst = GpuBlend::SrcColor; break;
    case 2: src = GpuBlend::InvDestColor, dst = GpuBlend::One; break;
    case 3: src = GpuBlend::DestColor, dst = GpuBlend::One; break;
    case 4: src = GpuBlend::InvDestColor, dst = GpuBlend::InvSrcAlpha; break;
    case 5: src = GpuBlend::One, dst = GpuBlend::InvSrcColor; break;
    case 6: src = GpuBlend::Zero, dst = GpuBlend::InvSrcColor; break;
    case 7: src = GpuBlend::One, dst = GpuBlend::One; break;
    case 8:
    case 17: src = GpuBlend::One, dst = GpuBlend::Zero; break;
    default: return;  // the factors of the previous word stay
  }
  GfxCall_SetRenderState(GpuRenderState::SrcBlend, src);
  GfxCall_SetRenderState(GpuRenderState::DestBlend, dst);
}

// Stage 0 (and 1, 2) for the stage-0 operation; the stages the previous word used beyond
// what this one sets are switched off.
void ApplyStageOp(uint32_t op, uint32_t previousStages) {
  switch (op) {
    case 0:
    case 2: SetStageOps(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate); break;
    // Both operations select the diffuse argument, so the texture does not contribute.
    case 1: SetStageOps(0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1); break;
    case 3:
    // Colour comes from the texture alone, alpha from the diffuse colour alone.
    case 6: SetStageOps(0, GpuTextureOp::SelectArg2, GpuTextureOp::SelectArg1); break;
    case 4:
      SetStageOps(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
      SetStageOps(1, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
      // previousStages is the count from the old word, so stage 2 is switched off only if that
      // word claimed three or more. The return skips the shared step at the end, which would
      // disable the stage 1 just set.
      if (previousStages > 2) SetStageOps(2, GpuTextureOp::Disable, GpuTextureOp::Disable);
      return;
    case 5:
      SetStageOps(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
      SetStageOps(1, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
      SetStageOps(2, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
      return;
    default: return;  // 7-15: unchanged
  }
  // Reached by the single-stage operations only. Disabling stage 1 is enough to cut off the stages
  // after it.
  if (previousStages > 1) SetStageOps(1, GpuTextureOp::Disable, GpuTextureOp::Disable);
}

void SetSampler(uint32_t sampler, uint32_t mag, uint32_t min, uint32_t address) {
  GfxCall_SetSamplerState(sampler, GpuSamplerState::MagFilter, mag);
  GfxCall_SetSamplerState(sampler, GpuSamplerState::MinFilter, min);
  GfxCall_SetSamplerState(sampler, GpuSamplerState::AddressU, address);
  GfxCall_SetSamplerState(sampler, GpuSamplerState::AddressV, address);
}

// Only the filters change; the addressing modes keep their last values.
void DisableSampler(uint32_t sampler) {
  GfxCall_SetSamplerState(sampler, GpuSamplerState::MagFilter, GpuFilter::None);
  GfxCall_SetSamplerState(sampler, GpuSamplerState::MinFilter, GpuFilter::None);
}

}  // namespace

// ---- the calls every state change goes through ------------------------------------------

GpuResult GfxCall_SetRenderState(GpuRenderState state, uint32_t value) {
  if (!GfxDevice.device) return GpuResult::Failed;
  Report(GfxCallKind::RenderState, 0, static_cast<uint32_t>(state), value, nullptr);
  return GfxDevice.device->SetRenderState(state, value);
}

GpuResult GfxCall_SetStageState(uint32_t stage, GpuStageState state, uint32_t value) {
  if (!GfxDevice.device) return GpuResult::Failed;
  Report(GfxCallKind::StageState, stage, static_cast<uint32_t>(state), value, nullptr);
  return GfxDevice.device->SetTextureStageState(stage, state, value);
}

GpuResult GfxCall_SetSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value) {
  if (!GfxDevice.device) return GpuResult::Failed;
  Report(GfxCallKind::SamplerState, sampler, static_cast<uint32_t>(state), value, nullptr);
  return GfxDevice.device->SetSamplerState(sampler, state, value);
}

GpuResult GfxCall_SetTexture(uint32_t stage, const GpuTexturePtr& texture) {
  if (!GfxDevice.device) return GpuResult::Failed;
  // The value tells binding (1) from unbinding (0), and the object pointer lets a spy identify
  // which texture was bound.
  Report(GfxCallKind::Texture, stage, 0, texture ? 1 : 0, texture.get());
  return GfxDevice.device->SetTexture(stage, texture);
}

GpuResult GfxCall_SetPixelShader(const GpuShaderPtr& shader) {
  if (!GfxDevice.device) return GpuResult::Failed;
  Report(GfxCallKind::PixelShader, 0, 0, shader ? 1 : 0, shader.get());
  return GfxDevice.device->SetPixelShader(shader);
}

GpuResult GfxCall_SetVertexFormat(GpuVertexFormat format) {
  if (!GfxDevice.device) return GpuResult::Failed;
  Report(GfxCallKind::VertexFormat, 0, 0, static_cast<uint32_t>(format), nullptr);
  return GfxDevice.device->SetVertexFormat(format);
}

// Replaces the previous spy; passing an empty function turns reporting off.
void GfxDevice_TestHook_SetSpy(std::function<void(const GFXDEVICECALL&)> spy) { g_spy = std::move(spy); }

// ---- draw modes -------------------------------------------------------------------------

void GfxDevice_SetDrawMode(uint32_t mode) {
  GFXDEVICE& g = GfxDevice;
  // The cached word is left alone too, so a mode requested without a device is not taken as
  // applied.
  if (!g.device) return;
  // Tested before the comparison with the cached word, so a reset sends everything even when word
  // 0 is already cached.
  if (mode == DRAWMODE_RESET) {
    ResetDeviceState();
    return;
  }
  const uint32_t old = g.drawMode;
  if (mode == old) return;
  // Each field is compared with the old word separately. From 0 to DRAWMODE_COLOURED_POINT
  // (0x13010000), shader and blend match and send nothing, stage operation 1 is applied, and
  // sampler 0 is set to point filtering.
  if (DrawMode_Shader(mode) != DrawMode_Shader(old)) ApplyShader(DrawMode_Shader(old), DrawMode_Shader(mode));
  if (DrawMode_Blend(mode) != DrawMode_Blend(old)) ApplyBlend(DrawMode_Blend(mode));
  if (DrawMode_StageOp(mode) != DrawMode_StageOp(old)) ApplyStageOp(DrawMode_StageOp(mode), DrawMode_StageCount(old));
  // The mask covers the sampler flags and the extra-stage count, bits 20-27. A change in the
  // object class alone, bits 28-31, sends nothing and only updates the cached word.
  if ((mode & 0x0FF00000u) != (old & 0x0FF00000u))
    GfxDevice_SetSamplerStates(mode & DRAWMODE_SAMPLER_MASK, DrawMode_StageCount(mode));
  g.drawMode = mode;
}

void GfxDevice_SetSamplerStates(uint32_t flags, uint32_t n) {
  GFXDEVICE& g = GfxDevice;
  // Does not consult the cache and ignores n.
  if (flags == DRAWMODE_RESET) {
    SetSampler(0, static_cast<uint32_t>(GpuFilter::Linear), static_cast<uint32_t>(GpuFilter::Linear),
               static_cast<uint32_t>(GpuAddress::Clamp));
    g.samplerFlags = 0;
    g.stageCount = 1;
    return;
  }
  const uint32_t mag = static_cast<uint32_t>((flags & DRAWMODE_POINT_MAG) ? GpuFilter::Point : GpuFilter::Linear);
  const uint32_t min = static_cast<uint32_t>((flags & DRAWMODE_POINT_MIN) ? GpuFilter::Point : GpuFilter::Linear);
  const uint32_t address = static_cast<uint32_t>((flags & DRAWMODE_WRAP) ? GpuAddress::Wrap : GpuAddress::Clamp);
  if (flags == g.samplerFlags) {
    if (n == g.stageCount) return;
    // Samplers below the old count already have these flags. Going from 1 to 3 sets samplers 1 and
    // 2, including the one disabled last time, then disables 3. Going from 3 to 1 skips the loop
    // and disables sampler 1.
    for (uint32_t s = g.stageCount; s < n; ++s) SetSampler(s, mag, min, address);
    DisableSampler(n);
    g.stageCount = n;
    return;
  }
  // New flags affect every sampler in use, so all n are sent again. Flags 0x01000000 with n = 2
  // give samplers 0 and 1 point magnification, linear minification and clamping, and disable
  // sampler 2.
  for (uint32_t s = 0; s < n; ++s) SetSampler(s, mag, min, address);
  DisableSampler(n);
  g.samplerFlags = flags;
  g.stageCount = n;
}

void GfxDevice_SetStageTexture(const GpuTexturePtr& texture) {
  GFXDEVICE& g = GfxDevice;
  if (!g.device || texture == g.stageTexture) return;
  // Replacing one texture with another sends two calls, null and then the new one; binding from
  // null or unbinding sends one.
  if (texture && g.stageTexture) GfxCall_SetTexture(0, nullptr);
  GfxCall_SetTexture(0, texture);
  // Must match what stage 0 holds, or the test above would skip a needed bind. Passing null
  // empties this entry, as device recovery does before releasing textures.
  g.stageTexture = texture;
}
