// Pieces the frame benchmarks share: headless graphics start-up, the 1280 x 720 frame and its
// plain copy that every frame is measured against, and a reporter that keeps each benchmark's
// median time so main can print ratios to the copy.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/gfx_lifecycle.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace bench {

constexpr int32_t kFrameW = 1280, kFrameH = 720;

inline intptr_t DefProc(uint32_t msg, uintptr_t wp, intptr_t lp) { return PlatWindow_DefProc(msg, wp, lp); }

// The headless platform, a window and the software graphics device; false when any fails.
inline bool StartWindowAndGraphics() {
  Plat_SelectBackend(PlatBackend::Headless);
  PLATWINDOWDESC d;
  d.titleSjis = "bench";
  d.wndProc = DefProc;
  return PlatWindow_Create(d) && Gfx_Startup("bench", kRendererDirect3D) == 1;
}

// A full frame of opaque gradient pixels varied by seed.
inline std::vector<uint32_t> GradientFrame(uint32_t seed) {
  constexpr int32_t kW = kFrameW, kH = kFrameH;
  std::vector<uint32_t> px(size_t{kW} * kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      px[size_t(y) * kW + x] = 0xFF000000u | ((x * 255 / kW) << 16) | ((y * 255 / kH) << 8) | ((x ^ y ^ seed) & 0xFF);
  return px;
}

// Puts two full-frame scenes in place: a cached old one, then the new one live.
inline void TwoScenes() {
  const std::vector<uint32_t> a = GradientFrame(0x35), b = GradientFrame(0xA7);
  const uint32_t old = SceneList_CreateObjectFromPixels(a.data(), kFrameW, kFrameH, 1, 0);
  Gfx_Frame(0);
  SceneList_DeleteObject(SceneList_FindById(old));
  SceneList_CreateObjectFromPixels(b.data(), kFrameW, kFrameH, 1, 0);
}

// The yardstick: a plain copy of one frame of 32-bit pixels from src.
inline void CopyFrame(benchmark::State& state, const std::vector<uint32_t>& src) {
  std::vector<uint32_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

// Keeps each benchmark's time per iteration (the median of the repetitions) for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        samples[run.run_name.function_name].push_back(run.GetAdjustedRealTime() /
                                                      benchmark::GetTimeUnitMultiplier(run.time_unit));
    ConsoleReporter::ReportRuns(runs);
  }
  // Seconds; 0 when the benchmark did not run.
  double Median(const std::string& name) const {
    auto it = samples.find(name);
    if (it == samples.end() || it->second.empty()) return 0.0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> samples;  // seconds
};

}  // namespace bench
