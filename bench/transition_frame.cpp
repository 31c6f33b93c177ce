// One frame of each screen-transition kind half way through (elapsed 500 of 1000) on the
// software device, between two full-screen pictures, beside a plain copy of one 1280 x 720
// frame of 32-bit pixels in the same run: the ratio of the two is what to read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "gpu_bench_paths.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;

std::vector<uint32_t> Picture(uint32_t seed) {
  std::vector<uint32_t> px(size_t{kW} * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      px[size_t(y) * kW + x] = 0xFF000000u | ((x * 255 / kW) << 16) | ((y * 255 / kH) << 8) | ((x ^ y ^ seed) & 0xFF);
  return px;
}

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    if (Gfx_Startup("bench", kRendererDirect3D) != 1) return false;
    const std::vector<uint32_t> a = Picture(0x35), b = Picture(0xA7);
    const uint32_t old = SceneList_CreateObjectFromPixels(a.data(), kW, kH, 1, 0);
    Gfx_Frame(0);
    SceneList_DeleteObject(SceneList_FindById(old));
    SceneList_CreateObjectFromPixels(b.data(), kW, kH, 1, 0);
    return true;
  }();
  return started;
}

void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from = Picture(1), to(size_t{kW} * kH);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy);

void BM_TransitionHalfWay(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  const uint32_t kind = static_cast<uint32_t>(state.range(0));
  const uint32_t start = Transition_Start(kind, 1000, 0, 0);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(Transition_Advance(start, start + 500));
  state.SetLabel(GpuBench_PathLabel());
  Transition_End();
}
BENCHMARK(BM_TransitionHalfWay)
    ->ArgName("kind")
    ->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Arg(8)->Arg(9)->Arg(10)->Arg(11)->Arg(12)->Arg(13)
    ->Arg(20)->Arg(21)->Arg(22)->Arg(23)->Arg(24)->Arg(25)->Arg(26)->Arg(27)->Arg(30)->Arg(1001)->Arg(1002);

// The rule wipe with a rule picture of its own (the canvases are filled as a start fills them).
void BM_RuleHalfWay(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  std::vector<uint32_t> rule = Picture(0x5C);
  TRANSITIONSTATE& t = TransitionState;
  t.oldCanvas = Canvas_Create(0, 0, kW, kH);
  t.newCanvas = Canvas_Create(0, 0, kW, kH);
  t.workCanvas = Canvas_Create(0, 0, kW, kH);
  const std::vector<uint32_t> a = Picture(0x35), b = Picture(0xA7);
  std::memcpy(t.oldCanvas->pixels, a.data(), a.size() * 4);
  std::memcpy(t.newCanvas->pixels, b.data(), b.size() * 4);
  t.ruleImage = rule.data();
  t.ruleWidth = kW;
  t.ruleHeight = kH;
  t.ruleRowBytes = kW * 4;
  t.kind = 1000;
  t.duration = 1000;
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(Transition_Advance(0, 500));
  state.SetLabel(GpuBench_PathLabel());
  t.ruleImage = nullptr;  // not the cache's: nothing to release
  Transition_End();
}
BENCHMARK(BM_RuleHalfWay);

void BM_TilesHalfWay(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  const uint32_t start = Transition_StartTiles(2, 3, 500, 300, 0);
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(Transition_AdvanceTiles(start + 400));
  state.SetLabel(GpuBench_PathLabel());
}
BENCHMARK(BM_TilesHalfWay);

}  // namespace

int main(int argc, char** argv) {
  GpuBench_TakeOptions(&argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
