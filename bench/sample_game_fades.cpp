// The sample game played on the real display (run it under a virtual X server): presented
// frames a second during each screen transition and colour fade, against the frame clock's
// 60. Plays the whole game once (it ends by itself) and prints one line per fade.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_loop.h"
#include "graphics/transition_internal.h"
#include "platform/gpu/gpu_fast.h"
#include "platform/platform.h"
#include "script/interpreter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct FADE {
  int32_t wait;   // the interpreter's wait kind
  uint32_t kind;  // the transition's kind
  double ms;
  uint64_t frames;
};

struct WATCH {
  bool inFade = false;
  FADE current{};
  Clock::time_point start;
  uint64_t startFrames = 0;
  std::vector<FADE> fades;
};
WATCH g_watch;

bool Fading(int32_t wait) { return wait == kWaitTransition || wait == kWaitTileTransition; }

void Observe() {
  const int32_t wait = InterpreterState.waitState;
  WATCH& w = g_watch;
  if (Fading(wait) && !w.inFade) {
    w.inFade = true;
    w.current = FADE{wait, TransitionState.kind, 0, 0};
    w.start = Clock::now();
    w.startFrames = FrameLoop_PresentedFrames();
  } else if (!Fading(wait) && w.inFade) {
    w.inFade = false;
    w.current.ms = std::chrono::duration<double, std::milli>(Clock::now() - w.start).count();
    w.current.frames = FrameLoop_PresentedFrames() - w.startFrames;
    w.fades.push_back(w.current);
  }
}

void BM_SampleGameFades(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  const fs::path folder = fs::temp_directory_path() / ("morva_bench_fades_" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    Plat_SelectBackend(PlatBackend::Real);
    FrameLoop_SetObserver(Observe);
    App_Main(folder.string() + "/", "morva-bench-fades");
    FrameLoop_SetObserver(nullptr);
  }
  fs::remove_all(folder);
  double worst = 1e9;
  std::printf("\n%-10s %-8s %9s %8s %8s\n", "wait", "kind", "ms", "frames", "fps");
  for (const FADE& f : g_watch.fades) {
    const double fps = f.ms > 0 ? f.frames * 1000.0 / f.ms : 0;
    if (f.ms >= 100) worst = std::min(worst, fps);
    std::printf("%-10s %#-8x %9.0f %8llu %8.1f\n", f.wait == kWaitTransition ? "fade" : "tiles", f.kind, f.ms,
                static_cast<unsigned long long>(f.frames), fps);
  }
  if (!g_watch.fades.empty())
    std::printf("Slowest fade of 100 ms or more: %.1f frames a second (goal 60: %s)\n", worst,
                worst >= 59.5 ? "met" : "missed");
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("Peak resident memory of the process (the whole game played): %.1f MB (goal under 80 MB)\n",
              static_cast<double>(ru.ru_maxrss) / 1024.0);
  state.counters["fades"] = static_cast<double>(g_watch.fades.size());
}
BENCHMARK(BM_SampleGameFades)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--gpu_level=", 0) == 0) GpuFast_ForceLevel(std::atoi(argv[i] + 12));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
