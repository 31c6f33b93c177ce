// Image-buffer jobs on the graphics worker at screen size (1280 x 720), beside a plain memcpy
// of the same pixels: a copy job, a normal blend job (its image held in the cache by a listed
// buffer, as a script that blends one image repeatedly has it) and a 40-character text job.
// Each iteration posts ten jobs and waits for them once, so the wait's 1 ms polling is spread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/base_folder.h"
#include "graphics/canvas.h"
#include "graphics/graphic_cache.h"
#include "graphics/image_buffer.h"
#include "platform/platform.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/epa_writer.h"
#include "text/text_system.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int kJobs = 10;

struct BenchWorker {
  BenchWorker() {
    Plat_SelectBackend(PlatBackend::Headless);
    root = std::filesystem::temp_directory_path() / ("morva_bench_buffers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "graph");
    std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    const std::vector<uint8_t> epa = EpaWriter_FromBgra(2, kW, kH, px);
    std::ofstream(root / "graph" / "layer.epa", std::ios::binary)
        .write(reinterpret_cast<const char*>(epa.data()), static_cast<std::streamsize>(epa.size()));
    BaseFolder = root.string() + "/";
    FileLock_Init();
    LooseFiles_Create();
    GraphicCache_Init();
    ImageBuffer_InitAll();
    TextSys_Init();  // lends the text job its fonts
    GraphicsWorker_Start();
    held = ImageBuffer_CreateFromName("layer", 1);
  }
  ~BenchWorker() {
    ImageBuffer_FreeAll();
    TextSys_Shutdown();
    GraphicsWorker_Stop();
    GraphicCache_Shutdown();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  IMAGEBUFFER* held = nullptr;
};

BenchWorker& Worker() {
  static BenchWorker w;
  return w;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 1), b(a.size());
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) {
      std::memcpy(b.data(), a.data(), a.size() * 4);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyJob(benchmark::State& state) {
  Worker();
  IMAGEBUFFER* target = ImageBuffer_CreateFromObject(nullptr, 0, 0, kW, kH, 0);
  IMAGEBUFFER* source = ImageBuffer_CreateFromObject(nullptr, 0, 0, kW, kH, 0);
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) ImageBuffer_PostCopy(target, source, 0);
    ImageBuffer_WaitJobs(target);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  ImageBuffer_Free(target);
  ImageBuffer_Free(source);
}
BENCHMARK(BM_CopyJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlendJob(benchmark::State& state) {
  Worker();
  IMAGEBUFFER* target = ImageBuffer_CreateFromObject(nullptr, 0, 0, kW, kH, 0);
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) ImageBuffer_PostBlend(target, "layer", 0, 0);
    ImageBuffer_WaitJobs(target);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  ImageBuffer_Free(target);
}
BENCHMARK(BM_BlendJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The normal blend kernel alone, for comparison with the job.
void BM_BlendKernel(benchmark::State& state) {
  std::vector<uint32_t> a(static_cast<size_t>(kW) * kH, 0x80402010u), b(a.size(), 0xFF000000u);
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) Blend_Normal(b.data(), 0, 0, kW, kH, kW * 4, a.data(), 0, 0, kW * 4, 255);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_BlendKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextJob40(benchmark::State& state) {
  Worker();
  IMAGEBUFFER* target = ImageBuffer_CreateFromObject(nullptr, 0, 0, kW, kH, 0);
  // Forty double-byte characters (kana), wrapped in a box of ten per line.
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string{'\x82', static_cast<char>(0xA0 + 2 * (i % 40))};
  const int32_t settings[9] = {20, 20, 400, 400, 32, 36, 32, 1, 0xFFFFFF};
  for (auto _ : state) {
    for (int i = 0; i < kJobs; ++i) ImageBuffer_PostText(target, text.c_str(), settings);
    ImageBuffer_WaitJobs(target);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  ImageBuffer_Free(target);
}
BENCHMARK(BM_TextJob40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
