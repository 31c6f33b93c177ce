// The sample game started on the real display (run it under a virtual X server): the time from
// the start of the process to its first presented frame (the title movie's first picture
// counts: it is what the player sees first); the game is then asked to quit. Each run starts
// this program anew as a child that plays the game, timed from the moment before it was
// started, so that loading its libraries and its static set-up count as they do for the
// player; beside it the time from the child's main function, and the child's peak resident
// memory, processor time (all its threads) and page faults by then. Every run has an instance
// guard of its own, so runs side by side (or a copy the player runs) do not stop each other.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
  bool reported = false;
};
CHILD g_child;

void ObserveFirstFrame() {
  CHILD& c = g_child;
  if (c.reported || GfxDevice_PresentCount() <= c.presentsBefore) return;
  c.reported = true;
  const int64_t now = NowNs();
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  const double cpuMs = (static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                        static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3);
  char line[160];
  const int n = std::snprintf(line, sizeof line, "%.3f %.3f %ld %.3f %ld\n", (now - c.spawnedNs) / 1e6,
                              (now - c.mainNs) / 1e6, static_cast<long>(ru.ru_maxrss), cpuMs,
                              static_cast<long>(ru.ru_minflt));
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
  g_child.presentsBefore = GfxDevice_PresentCount();
  App_Main(std::string(argv[2]) + "/", argv[3]);
  FrameLoop_SetObserver(nullptr);
  return g_child.reported ? 0 : 1;
}

// ---- the parent: one child per iteration

struct RESULT {
  double fromStartMs = -1, fromMainMs = -1;
  long peakKb = 0;
  double cpuMs = 0;  // processor time of all the child's threads: what the machine's load does not stretch
  long minorFaults = 0;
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
    std::sscanf(text.c_str(), "%lf %lf %ld %lf %ld", &r.fromStartMs, &r.fromMainMs, &r.peakKb, &r.cpuMs,
                &r.minorFaults);
  }
  close(fds[0]);
  return r;
}

void BM_SampleGameFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path game = fs::path(MORVA_BINARY_DIR) / "game";
  const std::string tag = std::to_string(getpid());
  const fs::path folder = fs::temp_directory_path() / ("morva_bench_start_" + tag);
  RESULT last;
  int run = 0;
  for (auto _ : state) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(game))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    last = RunOnce(folder, "morva-bench-start-" + tag + "-" + std::to_string(run++));
    if (last.fromStartMs < 0) {
      state.SkipWithError("the game showed no frame");
      break;
    }
    state.SetIterationTime(last.fromStartMs / 1000.0);
  }
  fs::remove_all(folder);
  if (last.fromStartMs < 0) return;
  std::printf("\nFirst presented frame %.0f ms after the process started (goal under 150 ms: %s), %.0f ms after "
              "its main function; peak resident memory by then %.1f MB; %.0f ms of processor time and %ld page "
              "faults by then\n",
              last.fromStartMs, last.fromStartMs < 150 ? "met" : "missed", last.fromMainMs,
              static_cast<double>(last.peakKb) / 1024.0, last.cpuMs, last.minorFaults);
  state.counters["first_frame_ms"] = last.fromStartMs;
  state.counters["from_main_ms"] = last.fromMainMs;
  state.counters["peak_mb"] = static_cast<double>(last.peakKb) / 1024.0;
  state.counters["cpu_ms"] = last.cpuMs;
  state.counters["faults"] = static_cast<double>(last.minorFaults);
}
BENCHMARK(BM_SampleGameFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
    // The level the parent ran with, before anything draws.
    if (argc > 6 && std::strncmp(argv[6], "--gpu_level=", 12) == 0) GpuFast_ForceLevel(std::atoi(argv[6] + 12));
    return RunChild(argc, argv);
  }
  return Bench_Main(argc, argv);
}
