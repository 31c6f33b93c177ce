// The movie library on a 1280 x 720 clip at 30 pictures a second: decoded, converted and
// uploaded into a texture of the software device, 10 s of movie as fast as it goes. Prints the
// share of one core that playing it in real time takes (goal: under 25 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "graphics/movie_internal.h"

namespace {

intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

bool Started() {
  static const bool ok = [] {
    Plat_SelectBackend(PlatBackend::Headless);
    PLATWINDOWDESC d;
    d.titleSjis = "bench";
    d.wndProc = DefProc;
    if (!PlatWindow_Create(d) || GfxDevice_Init(false) != GFXINIT_OK) return false;
    BaseFolder = std::string(MORVA_BINARY_DIR) + "/";
    Movie_BindLibrary(0, 1);
    return Movie_IsLibraryBound();
  }();
  return ok;
}

void BM_MovieDecode10s(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("no movie library");
    return;
  }
  const std::string path = std::string(MORVA_BINARY_DIR) + "/bench_data/bench_movie.webm";
  double spent = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FILMMOVIE* m = MovieLibrary.Create(Movie_Host(), path.c_str(), 1);
    if (!m) {
      state.SkipWithError("no bench movie");
      return;
    }
    MovieLibrary.Play(m);
    // 300 pictures: the clock moves one picture at a time.
    for (int n = 0; n < 300; ++n) {
      PlatClock_AdvanceVirtual(33 + (n % 3 == 0 ? 1 : 0));
      benchmark::DoNotOptimize(MovieLibrary.GetPosition(m));
      benchmark::DoNotOptimize(MovieLibrary.ReferenceTexture(m));
    }
    MovieLibrary.Destroy(m);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++runs;
  }
  // Seconds of work per second of movie, as a share of one core.
  if (runs > 0) state.counters["core_share_pct"] = 100.0 * spent / (10.0 * static_cast<double>(runs));
}
BENCHMARK(BM_MovieDecode10s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
