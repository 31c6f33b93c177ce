// The dungeon game's slot map loaded into the board's preload table on one core: every image
// of the map painted as a 24-bit BMP (backgrounds 360 x 640, sprite sheets 320 x 320), sprites
// cut from the sheets, the cut-in blanks, and the twenty pictures (absent: their loads fail
// fast). Each iteration frees what it made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "storage/archive.h"
#include "storage/loose_files.h"

namespace {

intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

void Paint(const std::filesystem::path& graph, const std::string& name, int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  Image_WriteBmp24((graph / (name + ".bmp")).string().c_str(), w, h, px.data());
}

bool Started() {
  static const bool started = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    const auto root = std::filesystem::temp_directory_path() / "morva_bench_dungeon";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "graph");
    BaseFolder = root.string() + "/";
    for (const char* n : {"mg07_sr_bg", "mg07_filter_black", "mg07_bc_mask", "mg07_st_bg", "mg07_ps_bg",
                          "mg07_cp_bg", "mg07_ss_bg", "mg07_ss_base", "mg07_ss_mask1", "mg07_ss_mask2",
                          "mg07_pc_bg", "mg07_pt_bg1", "mg07_pt_bg2", "mg07_pt_bg3", "mg07_rs_bg"}) {
      Paint(root / "graph", n, 360, 640);
    }
    for (int i = 1; i <= 8; ++i) Paint(root / "graph", "mg07_bc_file" + std::to_string(i), 320, 320);
    FileLock_Init();
    LooseFiles_Create();
    for (const char* folder : {"graph", "se", "voice", "bgm"}) LooseFiles_RegisterFolder(folder);
    Archive_Init();
    PLATWINDOWDESC d;
    d.titleSjis = "bench";
    d.wndProc = DefProc;
    if (!PlatWindow_Create(d) || Gfx_Startup("bench", kRendererDirect3D) != 1) return false;
    MgBoard_Reset();
    return true;
  }();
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

BENCHMARK_MAIN();
