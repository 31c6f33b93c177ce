// Each shader byte drawn over 4 x 4 textures gives its formula, pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "gfxdev_fixture.h"

namespace {

// The reference values are kept as doubles and not rounded to bytes, so the comparison measures
// the device's rounding and not a second one made here.
struct RGBA {
  double r, g, b, a;  // 0..1
};

// Splits an ARGB value into fractions of 255: 0x80C04020 gives r 192/255, g 64/255, b 32/255 and a
// 128/255.
RGBA Unpack(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0};
}

double Sat(double v) { return std::clamp(v, 0.0, 1.0); }

// The expected result of a pixel from the diffuse colour and the texels of stages 0-3.
using Formula = std::function<RGBA(const RGBA& v, const RGBA t[4])>;

RGBA Modulate(const RGBA& v, const RGBA t[4]) { return {v.r * t[0].r, v.g * t[0].g, v.b * t[0].b, v.a * t[0].a}; }

// The diffuse colour is a separate weight for each channel: 1 picks stage 0 and 0 picks stage 1.
// With 0x00FFFFFF the colour comes from stage 0 but the alpha from stage 1.
RGBA CrossFade(const RGBA& v, const RGBA t[4]) {
  auto mix = [](double f, double a, double b) { return f * a + (1 - f) * b; };
  return {mix(v.r, t[0].r, t[1].r), mix(v.g, t[0].g, t[1].g), mix(v.b, t[0].b, t[1].b), mix(v.a, t[0].a, t[1].a)};
}

// The textures supply alpha alone; the colour is the diffuse. Stage 0 counts in full, stages 1 to
// 3 are scaled by the diffuse alpha, and the clamped sum is scaled by it once more. With a diffuse
// alpha of 0.5 and four texel alphas of 0.2, the sum is 0.2 + 3 x 0.1 = 0.5 and the result 0.25.
RGBA Mask4(const RGBA& v, const RGBA t[4]) {
  double a = Sat(Sat(Sat(t[0].a + t[1].a * v.a) + t[2].a * v.a) + t[3].a * v.a) * v.a;
  return {v.r, v.g, v.b, a};
}

RGBA AlphaColour(const RGBA& v, const RGBA t[4]) {
  double k = v.a * t[0].a;
  return {t[0].r * k, t[0].g * k, t[0].b * k, 1.0};
}

// Fades towards white where AlphaColour fades towards black: k = 0 gives white and k = 1 the texel
// itself. The output alpha is 1 in both.
RGBA AlphaColourInv(const RGBA& v, const RGBA t[4]) {
  double k = v.a * t[0].a;
  return {1 - (1 - t[0].r) * k, 1 - (1 - t[0].g) * k, 1 - (1 - t[0].b) * k, 1.0};
}

RGBA Grey(const RGBA&, const RGBA t[4]) {
  double y = Sat(0.299 * t[0].r + 0.584 * t[0].g + 0.114 * t[0].b);
  return {y, y, y, t[0].a};
}

// The brightness goes out as alpha too, in place of the texel's own. For y = 0.5 the result is
// 0.6402, 0.4974, 0.1556 with alpha 0.5; the clamps matter near black and white.
RGBA Sepia(const RGBA&, const RGBA t[4]) {
  double y = Sat(0.299 * t[0].r + 0.587 * t[0].g + 0.114 * t[0].b);
  return {Sat(y + 0.1402), Sat(y + 0.0688 - 0.0714), Sat(y - 0.3444), y};
}

RGBA AddColour(const RGBA& v, const RGBA t[4]) {
  return {Sat(t[0].r + v.r), Sat(t[0].g + v.g), Sat(t[0].b + v.b), t[0].a};
}

// Deterministic texels covering the range, alpha included.
std::vector<uint32_t> Texels(uint32_t seed) {
  std::vector<uint32_t> out(16);
  uint32_t x = seed;
  for (uint32_t& p : out) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same texels on each run and
    // platform.
    x = x * 1103515245u + 12345u;
    p = (x >> 3) ^ (x << 7);
  }
  // Fixed texels replace the first four: full and zero channels, where clamping shows, and
  // transparent black beside opaque black, which differ in alpha alone.
  out[0] = 0xFFFFFFFFu;
  out[1] = 0x00000000u;
  out[2] = 0xFF000000u;
  out[3] = 0x80FF8000u;
  return out;
}

// A vertex with four coordinate pairs, written out in the format's size.
struct TVERTEX4 {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float uv[4][2];
};

void DrawQuad(uint32_t diffuse, uint32_t pairs) {
  // Pixel centres lie on whole coordinates, so the half-pixel shift puts each one on a texel
  // centre: pixel 0 gets u = 0.5 / 4 = 0.125. Without it the samples would fall on texel edges.
  const float xs[4] = {-0.5f, 3.5f, -0.5f, 3.5f}, ys[4] = {-0.5f, -0.5f, 3.5f, 3.5f};
  const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  // Position, diffuse and specular take 24 bytes and each pair 8, giving 32 for one pair and 56
  // for four. The copy below cuts off the unused pairs, so pairs must not exceed 4.
  const uint32_t stride = 24 + 8 * pairs;
  std::vector<uint8_t> bytes(4 * stride);
  for (int k = 0; k < 4; ++k) {
    TVERTEX4 v{xs[k], ys[k], 0.0f, 1.0f, diffuse, 0u, {}};
    // Every pair gets the same coordinates, so at a given pixel all stages read the same texel
    // index, which the comparison relies on.
    for (auto& uv : v.uv) {
      uv[0] = us[k];
      uv[1] = vs[k];
    }
    std::memcpy(&bytes[k * stride], &v, stride);
  }
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, bytes.data(), stride);
}

TEST_F(GfxDevTest, EachShaderByteDrawsItsFormula) {
  struct Case {
    const char* what;
    uint32_t shaderByte;
    uint32_t stages;
    Formula formula;
  } cases[] = {
      {"no shader (0)", 0x00, 1, Modulate},         {"alpha colour (1)", 0x01, 1, AlphaColour},
      {"inverted alpha colour (2)", 0x02, 1, AlphaColourInv},
      {"alpha colour (3)", 0x03, 1, AlphaColour},   {"no shader (4)", 0x04, 1, Modulate},
      {"grey (5)", 0x05, 1, Grey},                  {"sepia (6)", 0x06, 1, Sepia},
      {"added colour (7)", 0x07, 1, AddColour},     {"cross-fade (0x80)", 0x80, 2, CrossFade},
      {"four masks (0x81)", 0x81, 4, Mask4},
  };
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  GpuTexturePtr target = GfxDevice_CreateTexture(4, 4);
  ASSERT_TRUE(target);
  // The back buffer is kept so that the end of the test can put it back as render target.
  GpuSurfacePtr targetSurface, back;
  ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), GpuResult::Ok);
  ASSERT_EQ(GfxDevice.device->GetBackBuffer(&back), GpuResult::Ok);

  GpuTexturePtr textures[4];
  std::vector<uint32_t> texels[4];
  for (int i = 0; i < 4; ++i) {
    // A different seed for each stage, so a shader that reads the wrong stage gives a wrong
    // colour.
    texels[i] = Texels(17u + 31u * static_cast<uint32_t>(i));
    textures[i] = GfxDevice_CreateSquareTexture(4, true);
    ASSERT_TRUE(textures[i]);
    ASSERT_EQ(GfxDevice_UploadPixels(texels[i].data(), textures[i], GPURECT{0, 0, 4, 4}, 0, 0, 16), 1);
  }

  for (const Case& c : cases) {
    // The three diffuse values cover a partial, a full and a zero alpha.
    for (uint32_t diffuse : {0x80C04020u, 0xFF20E0A0u, 0x00FFFFFFu}) {
      SCOPED_TRACE(c.what);
      // ONE / ZERO blending and point sampling: the target receives the shader's result.
      const uint32_t mode = 0x03000000u | ((c.stages - 1) << 20) | (c.shaderByte << 8) | 8u;
      GfxDevice.device->SetRenderTarget(targetSurface);
      GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
      GfxDevice_SetDrawMode(mode);
      GfxDevice_SetStageTexture(textures[0]);
      // Bindings outlast a draw, so stages this case does not use are emptied of what an earlier
      // case left there.
      for (uint32_t s = 1; s < 4; ++s) GfxDevice.device->SetTexture(s, s < c.stages ? textures[s] : nullptr);
      const uint32_t pairs = c.stages == 1 ? 1 : c.stages;
      DrawQuad(diffuse, pairs);
      std::vector<uint32_t> got = TReadTarget(target);
      for (int p = 0; p < 16; ++p) {
        RGBA t[4];
        for (int s = 0; s < 4; ++s) t[s] = Unpack(texels[s][p]);
        const RGBA want = c.formula(Unpack(diffuse), t);
        const RGBA have = Unpack(got[p]);
        const double w[4] = {want.r, want.g, want.b, want.a}, h[4] = {have.r, have.g, have.b, have.a};
        // One step of 255 is allowed, because an exact result such as 127.5 may round either way.
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_LE(std::fabs(w[ch] * 255.0 - h[ch] * 255.0), 1.0)
              << "pixel " << p << " channel " << "rgba"[ch] << " diffuse " << std::hex << diffuse << " got " << got[p];
      }
    }
  }
  // Unbinds the local textures and leaves the target before they go out of scope, so the device
  // does not go on using them.
  for (uint32_t s = 1; s < 4; ++s) GfxDevice.device->SetTexture(s, nullptr);
  GfxDevice_SetStageTexture(nullptr);
  GfxDevice.device->SetRenderTarget(back);
}

TEST(GfxShaderText, EveryTextAssembles) {
  for (int i = 0; i < GFX_SHADER_COUNT; ++i) {
    GPUSHADERCODE code;
    std::string error;
    EXPECT_TRUE(Gpu_AssembleShader(GfxShader_Text(i), &code, &error)) << i << ": " << error;
  }
  // The index just outside each end must give null, not a neighbouring text.
  EXPECT_EQ(GfxShader_Text(-1), nullptr);
  EXPECT_EQ(GfxShader_Text(GFX_SHADER_COUNT), nullptr);
}

}  // namespace
