// One frame of each screen-transition kind half way through (elapsed 500 of 1000) on the
// software device, between two full-screen pictures, beside a plain copy of one 1280 x 720
// frame of 32-bit pixels in the same run: the ratio of the two is what to read.
#include "bench_frame.h"

#include <cstring>
#include <algorithm>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/d3d_transition.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "graphics/transition_internal.h"
#include "common/machine_context.h"
#include "gpu_bench_paths.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kW = bench::kFrameW, kH = bench::kFrameH;

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    if (Gfx_Startup("bench", kRendererDirect3D) != 1) return false;
    bench::TwoScenes();
    return true;
  }();
  return started;
}

void BM_FrameCopy(benchmark::State& state) { bench::CopyFrame(state, bench::GradientFrame(1)); }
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

// The rule wipe with a rule picture of its own and two scenes as a start reads them.
void BM_RuleHalfWay(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  const std::vector<uint32_t> picture = bench::GradientFrame(0x5C);
  std::vector<uint8_t> rule(picture.size());
  for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>(picture[i]);
  TRANSITIONSTATE& t = TransitionState;
  if (!D3DTransition_CreateRuleWork()) {
    state.SkipWithError("no rule work set");
    return;
  }
  const std::vector<uint32_t> oldScene = bench::GradientFrame(0x11), newScene = bench::GradientFrame(0xA0);
  std::copy(oldScene.begin(), oldScene.end(), t.ruleScenes);
  std::copy(newScene.begin(), newScene.end(), t.ruleScenes + TRANSITIONSTATE::kRuleScenePixels);
  t.ruleImage = rule.data();
  t.ruleWidth = kW;
  t.ruleHeight = kH;
  t.kind = 1000;
  t.duration = 1000;
  GpuRaster_ResetPathPixels();
  for (auto _ : state) benchmark::DoNotOptimize(Transition_Advance(0, 500));
  state.SetLabel(GpuBench_PathLabel());
  t.ruleImage = nullptr;  // the vector's: nothing to free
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
  Bench_TakeOptions(&argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
