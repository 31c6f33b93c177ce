// The sample game played on the real display (run it under a virtual X server): presented
// frames a second during each screen transition and colour fade, against the frame clock's
// rate: one frame every 17 ms, 58.8 a second, so a fade runs at the full rate when none of its
// frames was skipped to catch up. Plays the whole game once (it ends by itself) and prints
// one line per fade, with the main thread's processor time per presented frame (the whole
// frame's work with --gpu_threads=1), which the machine's load does not stretch, and the
// length of the frame-loop pass that started it: the work before its first frame (making its
// pictures and captures), which a fade that resynchronises the clock does not make up by
// skipping frames.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_loop.h"
#include "common/machine_context.h"
#include "core/frame_clock.h"
#include "graphics/transition_internal.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "script/interpreter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct FADE {
  int32_t wait;   // the interpreter's wait kind
  uint32_t kind;  // the transition's kind
  double ms;
  uint64_t frames;  // presented
  uint64_t due;     // steps of the frame clock: presented and skipped
  double cpuMs;     // the main thread's processor time
  double startMs;   // the pass that started it
};

struct WATCH {
  bool inFade = false;
  FADE current{};
  Clock::time_point start;
  uint64_t startFrames = 0;
  uint32_t startLogical = 0;
  double startCpuMs = 0;
  Clock::time_point lastPass = Clock::now();
  std::vector<FADE> fades;
};
WATCH g_watch;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool Fading(int32_t wait) { return wait == kWaitTransition || wait == kWaitTileTransition; }

void Observe() {
  const int32_t wait = InterpreterState.waitState;
  WATCH& w = g_watch;
  const Clock::time_point now = Clock::now();
  const double passMs = std::chrono::duration<double, std::milli>(now - w.lastPass).count();
  w.lastPass = now;
  if (Fading(wait) && !w.inFade) {
    w.inFade = true;
    w.current = FADE{wait, TransitionState.kind, 0, 0, 0, 0, passMs};
    w.start = now;
    w.startFrames = FrameLoop_PresentedFrames();
    w.startLogical = Clock_Now();
    w.startCpuMs = ThreadCpuMs();
  } else if (!Fading(wait) && w.inFade) {
    w.inFade = false;
    w.current.ms = std::chrono::duration<double, std::milli>(now - w.start).count();
    w.current.frames = FrameLoop_PresentedFrames() - w.startFrames;
    w.current.due = (Clock_Now() - w.startLogical) / kFrameMs;
    w.current.cpuMs = ThreadCpuMs() - w.startCpuMs;
    w.fades.push_back(w.current);
  }
}

void BM_SampleGameFades(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  PlatHeap_Configure();  // as the program's main function does
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  const fs::path folder = fs::temp_directory_path() / ("morva_bench_fades_" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    Plat_SelectBackend(PlatBackend::Real);
    FrameLoop_SetObserver(Observe);
    App_Main(folder.string() + "/", ("morva-bench-fades-" + std::to_string(getpid())).c_str());
    FrameLoop_SetObserver(nullptr);
  }
  fs::remove_all(folder);
  double worst = 1e9;
  uint64_t skipped = 0;
  std::printf("\n%-10s %-10s %9s %8s %8s %8s %10s %10s\n", "wait", "kind", "ms", "frames", "skipped", "fps",
              "cpu ms/fr", "start ms");
  for (const FADE& f : g_watch.fades) {
    const double fps = f.ms > 0 ? f.frames * 1000.0 / f.ms : 0;
    const uint64_t lost = f.due > f.frames ? f.due - f.frames : 0;
    if (f.ms >= 100) {
      worst = std::min(worst, fps);
      skipped += lost;
    }
    std::printf("%-10s %#-10x %9.0f %8llu %8llu %8.1f %10.2f %10.1f\n", f.wait == kWaitTransition ? "fade" : "tiles",
                f.kind, f.ms, static_cast<unsigned long long>(f.frames), static_cast<unsigned long long>(lost), fps,
                f.frames ? f.cpuMs / static_cast<double>(f.frames) : 0.0, f.startMs);
  }
  if (!g_watch.fades.empty())
    std::printf("Slowest fade of 100 ms or more: %.1f frames a second; frames skipped in them: %llu (goal: every "
                "frame of the %u ms clock presented, %.1f a second: %s)\n",
                worst, static_cast<unsigned long long>(skipped), kFrameMs, 1000.0 / kFrameMs,
                skipped == 0 ? "met" : "missed");
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("Peak resident memory of the process (the whole game played): %.1f MB (goal under 80 MB)\n",
              static_cast<double>(ru.ru_maxrss) / 1024.0);
  state.counters["fades"] = static_cast<double>(g_watch.fades.size());
}
BENCHMARK(BM_SampleGameFades)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
