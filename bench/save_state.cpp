// The saved state: its build, which runs at every message, for a typical scene of 40 saved
// objects (goal: well under 1 ms), and a numbered slot written with its flush to the disk.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"
#include "vm/call_stack.h"
#include "vm/input_events.h"
#include "storage/save_folder.h"
#include "storage/save_slot.h"
#include "game/save_state.h"

namespace {

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    const auto folder = std::filesystem::temp_directory_path() / "morva_bench_saves";
    std::filesystem::create_directories(folder);
    SaveFolder = folder.string() + "/";
    return Gfx_Startup("bench", kRendererDirect3D) == 1 && ScriptStacks_Create() && InputEvents_Create();
  }();
  return started;
}

void FortyObjects() {
  SceneList_DestroyAll();
  for (int i = 0; i < 40; ++i) SceneList_CreateColourObject(0x10000000u, 0xFF000000u, 1 + i % 22, 0);
}

void BM_SaveStateBuild(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  FortyObjects();
  for (auto _ : state) benchmark::DoNotOptimize(SaveState_Build(1));
  state.counters["bytes"] = static_cast<double>(SaveState_Length());
  SceneList_DestroyAll();
}
BENCHMARK(BM_SaveStateBuild)->Unit(benchmark::kMicrosecond);

void BM_SlotWriteWithFlush(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  FortyObjects();
  SaveState_Build(1);
  for (auto _ : state) benchmark::DoNotOptimize(SaveSlot_Write(0));
  SceneList_DestroyAll();
}
BENCHMARK(BM_SlotWriteWithFlush)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
