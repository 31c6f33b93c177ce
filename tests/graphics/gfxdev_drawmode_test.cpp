// Draw modes as the device sees them: a spy records every state the layer sends.
#include <string>
#include <vector>

#include "gfxdev_fixture.h"

namespace {

using Calls = std::vector<GFXDEVICECALL>;

// Builds an expected render-state call. The null object means that Same() compares the numbers
// alone.
GFXDEVICECALL RS(GpuRenderState s, uint32_t v) {
  return {GfxCallKind::RenderState, 0, static_cast<uint32_t>(s), v, nullptr};
}
// Takes a blend factor by name, so that expected lists need no casts.
GFXDEVICECALL RS(GpuRenderState s, GpuBlend v) { return RS(s, static_cast<uint32_t>(v)); }
// Texture operations and texture arguments are separate enums, hence two overloads; both end up as
// the plain number the spy records.
GFXDEVICECALL SS(uint32_t stage, GpuStageState s, GpuTextureOp op) {
  return {GfxCallKind::StageState, stage, static_cast<uint32_t>(s), static_cast<uint32_t>(op), nullptr};
}
GFXDEVICECALL SS(uint32_t stage, GpuStageState s, GpuTextureArg arg) {
  return {GfxCallKind::StageState, stage, static_cast<uint32_t>(s), static_cast<uint32_t>(arg), nullptr};
}
GFXDEVICECALL SM(uint32_t sampler, GpuSamplerState s, uint32_t v) {
  return {GfxCallKind::SamplerState, sampler, static_cast<uint32_t>(s), v, nullptr};
}
// The value tells bound (1) from unbound (0), and the object tells which shader. For an empty
// pointer just the 0 is compared.
GFXDEVICECALL PS(const GpuShaderPtr& shader) {
  return {GfxCallKind::PixelShader, 0, 0, shader ? 1u : 0u, shader.get()};
}
GFXDEVICECALL VF(GpuVertexFormat f) { return {GfxCallKind::VertexFormat, 0, 0, static_cast<uint32_t>(f), nullptr}; }
// Same scheme as PS(): 1 or 0 for bound or not, and the texture itself as the object.
GFXDEVICECALL TX(const GpuTexturePtr& t) { return {GfxCallKind::Texture, 0, 0, t ? 1u : 0u, t.get()}; }

constexpr uint32_t kPoint = static_cast<uint32_t>(GpuFilter::Point);
constexpr uint32_t kLinear = static_cast<uint32_t>(GpuFilter::Linear);
constexpr uint32_t kNone = static_cast<uint32_t>(GpuFilter::None);
constexpr uint32_t kClamp = static_cast<uint32_t>(GpuAddress::Clamp);
constexpr uint32_t kWrap = static_cast<uint32_t>(GpuAddress::Wrap);

// The four settings of one sampler.
void Sampler(Calls* out, uint32_t s, uint32_t mag, uint32_t min, uint32_t address) {
  out->push_back(SM(s, GpuSamplerState::MagFilter, mag));
  out->push_back(SM(s, GpuSamplerState::MinFilter, min));
  out->push_back(SM(s, GpuSamplerState::AddressU, address));
  out->push_back(SM(s, GpuSamplerState::AddressV, address));
}
// Switching a sampler off sends its two filters and leaves the address modes alone, so two calls
// are expected rather than four.
void SamplerOff(Calls* out, uint32_t s) {
  out->push_back(SM(s, GpuSamplerState::MagFilter, kNone));
  out->push_back(SM(s, GpuSamplerState::MinFilter, kNone));
}
// Colour goes before alpha, and the order counts because Same() compares the lists position by
// position.
void Ops(Calls* out, uint32_t stage, GpuTextureOp colour, GpuTextureOp alpha) {
  out->push_back(SS(stage, GpuStageState::ColorOp, colour));
  out->push_back(SS(stage, GpuStageState::AlphaOp, alpha));
}

// The names are indexed by the numeric value of GfxCallKind, so their order must follow that enum.
// Objects are not printed: two lists that differ just in a shader or texture look alike in the
// message.
std::string Describe(const Calls& calls) {
  static const char* kinds[] = {"render", "stage", "sampler", "texture", "shader", "vertex format"};
  std::string s;
  for (const GFXDEVICECALL& c : calls)
    s += std::string(kinds[static_cast<int>(c.kind)]) + "[" + std::to_string(c.index) + "] " + std::to_string(c.state) +
         " = " + std::to_string(c.value) + "\n";
  return s;
}

::testing::AssertionResult Same(const Calls& want, const Calls& got) {
  // The sizes are compared first, and the loop stops once same is false, so neither list is
  // indexed past its end. An expected null object matches any object; a non-null one must be the
  // very same pointer.
  bool same = want.size() == got.size();
  for (size_t i = 0; same && i < want.size(); ++i)
    same = want[i].kind == got[i].kind && want[i].index == got[i].index && want[i].state == got[i].state &&
           want[i].value == got[i].value && (want[i].object == nullptr || want[i].object == got[i].object);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wanted:\n" << Describe(want) << "sent:\n" << Describe(got);
}

class DrawModeTest : public GfxDevTest {
 protected:
  void SetUp() override {
    GfxDevTest::SetUp();
    // Must follow the base SetUp, which puts external back to 0.
    TGFXSETTINGS::external = 1;  // antialiased lines: shows in the reset
    ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
    // Set after the device exists, so calls_ starts without the calls made during start-up. The
    // base TearDown drops the spy before it shuts the device down.
    GfxDevice_TestHook_SetSpy([this](const GFXDEVICECALL& c) { calls_.push_back(c); });
  }
  // The calls sent by applying a word.
  Calls Apply(uint32_t mode) {
    // Drops what earlier steps sent. The list is returned as a copy, so a later Apply() does not
    // change a result a test still holds.
    calls_.clear();
    GfxDevice_SetDrawMode(mode);
    return calls_;
  }
  // Only the calls of one kind.
  static Calls OfKind(const Calls& all, GfxCallKind kind) {
    Calls out;
    for (const GFXDEVICECALL& c : all)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  Calls calls_;
};

TEST_F(DrawModeTest, TheSameWordTwiceSendsNothing) {
  // The first Apply() may send anything; the second must find the word equal to the cached one and
  // stop there.
  for (uint32_t mode : {0u, 0x13010000u, 0x07340507u, 0x00008101u, 0x20000006u, 0x04108002u}) {
    Apply(mode);
    EXPECT_TRUE(Apply(mode).empty()) << std::hex << mode;
  }
}

TEST_F(DrawModeTest, ResetSendsTheWholeState) {
  Calls want = {
      RS(GpuRenderState::CullMode, GPU_CULL_NONE), RS(GpuRenderState::SpecularEnable, 0u),
      RS(GpuRenderState::Lighting, 0u),           RS(GpuRenderState::AntialiasedLineEnable, 1u),
      RS(GpuRenderState::ZEnable, 0u),            RS(GpuRenderState::StencilEnable, 0u),
      RS(GpuRenderState::AlphaBlendEnable, 1u),   RS(GpuRenderState::SrcBlend, GpuBlend::SrcAlpha),
      RS(GpuRenderState::DestBlend, GpuBlend::InvSrcAlpha),
  };
  for (uint32_t stage = 0; stage < 4; ++stage) {
    // Stage 1 alone is disabled; the arguments are still sent for all four stages, so a later word
    // need only change operations.
    GpuTextureOp op = stage == 1 ? GpuTextureOp::Disable : GpuTextureOp::Modulate;
    want.push_back(SS(stage, GpuStageState::ColorOp, op));
    want.push_back(SS(stage, GpuStageState::ColorArg1, GpuTextureArg::Diffuse));
    want.push_back(SS(stage, GpuStageState::ColorArg2, GpuTextureArg::Texture));
    want.push_back(SS(stage, GpuStageState::AlphaOp, op));
    want.push_back(SS(stage, GpuStageState::AlphaArg1, GpuTextureArg::Diffuse));
    want.push_back(SS(stage, GpuStageState::AlphaArg2, GpuTextureArg::Texture));
  }
  // The reset sets sampler 0 alone, in line with a stage count of 1.
  Sampler(&want, 0, kLinear, kLinear, kClamp);
  want.push_back(PS(nullptr));
  want.push_back(VF(GpuVertexFormat::Tex1));
  // Starts from a word with other operations and filters, so the reset cannot pass by finding
  // everything already in place.
  Apply(0x13010000u);
  EXPECT_TRUE(Same(want, Apply(DRAWMODE_RESET)));
  EXPECT_EQ(GfxDevice.drawMode, 0u);
  EXPECT_EQ(GfxDevice.samplerFlags, 0u);
  EXPECT_EQ(GfxDevice.stageCount, 1u);
  EXPECT_TRUE(Apply(0).empty()) << "after a reset the cached word is 0";
}

TEST_F(DrawModeTest, EachBlendByteSetsItsFactors) {
  struct Pair {
    GpuBlend src, dst;
  };
  // Indexed by the blend byte from 0 to 8; byte 17 shares the last entry, so 10 of the 256 bytes
  // set factors and the other 246 must send nothing.
  const Pair table[] = {
      {GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha},   {GpuBlend::Zero, GpuBlend::SrcColor},
      {GpuBlend::InvDestColor, GpuBlend::One},       {GpuBlend::DestColor, GpuBlend::One},
      {GpuBlend::InvDestColor, GpuBlend::InvSrcAlpha}, {GpuBlend::One, GpuBlend::InvSrcColor},
      {GpuBlend::Zero, GpuBlend::InvSrcColor},       {GpuBlend::One, GpuBlend::One},
      {GpuBlend::One, GpuBlend::Zero},
  };
  for (uint32_t blend = 0; blend < 256; ++blend) {
    // From a word whose blend byte (9) changes nothing, so every byte is a change.
    Apply(DRAWMODE_RESET);
    // Without this step blend 0 would equal the word left by the reset and send nothing. With it
    // the factors are sent again although the device already has them, because words are compared,
    // not factors.
    Apply(9);
    Calls want;
    if (blend <= 8 || blend == 17) {
      const Pair& p = table[blend == 17 ? 8 : blend];
      want = {RS(GpuRenderState::SrcBlend, p.src), RS(GpuRenderState::DestBlend, p.dst)};
    }
    EXPECT_TRUE(Same(want, Apply(blend))) << "blend byte " << blend;
  }
}

TEST_F(DrawModeTest, UnlistedBlendBytesKeepThePreviousFactors) {
  // Blend 7 (ONE, ONE), then 9: a white quad over grey adds, as 7 did.
  Apply(7);
  // Bit 24 changes the sampler as well, so the word is really applied and not skipped as a repeat.
  Apply(0x01000009u);
  GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0xFF404040u, 1.0f, 0);
  GfxDevice_SetStageTexture(nullptr);
  TDrawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF303030u);
  // 0x40 + 0x30 = 0x70 in each colour channel. Under the reset factors the opaque quad would
  // replace the grey and leave 0x30.
  EXPECT_EQ(TReadBackBuffer()[0], 0xFF707070u);
}

TEST_F(DrawModeTest, EachStageOperationSetsItsStages) {
  for (uint32_t previousStages = 1; previousStages <= 3; ++previousStages) {
    for (uint32_t op = 0; op < 16; ++op) {
      // The previous word's operation (14 or 15) sets nothing itself.
      const uint32_t previous = ((previousStages - 1) << 20) | ((op == 15 ? 14u : 15u) << 16);
      Apply(DRAWMODE_RESET);
      Apply(previous);
      Calls want;
      switch (op) {
        case 0:
        case 2: Ops(&want, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate); break;
        case 1: Ops(&want, 0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1); break;
        case 3:
        case 6: Ops(&want, 0, GpuTextureOp::SelectArg2, GpuTextureOp::SelectArg1); break;
        case 4:
          Ops(&want, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
          Ops(&want, 1, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
          // Operation 4 needs two stages, so a third left by the previous word has to be disabled.
          if (previousStages > 2) Ops(&want, 2, GpuTextureOp::Disable, GpuTextureOp::Disable);
          break;
        // Operation 5 uses three stages, as many as the previous word can have here, so there is
        // nothing to disable.
        case 5:
          Ops(&want, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
          Ops(&want, 1, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
          Ops(&want, 2, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
          break;
        // Operations 7 to 15 send no stage state at all, not even to switch off stages of the
        // previous word.
        default: break;
      }
      // One-stage operations disable stage 1 if the previous word had more than one stage. Stage 2
      // is left alone even after three.
      if ((op <= 3 || op == 6) && previousStages > 1) Ops(&want, 1, GpuTextureOp::Disable, GpuTextureOp::Disable);
      // The stage count stays as in the previous word, so the operation is the one field that
      // changes.
      const uint32_t mode = ((previousStages - 1) << 20) | (op << 16);
      EXPECT_TRUE(Same(want, OfKind(Apply(mode), GfxCallKind::StageState)))
          << "operation " << op << " after " << previousStages << " stages";
    }
  }
}

TEST_F(DrawModeTest, ColouredPolygonAfterAnImage) {
  // After word 0: stage 0 diffuse only, sampler 0 point-filtered and clamped, sampler 1 off.
  Calls want;
  // SelectArg1 yields the diffuse colour because the reset made Diffuse the first argument; the
  // arguments are not sent again.
  Ops(&want, 0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1);
  Sampler(&want, 0, kPoint, kPoint, kClamp);
  // The sampler after the last one in use is switched off without asking whether it was on.
  SamplerOff(&want, 1);
  EXPECT_TRUE(Same(want, Apply(0x13010000u)));

  // After a word of two stages, stage 1 is switched off as well.
  Apply(DRAWMODE_RESET);
  // Stage count field 1 means two stages. The operation is still 0, so it is the count alone that
  // makes the next word disable stage 1.
  Apply(0x00100000u);
  want.clear();
  Ops(&want, 0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1);
  Ops(&want, 1, GpuTextureOp::Disable, GpuTextureOp::Disable);
  Sampler(&want, 0, kPoint, kPoint, kClamp);
  SamplerOff(&want, 1);
  EXPECT_TRUE(Same(want, Apply(0x13010000u)));
}

TEST_F(DrawModeTest, SamplerCountsAndFlags) {
  Apply(0x03000000u);  // point filtering, one stage
  Calls want;
  for (uint32_t s = 1; s < 4; ++s) Sampler(&want, s, kPoint, kPoint, kClamp);
  // With four stages in use, the sampler after the last is number 4.
  SamplerOff(&want, 4);
  EXPECT_TRUE(Same(want, Apply(0x03300000u))) << "growing from one stage to four sets samplers 1-3 only";

  want.clear();
  // Samplers 0 and 1 keep their settings, since the flags are the same; just the new end is
  // marked.
  SamplerOff(&want, 2);
  EXPECT_TRUE(Same(want, Apply(0x03100000u))) << "shrinking to two: sampler 2 off";

  want.clear();
  // Bit 26 selects wrapping, and without bits 24 and 25 both filters are linear.
  Sampler(&want, 0, kLinear, kLinear, kWrap);
  Sampler(&want, 1, kLinear, kLinear, kWrap);
  SamplerOff(&want, 2);
  EXPECT_TRUE(Same(want, Apply(0x04100000u))) << "new flags: every stage in use";

  // Bit 27 sets nothing, but it is compared with the rest: the same settings are sent again.
  want.clear();
  Sampler(&want, 0, kLinear, kLinear, kWrap);
  Sampler(&want, 1, kLinear, kLinear, kWrap);
  SamplerOff(&want, 2);
  EXPECT_TRUE(Same(want, Apply(0x0C100000u)));
  EXPECT_EQ(GfxDevice.samplerFlags, 0x0C000000u);

  want.clear();
  // Bit 24 alone makes magnification point; with bit 25 added, as in 0x03000000 above, both
  // filters are point.
  Sampler(&want, 0, kPoint, kLinear, kClamp);
  SamplerOff(&want, 1);
  EXPECT_TRUE(Same(want, Apply(0x01000000u))) << "point magnification alone";
  EXPECT_EQ(GfxDevice.samplerFlags, 0x01000000u);
  EXPECT_EQ(GfxDevice.stageCount, 1u);
}

TEST_F(DrawModeTest, ShaderBytesBindTheirShadersAndVertexFormats) {
  const GpuShaderPtr* sh = GfxDevice.shaders;
  struct Step {
    uint32_t mode;
    Calls want;
  };
  // The steps run in order on one device, and each expected list depends on the byte before it.
  // Leaving a non-zero byte first unbinds the shader and restores Tex1, even if that byte had no
  // shader. Coming from 0 there is nothing to undo, so the first step starts with its own shader.
  const Step steps[] = {
      {0x00008000u, {PS(sh[GFX_SHADER_CROSSFADE]), VF(GpuVertexFormat::Tex2)}},
      {0x00008100u,
       {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_MASK4]), VF(GpuVertexFormat::Tex4)}},
      {0x00000500u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_GREY])}},
      {0x00000600u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_SEPIA])}},
      {0x00000700u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_ADDCOLOUR])}},
      {0x00000100u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_ALPHACOLOUR])}},
      {0x00000300u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_ALPHACOLOUR])}},
      {0x00000200u, {PS(nullptr), VF(GpuVertexFormat::Tex1), PS(sh[GFX_SHADER_ALPHACOLOURINV])}},
      {0x00000400u, {PS(nullptr), VF(GpuVertexFormat::Tex1)}},  // 4 has no shader
      {0x00000000u, {PS(nullptr), VF(GpuVertexFormat::Tex1)}},  // from a non-zero byte: unbinds
      {0x00004200u, {}},                                        // from 0 to a byte without shader
  };
  for (const Step& s : steps) EXPECT_TRUE(Same(s.want, Apply(s.mode))) << std::hex << s.mode;
  // A shader that was not made would be expected as null and also bound as null, so the
  // comparisons above could pass without it.
  for (int i = 0; i < GFX_SHADER_COUNT; ++i) EXPECT_TRUE(sh[i]) << i;
}

TEST_F(DrawModeTest, AShaderThatWasNotMadeBindsNull) {
  // Emptied before the word is applied, so the device meets a missing shader when it goes to bind
  // it.
  GfxDevice.shaders[GFX_SHADER_GREY].reset();
  Calls got = Apply(0x00000500u);
  // The word before was 0, so no unbinding comes first, and grey needs no other vertex format: one
  // call is left.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(Same({PS(nullptr)}, got));
}

TEST_F(DrawModeTest, StageTextureGoesThroughTheCache) {
  GpuTexturePtr a = GfxDevice_CreateSquareTexture(16, true), b = GfxDevice_CreateSquareTexture(32, true);
  ASSERT_TRUE(a && b);
  auto bind = [&](const GpuTexturePtr& t) {
    calls_.clear();
    GfxDevice_SetStageTexture(t);
    return calls_;
  };
  EXPECT_TRUE(Same({TX(a)}, bind(a)));
  // The texture is already bound, so the cache answers and the device is not called.
  EXPECT_TRUE(bind(a).empty());
  EXPECT_TRUE(Same({TX(nullptr), TX(b)}, bind(b))) << "switching unbinds first";
  EXPECT_TRUE(Same({TX(nullptr)}, bind(nullptr)));
  EXPECT_TRUE(bind(nullptr).empty());
  EXPECT_TRUE(Same({TX(a)}, bind(a)));
  // Leaves nothing bound when a and b go out of scope.
  bind(nullptr);
}

TEST_F(DrawModeTest, ReleasingShadersResetsTheStateFirst) {
  Apply(0x00000507u);
  // Keeps the calls of Apply() out, so what follows was sent by the release itself.
  calls_.clear();
  GfxDevice_ReleaseShaders();
  ASSERT_FALSE(calls_.empty());
  // The full reset ends with the vertex format, so this must be the last call seen.
  EXPECT_EQ(calls_.back().kind, GfxCallKind::VertexFormat);
  EXPECT_EQ(GfxDevice.drawMode, 0u);
  for (const GpuShaderPtr& s : GfxDevice.shaders) EXPECT_FALSE(s);
}

// Built on the base fixture, which starts no device, unlike DrawModeTest.
TEST_F(GfxDevTest, WithoutADeviceDrawModesDoNothing) {
  int calls = 0;
  GfxDevice_TestHook_SetSpy([&](const GFXDEVICECALL&) { ++calls; });
  GfxDevice_SetDrawMode(DRAWMODE_RESET);
  GfxDevice_SetDrawMode(0x13010000u);
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice_SetSamplerStates(0, 4);
  EXPECT_EQ(calls, 0);
  // Reports failure without a device, whereas the release after it merely has to return.
  EXPECT_FALSE(GfxDevice_CreateShaders());
  GfxDevice_ReleaseShaders();
}

}  // namespace
