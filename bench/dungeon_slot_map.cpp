// The dungeon game's slot map loaded into the board's preload table on one core: every image
// of the map painted as a 24-bit BMP (backgrounds 360 x 640, sprite sheets 320 x 320), sprites
// cut from the sheets, the cut-in blanks, and the twenty pictures (absent: their loads fail
// fast). Each iteration frees what it made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/machine_context.h"
#include "common/board_bench.h"
#include "graphics/graphic_cache.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"

namespace {

bool Started() {
  static const bool started = BenchBoard_Start("morva_bench_dungeon", [](const std::filesystem::path& graph) {
    for (const char* n : {"mg07_sr_bg", "mg07_filter_black", "mg07_bc_mask", "mg07_st_bg", "mg07_ps_bg",
                          "mg07_cp_bg", "mg07_ss_bg", "mg07_ss_base", "mg07_ss_mask1", "mg07_ss_mask2",
                          "mg07_pc_bg", "mg07_pt_bg1", "mg07_pt_bg2", "mg07_pt_bg3", "mg07_rs_bg"}) {
      BenchBoard_Paint(graph, n, 360, 640);
    }
    for (int i = 1; i <= 8; ++i) BenchBoard_Paint(graph, "mg07_bc_file" + std::to_string(i), 320, 320);
  });
  return started;
}

void BM_DungeonSlotMap(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(GB_LoadSlotMap([] { return false; }));
    state.PauseTiming();
    MgBoard_PreloadFree(kGbOwner, -1);
    for (int32_t i = 0; i < kGbPictures; ++i) GraphicCache_Release(MgBoard_TakePicture(i));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DungeonSlotMap)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
