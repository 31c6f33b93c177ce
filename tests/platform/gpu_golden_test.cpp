// Pictures drawn by the graphics device, compared with stored golden images: the blend
// factor pairs of the draw-mode blend byte, the stage-0 set-ups, sampling, the seven
// shaders, the coverage of a strip and a line list.
#include <gtest/gtest.h>

#include <cmath>

#include "gpu_test_support.h"
#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_raster.h"
#include "support/golden.h"

namespace {

// Blend byte 0-8 of the draw mode: source and destination factors.
const GpuBlend kBlendBytes[9][2] = {
    {GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha}, {GpuBlend::Zero, GpuBlend::SrcColor},
    {GpuBlend::InvDestColor, GpuBlend::One},     {GpuBlend::DestColor, GpuBlend::One},
    {GpuBlend::InvDestColor, GpuBlend::InvSrcAlpha}, {GpuBlend::One, GpuBlend::InvSrcColor},
    {GpuBlend::Zero, GpuBlend::InvSrcColor},     {GpuBlend::One, GpuBlend::One},
    {GpuBlend::One, GpuBlend::Zero},
};

// Positions from trigonometry, kept to 1/64 pixel so that the last bit of a maths
// library cannot move a pixel.
float Grid(double v) { return static_cast<float>(std::round(v * 64) / 64); }

RGBAIMAGE Shot(CGpuDevice& dev, const GpuSurfacePtr& target) {
  GPUSURFACEDESC d = target->Desc();
  std::vector<uint32_t> px = TRead(dev, target);
  return Png_FromBgra(reinterpret_cast<const uint8_t*>(px.data()), d.width, d.height, d.width * 4);
}

RGBAIMAGE ShotBack(CGpuDevice& dev) {
  GpuSurfacePtr back;
  dev.GetBackBuffer(&back);
  return Shot(dev, back);
}

void SetBlend(CGpuDevice& dev, GpuBlend src, GpuBlend dst) {
  dev.SetRenderState(GpuRenderState::SrcBlend, src);
  dev.SetRenderState(GpuRenderState::DestBlend, dst);
}

void SetStage(CGpuDevice& dev, uint32_t stage, GpuTextureOp colour, GpuTextureOp alpha) {
  dev.SetTextureStageState(stage, GpuStageState::ColorOp, colour);
  dev.SetTextureStageState(stage, GpuStageState::ColorArg1, GpuTextureArg::Diffuse);
  dev.SetTextureStageState(stage, GpuStageState::ColorArg2, GpuTextureArg::Texture);
  dev.SetTextureStageState(stage, GpuStageState::AlphaOp, alpha);
  dev.SetTextureStageState(stage, GpuStageState::AlphaArg1, GpuTextureArg::Diffuse);
  dev.SetTextureStageState(stage, GpuStageState::AlphaArg2, GpuTextureArg::Texture);
}

void SetFilter(CGpuDevice& dev, uint32_t stages, GpuFilter filter, GpuAddress address) {
  for (uint32_t s = 0; s < stages; ++s) {
    dev.SetSamplerState(s, GpuSamplerState::MagFilter, filter);
    dev.SetSamplerState(s, GpuSamplerState::MinFilter, filter);
    dev.SetSamplerState(s, GpuSamplerState::AddressU, address);
    dev.SetSamplerState(s, GpuSamplerState::AddressV, address);
  }
}

// A w x h picture: colour ramps across, alpha ramp down (alphaFrom at the top).
std::vector<uint32_t> Ramp(uint32_t w, uint32_t h, uint32_t alphaFrom, bool swap) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = 255 - r;
      uint32_t a = alphaFrom + (255 - alphaFrom) * y / (h - 1);
      if (swap) std::swap(r, g);
      px[y * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return px;
}

// The known destination: a checker of two greys with a blue tint rising to the right.
void DrawDestination(CGpuDevice& dev, uint32_t w, uint32_t h) {
  std::vector<uint32_t> px(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t grey = ((x / 8 + y / 8) % 2) ? 0x60 : 0xB0;
      uint32_t a = (x * 7 + y * 3) & 0xFF;
      px[y * w + x] = (a << 24) | (grey << 16) | (grey << 8) | std::min(255u, grey + x % 64);
    }
  GpuTexturePtr t = TTexture(dev, w, h, px);
  dev.SetPixelShader(nullptr);
  SetStage(dev, 0, GpuTextureOp::SelectArg2, GpuTextureOp::SelectArg2);
  SetStage(dev, 1, GpuTextureOp::Disable, GpuTextureOp::Disable);
  SetBlend(dev, GpuBlend::One, GpuBlend::Zero);
  SetFilter(dev, 1, GpuFilter::Point, GpuAddress::Clamp);
  dev.SetTexture(0, t);
  TDraw(dev, GpuPrimitive::TriangleStrip, TQuad(-0.5f, -0.5f, w - 0.5f, h - 0.5f, 0xFFFFFFFF));
  dev.SetTexture(0, nullptr);
}

}  // namespace

static void GoldenBlendBytes() {
  // Nine cells for blend bytes 0-8; the top row with a white vertex colour, the bottom
  // row with a tinted, half-transparent one. Drawn on the back buffer and on a
  // render-target texture (whose alpha is blended too).
  for (int targetKind = 0; targetKind < 2; ++targetKind) {
    auto dev = TDevice(9 * 32, 64);
    GpuTexturePtr rt;
    GpuSurfacePtr target;
    if (targetKind == 1) {
      ASSERT_EQ(dev->CreateTexture(9 * 32, 64, true, GpuFormat::A8R8G8B8, GpuPool::Default, &rt), GpuResult::Ok);
      rt->GetSurfaceLevel(0, &target);
    } else {
      dev->GetBackBuffer(&target);
    }
    dev->SetRenderTarget(target);
    DrawDestination(*dev, 9 * 32, 64);
    GpuTexturePtr src = TTexture(*dev, 32, 32, Ramp(32, 32, 0, false));
    SetStage(*dev, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
    SetFilter(*dev, 1, GpuFilter::Linear, GpuAddress::Clamp);
    dev->SetTexture(0, src);
    for (int b = 0; b < 9; ++b) {
      SetBlend(*dev, kBlendBytes[b][0], kBlendBytes[b][1]);
      float x = b * 32 - 0.5f;
      TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(x, -0.5f, x + 32, 31.5f, 0xFFFFFFFF));
      TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(x, 31.5f, x + 32, 63.5f, 0xA0FFC040));
    }
    EXPECT_TRUE(Golden_Match(targetKind == 0 ? "gpu/blend_bytes" : "gpu/blend_bytes_alpha_target", Shot(*dev, target)));
  }
}
TEST(GpuGolden, BlendBytes) { GoldenBlendBytes(); }

static void GoldenStageZeroOperations() {
  // Set-ups 0-6 of the draw mode's stage-0 operation, each a 32 x 32 cell.
  auto dev = TDevice(7 * 32, 32);
  DrawDestination(*dev, 7 * 32, 32);
  GpuTexturePtr t0 = TTexture(*dev, 32, 32, Ramp(32, 32, 64, false));
  GpuTexturePtr t1 = TTexture(*dev, 32, 32, Ramp(32, 32, 160, true));
  std::vector<uint32_t> bars(32 * 32);
  for (uint32_t i = 0; i < bars.size(); ++i) bars[i] = ((i % 32) / 4 % 2) ? 0xFFFFFFFF : 0x80FF0000;
  GpuTexturePtr t2 = TTexture(*dev, 32, 32, bars);
  SetBlend(*dev, GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  SetFilter(*dev, 3, GpuFilter::Point, GpuAddress::Clamp);
  const GpuTextureOp M = GpuTextureOp::Modulate, S1 = GpuTextureOp::SelectArg1, S2 = GpuTextureOp::SelectArg2,
                     X = GpuTextureOp::Disable;
  for (int op = 0; op < 7; ++op) {
    // The renderer's reset state for stages 1-3, then the set-up of the value.
    SetStage(*dev, 1, X, X);
    SetStage(*dev, 2, M, M);
    SetStage(*dev, 3, M, M);
    switch (op) {
      case 0:
      case 2: SetStage(*dev, 0, M, M); break;
      case 1: SetStage(*dev, 0, S1, S1); break;
      case 3:
      case 6: SetStage(*dev, 0, S2, S1); break;
      case 4: SetStage(*dev, 0, M, M); SetStage(*dev, 1, M, M); SetStage(*dev, 2, X, X); break;
      case 5: SetStage(*dev, 0, M, M); SetStage(*dev, 1, M, M); SetStage(*dev, 2, M, M); SetStage(*dev, 3, X, X); break;
    }
    dev->SetTexture(0, t0);
    dev->SetTexture(1, t1);
    dev->SetTexture(2, t2);
    float x = op * 32 - 0.5f;
    std::vector<TVERTEX> q = TQuad(x, -0.5f, x + 32, 31.5f, 0xC0FF9050);
    q[3].diffuse = 0xFF4080FF;  // a colour gradient across the cell
    TDraw(*dev, GpuPrimitive::TriangleStrip, q, GpuVertexFormat::Tex4);
  }
  EXPECT_TRUE(Golden_Match("gpu/stage_operations", ShotBack(*dev)));
}
TEST(GpuGolden, StageZeroOperations) { GoldenStageZeroOperations(); }

static void GoldenSampling() {
  // A 4 x 4 texture magnified 8 times with coordinates -0.5 to 1.5: point and linear,
  // clamped and wrapped; then a 64 x 64 texture minified to 16 x 16, point and linear.
  auto dev = TDevice(6 * 32, 32);
  dev->Clear(GPU_CLEAR_TARGET, 0xFF202020, 1.0f, 0);
  std::vector<uint32_t> small = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80FFFF00,
                                 0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF400000, 0x00FFFFFF, 0xFF004000,
                                 0xFFFFFFFF, 0xFF000040, 0xFFC0C0C0, 0xFF000000};
  std::vector<uint32_t> big(64 * 64);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) big[y * 64 + x] = ((x + y) % 2) ? 0xFFFFFFFF : (0xFF000000 | (x * 4 << 16) | (y * 4));
  GpuTexturePtr ts = TTexture(*dev, 4, 4, small), tb = TTexture(*dev, 64, 64, big);
  SetStage(*dev, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
  SetBlend(*dev, GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  int cell = 0;
  for (GpuAddress address : {GpuAddress::Clamp, GpuAddress::Wrap})
    for (GpuFilter filter : {GpuFilter::Point, GpuFilter::Linear}) {
      SetFilter(*dev, 1, filter, address);
      dev->SetTexture(0, ts);
      float x = cell++ * 32 - 0.5f;
      TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(x, -0.5f, x + 32, 31.5f, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f));
    }
  for (GpuFilter filter : {GpuFilter::Point, GpuFilter::Linear}) {
    SetFilter(*dev, 1, filter, GpuAddress::Clamp);
    dev->SetTexture(0, tb);
    float x = cell++ * 32 - 0.5f;
    TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(x + 8, 7.5f, x + 24, 23.5f, 0xFFFFFFFF));
  }
  EXPECT_TRUE(Golden_Match("gpu/sampling", ShotBack(*dev)));
}
TEST(GpuGolden, Sampling) { GoldenSampling(); }

static void GoldenSevenShaders() {
  // One 32 x 32 cell per shader over the known destination, with the draw modes' blend:
  // the cross-fade replaces (ONE, ZERO), the others blend by source alpha.
  auto dev = TDevice(7 * 32, 32);
  DrawDestination(*dev, 7 * 32, 32);
  GpuTexturePtr textures[4] = {TTexture(*dev, 32, 32, Ramp(32, 32, 40, false)),
                               TTexture(*dev, 32, 32, Ramp(32, 32, 255, true)), nullptr, nullptr};
  std::vector<uint32_t> a2(32 * 32), a3(32 * 32);
  for (uint32_t i = 0; i < a2.size(); ++i) {
    a2[i] = ((i % 32) < 16 ? 0xFF : 0x00) << 24;
    a3[i] = static_cast<uint32_t>((i / 32) * 8) << 24;
  }
  textures[2] = TTexture(*dev, 32, 32, a2);
  textures[3] = TTexture(*dev, 32, 32, a3);
  SetFilter(*dev, 4, GpuFilter::Point, GpuAddress::Clamp);
  for (int s = 0; s < 7; ++s) {
    GPUSHADERCODE code;
    std::string error;
    ASSERT_TRUE(Gpu_AssembleShader(kTShaders[s].text, &code, &error)) << error;
    GpuShaderPtr shader;
    ASSERT_EQ(dev->CreatePixelShader(code, &shader), GpuResult::Ok);
    dev->SetPixelShader(shader);
    for (uint32_t k = 0; k < 4; ++k) dev->SetTexture(k, textures[k]);
    if (s == 0) SetBlend(*dev, GpuBlend::One, GpuBlend::Zero);
    else SetBlend(*dev, GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
    float x = s * 32 - 0.5f;
    std::vector<TVERTEX> q = TQuad(x, -0.5f, x + 32, 31.5f, 0xB0FF8030);
    if (s == 0) {  // the cross-fade weight runs across the cell
      q[0].diffuse = q[2].diffuse = 0x00000000;
      q[1].diffuse = q[3].diffuse = 0xFFFFFFFF;
    }
    GpuVertexFormat format = s == 0 ? GpuVertexFormat::Tex2 : s == 1 ? GpuVertexFormat::Tex4 : GpuVertexFormat::Tex1;
    ASSERT_EQ(TDraw(*dev, GpuPrimitive::TriangleStrip, q, format), GpuResult::Ok);
  }
  dev->SetPixelShader(nullptr);
  EXPECT_TRUE(Golden_Match("gpu/shaders", ShotBack(*dev)));
}
TEST(GpuGolden, SevenShaders) { GoldenSevenShaders(); }

static void GoldenStripCoverage() {
  // Added quads: a pixel covered twice would stand out twice as bright. An upright quad at
  // fractional corners, a rotated one and a strip of slivers.
  auto dev = TDevice(64, 64);
  dev->Clear(GPU_CLEAR_TARGET, 0, 1.0f, 0);
  SetBlend(*dev, GpuBlend::One, GpuBlend::One);
  SetStage(*dev, 0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1);
  TDraw(*dev, GpuPrimitive::TriangleStrip, TQuad(2.3f, 3.5f, 20.5f, 21.7f, 0xFF604020));
  float c = std::cos(0.5f), s = std::sin(0.5f);
  auto at = [&](float dx, float dy) {
    return TVertex(Grid(42.2 + dx * c - dy * s), Grid(18.9 + dx * s + dy * c), 0xFF206040);
  };
  TDraw(*dev, GpuPrimitive::TriangleStrip, {at(-12, -7), at(12, -7), at(-12, 7), at(12, 7)});
  std::vector<TVERTEX> strip;
  for (int k = 0; k < 12; ++k) strip.push_back(TVertex(4 + k * 5.0f + (k % 2) * 2.5f, k % 2 ? 60.0f : 30.5f, 0xFF402060));
  TDraw(*dev, GpuPrimitive::TriangleStrip, strip);
  EXPECT_TRUE(Golden_Match("gpu/strip_coverage", ShotBack(*dev)));
}
TEST(GpuGolden, StripCoverage) { GoldenStripCoverage(); }

static void GoldenLineList() {
  // A star of shaded lines in every direction and rows of a textured wave, as the raster
  // effect draws them.
  auto dev = TDevice(64, 64);
  dev->Clear(GPU_CLEAR_TARGET, 0xFF101010, 1.0f, 0);
  SetBlend(*dev, GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  SetStage(*dev, 0, GpuTextureOp::SelectArg1, GpuTextureOp::SelectArg1);
  std::vector<TVERTEX> lines;
  for (int k = 0; k < 16; ++k) {
    float a = k * 3.14159265f / 8;
    lines.push_back(TVertex(20, 20, 0xFFFFFFFF));
    lines.push_back(TVertex(Grid(20 + 18 * std::cos(a)), Grid(20 + 18 * std::sin(a)), 0x40FF2000 | (k * 16)));
  }
  TDraw(*dev, GpuPrimitive::LineList, lines);

  SetStage(*dev, 0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
  SetFilter(*dev, 1, GpuFilter::Linear, GpuAddress::Clamp);
  GpuTexturePtr t = TTexture(*dev, 32, 16, Ramp(32, 16, 255, false));
  dev->SetTexture(0, t);
  std::vector<TVERTEX> rows;
  for (int n = 0; n < 16; ++n) {
    float offset = Grid(std::sin(n * 0.6) * 4) - 0.5f, v = (n + 0.5f) / 16;
    rows.push_back(TVertex(28 + offset, 44.0f + n, 0xFFFFFFFF, 0, v));
    rows.push_back(TVertex(60 + offset, 44.0f + n, 0xFFFFFFFF, 1, v));
  }
  TDraw(*dev, GpuPrimitive::LineList, rows);
  EXPECT_TRUE(Golden_Match("gpu/line_list", ShotBack(*dev)));
}
TEST(GpuGolden, LineList) { GoldenLineList(); }

// The same pictures when every draw is split into bands drawn on worker threads.
TEST(GpuGoldenThread, BandsOnWorkerThreadsDrawTheSamePictures) {
  for (int threads : {2, 3, 8}) {
    GpuBands_SetThreads(threads);
    GpuRaster_SetBandMinPixels(0);
    GoldenBlendBytes();
    GoldenStageZeroOperations();
    GoldenSampling();
    GoldenSevenShaders();
    GoldenStripCoverage();
    GoldenLineList();
    GpuRaster_SetBandMinPixels(-1);
    GpuBands_SetThreads(0);
  }
}
