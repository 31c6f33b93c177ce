// Shared by the drawing benchmarks: `--gpu_level=N` forces the vector code of the software
// device (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512; a level the processor lacks falls back), and
// `--gpu_threads=N` sets the drawing threads (1: none beside the caller), and
// a label naming the drawing paths the measured draws took, so that a silent fall to the
// pixel-by-pixel path shows.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_fast.h"
#include "platform/gpu/gpu_raster.h"

// Takes --gpu_level=N and --gpu_threads=N out of the arguments (call before benchmark::Initialize).
inline void GpuBench_TakeOptions(int* argc, char** argv) {
  int out = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--gpu_level=", 12) == 0) GpuFast_ForceLevel(std::atoi(argv[i] + 12));
    else if (std::strncmp(argv[i], "--gpu_threads=", 14) == 0) GpuBands_SetThreads(std::atoi(argv[i] + 14));
    else argv[out++] = argv[i];
  }
  *argc = out;
  static const char* const kLevels[] = {"scalar", "SSE2", "AVX2", "AVX-512"};
  std::printf("Vector code of the software device: %s; drawing threads: %d\n", kLevels[GpuFast_Level() & 3],
              GpuBands_Threads());
}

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
