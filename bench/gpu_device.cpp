// Speed of the software graphics device on the draws every frame is made of, against a
// plain copy of one 1280 x 720 frame. Prints the ratios at the end, and beside each draw
// the paths its pixels took. `--gpu_level=2` measures the AVX2 code on a processor with more.
#include "bench_frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/machine_context.h"
#include "gpu_bench_paths.h"
#include "platform/gpu/gpu.h"

namespace {

constexpr uint32_t kW = 1280, kH = 720;

// The field order is the memory layout the device reads, 40 bytes a vertex. Draws with one texture
// use the same struct: the stride steps over the second coordinate pair.
struct BVERTEX {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};

// lrp gives v0 * t0 + (1 - v0) * t1 for each channel, so the vertex colour sets the mix.
const char kCrossFade[] =
    "ps_1_1\n"
    "tex t0\n"
    "tex t1\n"
    "mov r1, t1\n"
    "lrp r0, v0, t0, r1\n";

// A picture with every alpha value, as a character sprite has.
std::vector<uint32_t> Picture(uint32_t w, uint32_t h, uint32_t seed) {
  std::vector<uint32_t> px(size_t{w} * h);
  uint32_t s = seed;
  for (auto& p : px) {
    // The multiplication wraps at 32 bits, so one seed yields the same picture on each run. Seed 1
    // starts with 0x3C88596C, a pixel whose alpha is 0x3C.
    s = s * 1664525u + 1013904223u;
    p = s;
  }
  return px;
}

GpuTexturePtr Upload(CGpuDevice& dev, uint32_t w, uint32_t h, const std::vector<uint32_t>& px) {
  GpuTexturePtr staging, texture;
  dev.CreateTexture(w, h, false, GpuFormat::A8R8G8B8, GpuPool::SystemMemory, &staging);
  GPULOCKEDRECT lr;
  staging->LockRect(0, &lr);
  // Copied row by row because the locked pitch may be wider than w * 4 bytes.
  for (uint32_t y = 0; y < h; ++y) std::memcpy(lr.bits + y * lr.pitch, &px[size_t{y} * w], w * 4);
  staging->UnlockRect(0);
  dev.CreateTexture(w, h, false, GpuFormat::A8R8G8B8, GpuPool::Default, &texture);
  dev.UpdateTexture(staging, texture);
  return texture;
}

// The device, its textures and the assembled shader, made once so that no benchmark times their
// creation. Render states stay on the device from one benchmark to the next, so each benchmark
// sets the ones it depends on before it draws.
struct Scene {
  GpuDevicePtr dev;
  GpuTexturePtr a, b, small;
  GpuShaderPtr crossFade;

  Scene() {
    GPUPRESENTPARAMS p;
    p.width = kW;
    p.height = kH;
    CGpuFactory::Create()->CreateDevice(p, &dev);
    a = Upload(*dev, kW, kH, Picture(kW, kH, 1));
    b = Upload(*dev, kW, kH, Picture(kW, kH, 2));
    small = Upload(*dev, 256, 256, Picture(256, 256, 3));
    GPUSHADERCODE code;
    Gpu_AssembleShader(kCrossFade, &code, nullptr);
    dev->CreatePixelShader(code, &crossFade);
    dev->SetVertexFormat(GpuVertexFormat::Tex1);
  }

  void Blend(GpuBlend src, GpuBlend dst) {
    dev->SetRenderState(GpuRenderState::SrcBlend, src);
    dev->SetRenderState(GpuRenderState::DestBlend, dst);
  }

  // Sets both samplers, since the cross-fade reads two textures. Clamping keeps a linear sample at
  // the border from mixing in texels of the opposite edge.
  void Filter(GpuFilter f) {
    for (uint32_t s = 0; s < 2; ++s) {
      dev->SetSamplerState(s, GpuSamplerState::MagFilter, f);
      dev->SetSamplerState(s, GpuSamplerState::MinFilter, f);
      dev->SetSamplerState(s, GpuSamplerState::AddressU, GpuAddress::Clamp);
      dev->SetSamplerState(s, GpuSamplerState::AddressV, GpuAddress::Clamp);
    }
  }

  // Colour and alpha both become vertex value times texel, so a white opaque vertex leaves the
  // texture as it is. Disabling stage 1 ends the chain after this one product.
  void StageModulate() {
    dev->SetTextureStageState(0, GpuStageState::ColorOp, GpuTextureOp::Modulate);
    dev->SetTextureStageState(0, GpuStageState::ColorArg1, GpuTextureArg::Diffuse);
    dev->SetTextureStageState(0, GpuStageState::ColorArg2, GpuTextureArg::Texture);
    dev->SetTextureStageState(0, GpuStageState::AlphaOp, GpuTextureOp::Modulate);
    dev->SetTextureStageState(0, GpuStageState::AlphaArg1, GpuTextureArg::Diffuse);
    dev->SetTextureStageState(0, GpuStageState::AlphaArg2, GpuTextureArg::Texture);
    dev->SetTextureStageState(1, GpuStageState::ColorOp, GpuTextureOp::Disable);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Corners go top left, top right, bottom left, bottom right, the order a two-triangle strip needs.
// They are scaled and then turned about the centre; y points down, so a positive angle turns
// clockwise.
void Quad(std::vector<BVERTEX>* v, float cx, float cy, float w, float h, float angleDeg, uint32_t diffuse,
          float scale = 1.0f) {
  const float a = angleDeg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  v->clear();
  for (int k = 0; k < 4; ++k) {
    const float px = corners[k][0] * scale, py = corners[k][1] * scale;
    float x = cx + px * c - py * s, y = cy + px * s + py * c;
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. A full-screen quad then runs from -0.5 to 1279.5 across. Both coordinate pairs
    // are equal, so the cross-fade samples its two pictures at the same place.
    v->push_back(BVERTEX{x - 0.5f, y - 0.5f, 0, 1, diffuse, 0, uv[k][0], uv[k][1], uv[k][0], uv[k][1]});
  }
}

// One draw as a scene of its own: the device draws a scene's draws by the end of it.
void DrawOnce(Scene& sc, const std::vector<BVERTEX>& v) {
  sc.dev->BeginScene();
  sc.dev->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v.data(), sizeof(BVERTEX));
  sc.dev->EndScene();
}

void BM_MemcpyFrame(benchmark::State& state) { bench::CopyFrame(state, Picture(kW, kH, 4)); }

void FullScreen(benchmark::State& state, GpuFilter filter) {
  Scene& sc = TheScene();
  sc.dev->SetPixelShader(nullptr);
  sc.dev->SetVertexFormat(GpuVertexFormat::Tex1);
  sc.StageModulate();
  sc.Blend(GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  sc.Filter(filter);
  sc.dev->SetTexture(0, sc.a);
  std::vector<BVERTEX> v;
  Quad(&v, kW / 2.0f, kH / 2.0f, kW, kH, 0, 0xFFFFFFFF);
  // Clears the path counts after the set-up, so the label covers only the draws of this call.
  GpuRaster_ResetPathPixels();
  for (auto _ : state) DrawOnce(sc, v);
  state.SetLabel(GpuBench_PathLabel());
}

void BM_QuadPoint(benchmark::State& state) { FullScreen(state, GpuFilter::Point); }
void BM_QuadLinear(benchmark::State& state) { FullScreen(state, GpuFilter::Linear); }

void BM_CrossFade(benchmark::State& state) {
  Scene& sc = TheScene();
  // The shader does the mixing, so its result replaces the target and no blending with the old
  // pixels is added.
  sc.Blend(GpuBlend::One, GpuBlend::Zero);
  sc.Filter(GpuFilter::Linear);
  sc.dev->SetPixelShader(sc.crossFade);
  sc.dev->SetVertexFormat(GpuVertexFormat::Tex2);
  sc.dev->SetTexture(0, sc.a);
  sc.dev->SetTexture(1, sc.b);
  std::vector<BVERTEX> v;
  // 0x80 in each channel is 128 / 255, so picture a gets about 50.2 percent and picture b the
  // rest.
  Quad(&v, kW / 2.0f, kH / 2.0f, kW, kH, 0, 0x80808080);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) DrawOnce(sc, v);
  state.SetLabel(GpuBench_PathLabel());
  // The device is shared, so the shader and second texture are taken off again. No other benchmark
  // sets texture 1.
  sc.dev->SetPixelShader(nullptr);
  sc.dev->SetTexture(1, nullptr);
}

// A full-screen picture fading (vertex alpha 128, so every pixel is a product in steps).
void BM_QuadFade(benchmark::State& state) {
  Scene& sc = TheScene();
  sc.dev->SetPixelShader(nullptr);
  sc.dev->SetVertexFormat(GpuVertexFormat::Tex1);
  sc.StageModulate();
  sc.Blend(GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  sc.Filter(GpuFilter::Linear);
  sc.dev->SetTexture(0, sc.a);
  std::vector<BVERTEX> v;
  // Only the alpha is halved: a texel alpha of 200 becomes about 100 before the blend.
  Quad(&v, kW / 2.0f, kH / 2.0f, kW, kH, 0, 0x80FFFFFF);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) DrawOnce(sc, v);
  state.SetLabel(GpuBench_PathLabel());
}

// Handed from BM_Rotated256 to main, which turns the time of a draw into time per pixel. It stays
// 0 when that benchmark does not run.
double g_rotatedPixels = 0;  // covered by one draw

// A 256 x 256 sprite turned 30 degrees and scaled 1.5 times, bilinear.
void BM_Rotated256(benchmark::State& state) {
  Scene& sc = TheScene();
  sc.dev->SetPixelShader(nullptr);
  sc.dev->SetVertexFormat(GpuVertexFormat::Tex1);
  sc.StageModulate();
  sc.Blend(GpuBlend::SrcAlpha, GpuBlend::InvSrcAlpha);
  sc.Filter(GpuFilter::Linear);
  sc.dev->SetTexture(0, sc.small);
  std::vector<BVERTEX> v;
  Quad(&v, 640, 360, 256, 256, 30, 0xFFFFFFFF, 1.5f);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) DrawOnce(sc, v);
  uint64_t px[GPU_PATH_COUNT], covered = 0;
  GpuRaster_PathPixels(px);
  for (uint64_t p : px) covered += p;
  state.SetLabel(GpuBench_PathLabel());
  // The counts add up over the whole loop, so dividing by the iterations gives one draw's share.
  // The scaled sprite has an area of 384 x 384 = 147,456 pixels, and turned by 30 degrees it still
  // lies inside the frame.
  g_rotatedPixels = static_cast<double>(covered) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rotated256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_TakeOptions(&argc, argv);
  benchmark::Initialize(&argc, argv);
  // Prints the usual console table and also keeps the samples, which is why this program has a
  // main of its own.
  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double base = reporter.Median("BM_MemcpyFrame");
  // Without the copy's time, as when a filter leaves it out, there is nothing to divide by, and
  // neither the ratios nor the per-pixel figure are printed.
  if (base <= 0) return 0;
  // Each name must equal the benchmark's function name, because Median looks it up as text. A name
  // that does not match yields 0 and its line is left out.
  struct Goal {
    const char* name;
    double limit;  // 0: no goal
  } goals[] = {{"BM_QuadPoint", 3}, {"BM_QuadLinear", 4}, {"BM_CrossFade", 4}, {"BM_QuadFade", 0}, {"BM_Rotated256", 0}};
  std::printf("\nTime per frame against a memcpy of the 1280 x 720 frame (%.1f us):\n", base * 1e6);
  for (const Goal& g : goals) {
    const double t = reporter.Median(g.name);
    if (t <= 0) continue;
    // Both times are in seconds, so the units cancel: 250 us against a copy of 100 us prints 2.50
    // x, which meets a limit of 3.
    double ratio = t / base;
    if (g.limit > 0)
      std::printf("  %-14s %6.2f x   (goal %.0f x: %s)\n", g.name, ratio, g.limit, ratio <= g.limit ? "met" : "missed");
    else
      std::printf("  %-14s %6.2f x\n", g.name, ratio);
  }
  const double rotated = reporter.Median("BM_Rotated256");  // seconds
  // Judged by time per pixel and not against the copy, since the sprite covers only part of the
  // frame. A draw of 500 us over 147,456 pixels comes to about 3.39 ns and meets the goal.
  if (rotated > 0 && g_rotatedPixels > 0)
    std::printf("  BM_Rotated256  %6.2f ns per covered pixel (%.0f pixels; goal 4 ns: %s)\n",
                rotated * 1e9 / g_rotatedPixels, g_rotatedPixels,
                rotated * 1e9 / g_rotatedPixels <= 4 ? "met" : "missed");
  return 0;
}
