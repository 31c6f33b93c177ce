// A frame of the mosaic screen-effect plug-in half way through, beside a plain copy of one
// 1280 x 720 frame of 32-bit pixels in the same run: the whole frame as the transition draws
// it, and the plug-in's own drawing called directly (the difference is the host's share: the
// tile uploads and the draw).
#include "common/machine_context.h"
#include "bench_frame.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/base_folder.h"
#include "graphics/effect_plugin.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"
#include "platform/library.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kW = bench::kFrameW, kH = bench::kFrameH;

// Graphics with two scenes, and the mosaic loaded into slot 0 from the build's plug-in folder.
bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    BaseFolder = std::string(MORVA_BINARY_DIR) + "/plugins/";
    if (Gfx_Startup("bench", kRendererDirect3D) != 1) return false;
    bench::TwoScenes();
    return EffectPlugin_Load(0, "mosaic.so");
  }();
  return started;
}

void BM_FrameCopy(benchmark::State& state) { bench::CopyFrame(state, bench::GradientFrame(1)); }
BENCHMARK(BM_FrameCopy);

void BM_MosaicWholeFrame(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics or the plug-in did not start");
    return;
  }
  const uint32_t start = EffectPlugin_Start(0, 1000, 0);
  for (auto _ : state) benchmark::DoNotOptimize(Transition_Advance(start, start + state.range(0)));
  Transition_End();
}
BENCHMARK(BM_MosaicWholeFrame)->Arg(250)->Arg(750);

void BM_MosaicPluginOnly(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics or the plug-in did not start");
    return;
  }
  PLATLIB* lib = PlatLib_Load(BaseFolder.c_str(), "mosaic.so");
  using StartFn = uint32_t (*)(void*, void*, uint32_t);
  using DrawFn = uint32_t (*)(void*, uint32_t);
  auto start = reinterpret_cast<StartFn>(PlatLib_GetExport(lib, "Start"));
  auto draw = reinterpret_cast<DrawFn>(PlatLib_GetExport(lib, "DrawFrame"));
  std::vector<uint32_t> a = bench::GradientFrame(0x35), b = bench::GradientFrame(0xA7), out(size_t{kW} * kH);
  if (!start || !draw || start(a.data(), b.data(), 1000) != 0) {
    state.SkipWithError("no mosaic exports");
    PlatLib_Unload(lib);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(draw(out.data(), static_cast<uint32_t>(state.range(0))));
  PlatLib_Unload(lib);
}
BENCHMARK(BM_MosaicPluginOnly)->Arg(250)->Arg(750);

}  // namespace
MORVA_BENCHMARK_MAIN()
