// The motions' share of a frame: one Update of a table whose channels each move, fade and
// shake one object (the busiest a script or a sway makes it), over a run that never ends.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/machine_context.h"
#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"

namespace {

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    return Gfx_Startup("bench", kRendererDirect3D) == 1;
  }();
  return started;
}

void BM_MotionUpdate(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  const int channels = static_cast<int>(state.range(0));
  CMotionManager m;
  for (int c = 0; c < channels; ++c) {
    const uint32_t id = SceneList_CreateColourObject(0x10000000u, 0xFF000000u, 5, 0);
    CDisplayObject* o = SceneList_FindById(id);
    switch (c % 3) {
      case 0: m.AddMove(static_cast<uint32_t>(c), o, 300, 40, 0, 0, 0); break;
      case 1: m.AddAlpha(static_cast<uint32_t>(c), o, -255, 0, 0); break;
      default: m.AddVibrate(static_cast<uint32_t>(c), o, 8, 100, 0, 0, 150, 1, 0, 0); break;
    }
  }
  m.Start(0, 0xFFFFFFFFu);  // endless: every frame steps every channel
  uint32_t now = 0;
  for (auto _ : state) {
    now += 17;
    benchmark::DoNotOptimize(m.Update(now));
  }
  m.Destroy();
  SceneList_DestroyAll();
}
BENCHMARK(BM_MotionUpdate)->Arg(8)->Arg(64);

}  // namespace
MORVA_BENCHMARK_MAIN()
