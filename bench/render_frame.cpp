// One whole frame of a typical scene drawn by the scene renderer on the software device: a
// 1280 x 720 background, three 600 x 700 figures with soft alpha, a 1280 x 200 message window
// and 40 small objects, against a plain copy of one 1280 x 720 frame; then the same scene with
// the figures at alpha 128 and a second background fading in over the first. Prints
// milliseconds per frame and the ratios at the end, and beside each the paths the pixels took.
#include "bench_frame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "common/machine_context.h"
#include "gpu_bench_paths.h"

namespace {

constexpr int32_t kW = bench::kFrameW, kH = bench::kFrameH;

std::vector<uint32_t> Noise(int32_t w, int32_t h, uint32_t seed, bool opaque) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  uint32_t s = seed;
  for (auto& p : px) {
    s = s * 1664525u + 1013904223u;
    p = opaque ? (s | 0xFF000000u) : s;
  }
  return px;
}

// An ellipse with a soft edge on transparent pixels, as a character sprite has.
std::vector<uint32_t> Figure(int32_t w, int32_t h, uint32_t seed) {
  std::vector<uint32_t> px = Noise(w, h, seed, true);
  const int64_t rx = w / 2, ry = h / 2;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int64_t dx = x - rx, dy = y - ry;
      const int64_t d = (dx * dx * 4096) / (rx * rx) + (dy * dy * 4096) / (ry * ry);
      const int64_t alpha = d >= 4096 ? 0 : std::min<int64_t>(255, (4096 - d) * 255 / 900);
      uint32_t& p = px[static_cast<size_t>(y) * w + x];
      p = (p & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
    }
  return px;
}

CDisplayObject* Add(const std::vector<uint32_t>& px, int32_t w, int32_t h, int32_t layer, float x, float y) {
  CDisplayObject* o = SceneList_FindById(SceneList_CreateObjectFromPixels(px.data(), w, h, layer, 0));
  if (o) CDisplayObject::SetPosition(o, x, y, false);
  return o;
}

CDisplayObject* g_figures[3];

bool Started() {
  static const bool started = [] {
    if (!bench::StartWindowAndGraphics()) return false;
    Add(Noise(kW, kH, 1, true), kW, kH, 1, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
      g_figures[i] = Add(Figure(600, 700, 10 + i), 600, 700, 10 + i, -60.0f + 340.0f * i, 20.0f);
    std::vector<uint32_t> window = Noise(kW, 200, 3, true);
    for (auto& p : window) p = (p & 0x00FFFFFFu) | 0xC0000000u;
    Add(window, kW, 200, 20, 0.0f, 520.0f);
    for (int i = 0; i < 40; ++i)
      Add(Figure(64, 64, 100 + i), 64, 64, 21 + i % 10, 20.0f + 31.0f * i, 540.0f + 20.0f * (i % 7));
    return true;
  }();
  return started;
}

void BM_MemcpyFrame(benchmark::State& state) { bench::CopyFrame(state, Noise(kW, kH, 4, true)); }

// What the frame loop draws every 17 ms: updates, the live scene, the overlays.
void BM_RenderFrame(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(D3DRender_DrawFrame(true, true, true));
  state.SetLabel(GpuBench_PathLabel());
}

// Half way through a fade: the figures at alpha 128, the next background at 128 over the last.
void BM_RenderFrameFading(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  CDisplayObject* next = Add(Noise(kW, kH, 2, true), kW, kH, 2, 0.0f, 0.0f);
  if (next) CDisplayObject::SetAlpha(next, 128, false);
  for (CDisplayObject* f : g_figures)
    if (f) CDisplayObject::SetAlpha(f, 128, false);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(D3DRender_DrawFrame(true, true, true));
  state.SetLabel(GpuBench_PathLabel());
  for (CDisplayObject* f : g_figures)
    if (f) CDisplayObject::SetAlpha(f, 255, false);
  if (next) SceneList_DeleteObject(next);
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameFading)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_TakeOptions(&argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double copy = reporter.Median("BM_MemcpyFrame"), frame = reporter.Median("BM_RenderFrame");
  const double fading = reporter.Median("BM_RenderFrameFading");
  if (copy > 0.0 && frame > 0.0)
    std::printf("\nFrame of the typical scene: %.2f ms, %.1f x the %.3f ms copy of one frame (goal 20 x: %s)\n",
                frame * 1e3, frame / copy, copy * 1e3, frame / copy <= 20 ? "met" : "missed");
  if (copy > 0.0 && fading > 0.0)
    std::printf("Frame of the scene fading: %.2f ms, %.1f x the copy (goal 25 x: %s)\n", fading * 1e3,
                fading / copy, fading / copy <= 25 ? "met" : "missed");
  if (GfxReady) Gfx_Shutdown();
  return 0;
}
