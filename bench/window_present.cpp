// Handing one 1280 x 720 frame to a window on the real display (run it under a virtual X
// server), each way SDL offers: the accelerated renderer with a streaming texture, SDL's
// software renderer with one, and the window surface (the last two with SDL's framebuffer
// acceleration off, /0, and on, /1); then the way the window layer chose for this display.
// Against a memcpy of one frame in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int kW = 1280, kH = 720;

std::vector<uint32_t> Frame(uint32_t seed) {
  std::vector<uint32_t> px(size_t{kW} * kH);
  uint32_t s = seed;
  for (auto& p : px) {
    s = s * 1664525u + 1013904223u;
    p = s | 0xFF000000u;
  }
  return px;
}

intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

bool VideoReady() {
  static const bool ready = SDL_Init(SDL_INIT_VIDEO) == 0;
  return ready;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> src = Frame(1), dst(size_t{kW} * kH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

// Renderer and streaming texture without alpha (as the window layer makes it): upload,
// copy, present.
void Renderer(benchmark::State& state, uint32_t flags) {
  if (!VideoReady()) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, flags) : nullptr;
  SDL_Texture* tex = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH)
                         : nullptr;
  if (!tex) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    state.SetLabel(info.name ? info.name : "?");
    std::vector<uint32_t> frame = Frame(2);
    for (auto _ : state) {
      SDL_UpdateTexture(tex, nullptr, frame.data(), kW * 4);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
    }
  }
  if (tex) SDL_DestroyTexture(tex);
  if (ren) SDL_DestroyRenderer(ren);
  if (win) SDL_DestroyWindow(win);
}

void BM_PresentAccelerated(benchmark::State& state) { Renderer(state, SDL_RENDERER_ACCELERATED); }
// SDL's software renderer draws into the window surface, which SDL hands to the display
// through an OpenGL texture unless its framebuffer acceleration is off: both measured.
void BM_PresentSoftwareRenderer(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, state.range(0) ? "1" : "0");
  state.SetLabel(state.range(0) ? "surface through OpenGL" : "surface to the display");
  Renderer(state, SDL_RENDERER_SOFTWARE);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
}

// The window surface: rows copied in, then the surface updated.
void BM_PresentWindowSurface(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, state.range(0) ? "1" : "0");
  if (!VideoReady()) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = win ? SDL_GetWindowSurface(win) : nullptr;
  SDL_Surface* src = nullptr;
  std::vector<uint32_t> frame = Frame(3);
  if (surface)
    src = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_RGB888);
  if (!src) {
    state.SkipWithError(SDL_GetError());
  } else {
    for (auto _ : state) {
      SDL_BlitSurface(src, nullptr, surface, nullptr);
      SDL_UpdateWindowSurface(win);
    }
  }
  if (src) SDL_FreeSurface(src);
  if (win) SDL_DestroyWindow(win);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
}

// What the game does: the window layer's present, with the renderer it chose.
void BM_PresentChosen(benchmark::State& state) {
  if (!VideoReady()) {
    state.SkipWithError("no display");
    return;
  }
  Plat_SelectBackend(PlatBackend::Real);
  PLATWINDOWDESC d;
  d.titleSjis = "bench";
  d.wndProc = DefProc;
  if (!PlatWindow_Create(d)) {
    state.SkipWithError("no window");
    return;
  }
  PlatWindow_Show();
  state.SetLabel(PlatWindow_PresenterName());
  std::vector<uint32_t> frame = Frame(4);
  for (auto _ : state)
    benchmark::DoNotOptimize(PlatWindow_Present(reinterpret_cast<const uint8_t*>(frame.data()), kW, kH, kW * 4));
  PlatWindow_Destroy();
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentAccelerated)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PresentSoftwareRenderer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PresentWindowSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PresentChosen)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        samples[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)].push_back(
            run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& name) const {
    auto it = samples.find(name);
    if (it == samples.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> samples;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double copy = reporter.Median("BM_MemcpyFrame");
  if (copy > 0) {
    std::printf("\nPresent of one frame against a memcpy of it (%.1f us):\n", copy);
    for (const char* name : {"BM_PresentAccelerated", "BM_PresentSoftwareRenderer/0", "BM_PresentSoftwareRenderer/1",
                             "BM_PresentWindowSurface/0", "BM_PresentWindowSurface/1", "BM_PresentChosen"}) {
      const double t = reporter.Median(name);
      if (t <= 0) continue;
      const bool chosen = std::strcmp(name, "BM_PresentChosen") == 0;
      std::printf("  %-29s %7.2f x%s\n", name, t / copy,
                  chosen ? (t / copy <= 5 ? "   (goal 5 x: met)" : "   (goal 5 x: missed)") : "");
    }
  }
  PlatWindow_Shutdown();
  return 0;
}
