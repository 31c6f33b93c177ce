// The scene's share of a frame: sweeping and snapshotting a scene of n listed objects (each
// with one child), with one object deleted and one inserted per pass.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/machine_context.h"
#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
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

uint32_t AddObject(int32_t layer) {
  const uint32_t id = SceneList_CreateColourObject(0x10000000u, 0xFF000000u, layer, 0);
  CDisplayObject* o = SceneList_FindById(id);
  CDisplayObject* child = CDisplayObject::CreateColour(0x10000000u, 16, 16, 0xFFFFFFFFu);
  if (o && child && !CDisplayObject::InsertChild(o, child, ATTACH_POSITION)) CDisplayObject::Destroy(child, true);
  return id;
}

void BM_SweepAndSnapshot(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) AddObject(i % 40);
  SceneList_SnapshotAll();
  for (auto _ : state) {
    CDisplayObject::MarkDeleted(SceneList.slots[SceneList.count / 2]);
    AddObject(20);
    SceneList_Sweep();
    SceneList_SnapshotAll();
  }
  SceneList_DestroyAll();
}
BENCHMARK(BM_SweepAndSnapshot)->Arg(50)->Arg(200)->Arg(766);

}  // namespace
MORVA_BENCHMARK_MAIN()
