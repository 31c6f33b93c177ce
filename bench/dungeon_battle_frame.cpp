// One frame of a dungeon battle on the software device, one core: the stun display and four
// effect canvases each copying a 360-pixel cell from their sheets, three hit numbers rising,
// and the whole board drawn into its target.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/machine_context.h"
#include "common/board_bench.h"
#include "graphics/graphic_cache.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"

namespace {

bool Started() {
  // Runs once and keeps its result, so a failed start is not tried again. The && makes the board's
  // target only after the device and board are up.
  static const bool started =
      BenchBoard_Start("morva_bench_battle",
                       [](const std::filesystem::path& graph) {
                         // 2160 x 1440 holds 6 x 4 cells of 360 x 360, the size of canvases 32 to
                         // 35. The stun sheet holds 6 x 10 cells of 360 x 85, the size of canvas
                         // 31.
                         BenchBoard_Paint(graph, "fxsheet", 2160, 1440);
                         BenchBoard_Paint(graph, "stunsheet", 2160, 850);
                       }) &&
      MgBoard_CreateTarget();
  return started;
}

void BM_DungeonBattleFrame(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("graphics did not start");
    return;
  }
  auto game = std::make_unique<CMiniGameGhostBusters>();
  MgBoard_LoadPicture(0, 33, "fxsheet.bmp");
  MgBoard_LoadPicture(1, 33, "stunsheet.bmp");
  // The taken sheets belong to this function from here on, and it releases them at the end.
  GRAPHICCACHEENTRY* sheet = MgBoard_TakePicture(0);
  GRAPHICCACHEENTRY* stun = MgBoard_TakePicture(1);
  if (!sheet || !stun) {
    state.SkipWithError("no effect sheets");
    return;
  }
  // A backdrop, the enemy and the fist, the canvases and the hit-number templates.
  MgBoard_CreateBlank(kGbOwner, 1, 360, 640);
  MgBoard_FillSlot(1, 0xFF203040u);
  MgBoard_UploadSlot(1);
  MgBoard_CreateBlank(kGbOwner, 26, 200, 200);
  MgBoard_FillSlot(26, 0xFF806040u);
  MgBoard_UploadSlot(26);
  // These canvases get no fill, since the effects copy their cells into them.
  MgBoard_CreateBlank(kGbOwner, 31, 360, 85);
  for (int32_t s = 32; s <= 35; ++s) MgBoard_CreateBlank(kGbOwner, s, 360, 360);
  MgBoard_CreateBlank(kGbOwner, 37, 150, 190);
  MgBoard_FillSlot(37, 0xFFFFFFFFu);
  MgBoard_UploadSlot(37);
  for (int32_t s = 87; s <= 92; ++s) {
    MgBoard_CreateBlank(kGbOwner, s, 27, 36);
    MgBoard_FillSlot(s, 0xFFFFFF00u);
    MgBoard_UploadSlot(s);
    MgBoard_Show(s, false);
  }
  for (int32_t g = 0; g < 3; ++g) {
    // Five slots in a row for each number: 72 to 76, 77 to 81 and 82 to 86, ending just below the
    // templates at 87.
    const int32_t slots[5] = {72 + 5 * g, 73 + 5 * g, 74 + 5 * g, 75 + 5 * g, 76 + 5 * g};
    game->hitEffects[g].SetSlots(slots);
  }
  game->stunEffect.SetupSized(31, stun, 60, 85, nullptr);
  game->stunEffect.Start(0.0f, 0.0f, 0, true);
  for (int32_t i = 0; i < 4; ++i) {
    game->canvases[i].Setup(32 + i, sheet, 23, nullptr);
    game->canvases[i].Start(0.0f, 0.0f, 0, true);
  }
  for (auto _ : state) {
    for (int32_t g = 0; g < 3; ++g) {
      // A number that has finished is started again at once, so the load stays even however many
      // iterations run. nextHitEffect is set first to direct the call to the idle one.
      if (!game->hitEffects[g].active) {
        game->nextHitEffect = g;
        game->ShowHitNumber(true, GBHITFLAG_HIT, 1234 + g, 5 + g);
      }
    }
    game->stunEffect.Update();
    for (CMiniGameGBEffect& fx : game->canvases) fx.Update();
    for (CGBHitEffect& h : game->hitEffects) h.Update();
    MgBoard_Draw(0);
  }
  // The library may call this function several times while it settles the iteration count, so the
  // slots and sheets are given back each time. The sheets go last, after the canvases that copy
  // from them.
  for (CGBHitEffect& h : game->hitEffects) h.Clear();
  MgBoard_FreeSlot(kGbOwner, -1);
  GraphicCache_Release(sheet);
  GraphicCache_Release(stun);
}
BENCHMARK(BM_DungeonBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
