// The sample game started on the real display (run it under a virtual X server): the time from
// the start of the process to the first frame of the game's on the screen (the window shown
// with the engine's picture in it), and to the end of the first pass of the frame loop that
// presented, in which the title movie starts and shows its first picture; the game is then
// asked to quit. Each run starts this program anew as a child that plays the game, timed from
// the moment before it was started, so that loading its libraries and its static set-up count
// as they do for the player; beside it the time from the child's main function, and the
// child's peak resident memory, processor time (all its threads) and page faults by the first
// frame. Five runs, one after another on the same display as a player's desktop would be; the
// figures are their medians. Every run has an instance guard of its own, so runs side by side
// (or a copy the player runs) do not stop each other.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_loop.h"
#include "common/machine_context.h"
#include "graphics/gfx_device.h"
#include "platform/gpu/gpu_fast.h"
#include "platform/heap.h"
#include "platform/platform.h"
#include "platform/window.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;  // the machine's monotonic clock: one for every process

namespace {

constexpr char kChildFlag[] = "--first_frame_child";

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// ---- the child: plays the game until its first presented frame

struct CHILD {
  int64_t spawnedNs = 0;  // the parent's clock just before it started this process
  int64_t mainNs = 0;
  int resultFd = -1;
  uint64_t presentsBefore = 0;
  bool shown = false;  // a frame reached the screen: its figures are in the line below
  char line[160] = {};
  bool reported = false;
};
CHILD g_child;

double CpuMs(const struct rusage& ru) {
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

void ObserveScreen() {
  CHILD& c = g_child;
  if (c.shown) return;
  c.shown = true;
  const int64_t now = NowNs();
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::snprintf(c.line, sizeof c.line, "%.3f %.3f %ld %.3f %ld", (now - c.spawnedNs) / 1e6, (now - c.mainNs) / 1e6,
                static_cast<long>(ru.ru_maxrss), CpuMs(ru), static_cast<long>(ru.ru_minflt));
}

void ObserveFirstFrame() {
  CHILD& c = g_child;
  if (c.reported || !c.shown || GfxDevice_PresentCount() <= c.presentsBefore) return;
  c.reported = true;
  char line[200];
  const int n = std::snprintf(line, sizeof line, "%s %.3f\n", c.line, (NowNs() - c.spawnedNs) / 1e6);
  if (n > 0 && write(c.resultFd, line, static_cast<size_t>(n)) != n) std::perror("first frame result");
  PlatWindow_PostQuit(0);
}

// argv: flag, game folder, instance guard name, the parent's clock in ns, result descriptor.
int RunChild(int argc, char** argv) {
  g_child.mainNs = NowNs();
  if (argc < 6) return 2;
  g_child.spawnedNs = std::strtoll(argv[4], nullptr, 10);
  g_child.resultFd = std::atoi(argv[5]);
  PlatHeap_Configure();  // as the program's main function does
  Plat_SelectBackend(PlatBackend::Real);
  FrameLoop_SetObserver(ObserveFirstFrame);
  PlatWindow_SetScreenObserver(ObserveScreen);
  g_child.presentsBefore = GfxDevice_PresentCount();
  App_Main(std::string(argv[2]) + "/", argv[3]);
  PlatWindow_SetScreenObserver(nullptr);
  FrameLoop_SetObserver(nullptr);
  return g_child.reported ? 0 : 1;
}

// ---- the parent: one child per iteration

struct RESULT {
  double fromStartMs = -1, fromMainMs = -1;  // the first frame on the screen
  long peakKb = 0;
  double cpuMs = 0;  // processor time of all the child's threads: what the machine's load does not stretch
  long minorFaults = 0;
  double firstPassMs = -1;  // the end of the first pass that presented: the title movie's first picture
};

bool StartChild(const fs::path& folder, const std::string& guard, int fd, pid_t* pid) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string spawned = std::to_string(NowNs());
  const std::string level = "--gpu_level=" + std::to_string(GpuFast_Level());
  std::vector<std::string> args = {self,  kChildFlag, folder.string(), guard, spawned, std::to_string(fd), level};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return posix_spawn(pid, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

RESULT RunOnce(const fs::path& folder, const std::string& guard) {
  RESULT r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  pid_t pid = 0;
  const bool started = StartChild(folder, guard, fds[1], &pid);
  close(fds[1]);
  if (started) {
    std::string text;
    char buf[256];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(got));
    int status = 0;
    waitpid(pid, &status, 0);
    std::sscanf(text.c_str(), "%lf %lf %ld %lf %ld %lf", &r.fromStartMs, &r.fromMainMs, &r.peakKb, &r.cpuMs,
                &r.minorFaults, &r.firstPassMs);
  }
  close(fds[0]);
  return r;
}

// The run whose figure is the median of the runs' (the middle one of an odd count).
template <class F>
const RESULT& MedianBy(const std::vector<RESULT>& runs, F figure) {
  std::vector<const RESULT*> order;
  for (const RESULT& r : runs) order.push_back(&r);
  std::sort(order.begin(), order.end(), [&](const RESULT* a, const RESULT* b) { return figure(*a) < figure(*b); });
  return *order[order.size() / 2];
}

void BM_SampleGameFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  const std::string tag = std::to_string(getpid());
  const fs::path folder = fs::temp_directory_path() / ("morva_bench_start_" + tag);
  std::vector<RESULT> runs;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    const RESULT r = RunOnce(folder, "morva-bench-start-" + tag + "-" + std::to_string(runs.size()));
    if (r.fromStartMs < 0 || r.firstPassMs < 0) {
      state.SkipWithError("the game showed no frame");
      break;
    }
    runs.push_back(r);
    state.SetIterationTime(r.fromStartMs / 1000.0);
  }
  fs::remove_all(folder);
  if (runs.empty()) return;
  const RESULT& m = MedianBy(runs, [](const RESULT& r) { return r.fromStartMs; });
  const double movieMs = MedianBy(runs, [](const RESULT& r) { return r.firstPassMs; }).firstPassMs;
  std::printf("\nFirst frame on the screen %.0f ms after the process started (goal under 150 ms: %s), %.0f ms after "
              "its main function; peak resident memory by then %.1f MB; %.0f ms of processor time and %ld page "
              "faults by then. The title movie's first picture %.0f ms after the process started. Medians of %zu "
              "runs.\n",
              m.fromStartMs, m.fromStartMs < 150 ? "met" : "missed", m.fromMainMs,
              static_cast<double>(m.peakKb) / 1024.0, m.cpuMs, m.minorFaults, movieMs, runs.size());
  state.counters["first_frame_ms"] = m.fromStartMs;
  state.counters["from_main_ms"] = m.fromMainMs;
  state.counters["peak_mb"] = static_cast<double>(m.peakKb) / 1024.0;
  state.counters["cpu_ms"] = m.cpuMs;
  state.counters["faults"] = static_cast<double>(m.minorFaults);
  state.counters["movie_ms"] = movieMs;
}
BENCHMARK(BM_SampleGameFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
    // The level the parent ran with, before anything draws.
    if (argc > 6 && std::strncmp(argv[6], "--gpu_level=", 12) == 0) GpuFast_ForceLevel(std::atoi(argv[6] + 12));
    return RunChild(argc, argv);
  }
  return Bench_Main(argc, argv);
}
