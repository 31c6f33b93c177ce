// Shared by the drawing benchmarks: a label naming the drawing paths the measured draws took,
// so that a silent fall to the pixel-by-pixel path shows. (The options that force the vector
// level and the drawing threads are every benchmark's: common/machine_context.h.)
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/gpu/gpu_raster.h"

// The share of pixels each path drew since the last GpuRaster_ResetPathPixels().
inline std::string GpuBench_PathLabel() {
  uint64_t px[GPU_PATH_COUNT];
  GpuRaster_PathPixels(px);
  uint64_t total = 0;
  for (uint64_t p : px) total += p;
  std::string label;
  if (total == 0) return "no pixels";
  for (int k = 0; k < GPU_PATH_COUNT; ++k) {
    if (px[k] == 0) continue;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s %.0f%%", label.empty() ? "" : ", ", GpuRaster_PathName(k),
                  100.0 * static_cast<double>(px[k]) / static_cast<double>(total));
    label += part;
  }
  return label;
}
