// Linked into every benchmark: the report's header says which instruction sets the processor
// has, so figures from different machines can be told apart, and which level of vector code
// the software device ran with (the widest the processor has unless --gpu_level chose
// another) and how many drawing threads.
#include "common/machine_context.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_fast.h"

namespace {

const bool kContextAdded = [] {
  __builtin_cpu_init();
  std::string sets;
  auto add = [&sets](const char* name, bool has) {
    if (!has) return;
    if (!sets.empty()) sets += ' ';
    sets += name;
  };
  add("sse2", __builtin_cpu_supports("sse2"));
  add("avx", __builtin_cpu_supports("avx"));
  add("avx2", __builtin_cpu_supports("avx2"));
  add("avx512f", __builtin_cpu_supports("avx512f"));
  add("avx512bw", __builtin_cpu_supports("avx512bw"));
  benchmark::AddCustomContext("instruction_sets", sets.empty() ? "none of sse2/avx/avx2/avx512" : sets);
  return true;
}();

}  // namespace

void Bench_TakeOptions(int* argc, char** argv) {
  int out = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--gpu_level=", 12) == 0) GpuFast_ForceLevel(std::atoi(argv[i] + 12));
    else if (std::strncmp(argv[i], "--gpu_threads=", 14) == 0) GpuBands_SetThreads(std::atoi(argv[i] + 14));
    else argv[out++] = argv[i];
  }
  *argc = out;
  static const char* const kLevels[] = {"scalar", "SSE2", "AVX2", "AVX-512"};
  const char* level = kLevels[GpuFast_Level() & 3];
  std::printf("Vector code of the software device: %s; drawing threads: %d\n", level, GpuBands_Threads());
  benchmark::AddCustomContext("vector_level", level);
  benchmark::AddCustomContext("drawing_threads", std::to_string(GpuBands_Threads()));
}

int Bench_Main(int argc, char** argv) {
  Bench_TakeOptions(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
