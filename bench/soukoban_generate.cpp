// The box-pushing game's stage generator: a 64 x 64 stage with 40 cargos and 20 invisible
// blocks, retries included, per iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/machine_context.h"
#include "minigame/soukoban_rules.h"

namespace {

void BM_SoukobanGenerate(benchmark::State& state) {
  auto stage = std::make_unique<SOUKOBANSTAGE>();
  for (auto _ : state) {
    const int32_t side = Soukoban_GenerateStage(stage->map, stage->cargos, 64, 64, 40, 20);
    benchmark::DoNotOptimize(side);
  }
}
BENCHMARK(BM_SoukobanGenerate)->Unit(benchmark::kMillisecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
