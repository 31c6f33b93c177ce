// The sample game started on the real display (run it under a virtual X server): the time from
// the start of the program's main function to its first presented frame (the title movie's
// first picture counts: it is what the player sees first); the game is then
// asked to quit. Also the process's peak resident memory by then.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/frame_loop.h"
#include "graphics/gfx_device.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

Clock::time_point g_start;
uint64_t g_presentsBefore = 0;
double g_firstFrameMs = -1;

void Observe() {
  if (g_firstFrameMs < 0 && GfxDevice_PresentCount() > g_presentsBefore) {
    g_firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - g_start).count();
    PlatWindow_PostQuit(0);
  }
}

void BM_SampleGameFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  const fs::path folder = fs::temp_directory_path() / ("morva_bench_start_" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    PlatHeap_Configure();  // as the program's main function does
    Plat_SelectBackend(PlatBackend::Real);
    FrameLoop_SetObserver(Observe);
    g_presentsBefore = GfxDevice_PresentCount();
    g_start = Clock::now();
    App_Main(folder.string() + "/", "morva-bench-start");
    FrameLoop_SetObserver(nullptr);
  }
  fs::remove_all(folder);
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("\nFirst presented frame after %.0f ms (goal under 150 ms: %s); peak resident memory %.1f MB\n",
              g_firstFrameMs, g_firstFrameMs >= 0 && g_firstFrameMs < 150 ? "met" : "missed",
              static_cast<double>(ru.ru_maxrss) / 1024.0);
  state.counters["first_frame_ms"] = g_firstFrameMs;
}
BENCHMARK(BM_SampleGameFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
