// What every benchmark program shares at its start: the options that choose the software
// device's vector code and drawing threads, and the report's note of what it ran with.
#pragma once

// Takes `--gpu_level=N` (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512; a level the processor lacks
// falls back) and `--gpu_threads=N` (1: none beside the caller) out of the arguments and
// applies them, then prints the vector level and the drawing threads the run uses and adds
// both to the report's context. Call before benchmark::Initialize.
void Bench_TakeOptions(int* argc, char** argv);

// A benchmark program's main: the options above, then Google Benchmark's own.
int Bench_Main(int argc, char** argv);
#define MORVA_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return Bench_Main(argc, argv); }
