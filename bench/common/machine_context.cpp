// Linked into every benchmark: the report's header says which instruction sets the processor
// has, so figures from different machines can be told apart. Vector code picks the widest of
// these it has; the drawing benchmarks also print the level they forced (--gpu_level).
#include <benchmark/benchmark.h>

#include <string>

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
